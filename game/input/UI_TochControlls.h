#pragma once
// The dialogue touch set: one "TouchPress" action performed on a completed tap of the primary
// touch, parsed from the definition carried below as text. The dialogue subscribes to the
// action directly; the callback-object members are there for completeness.
#include "game/input/TouchActionSet.h"

#include <string_view>
#include <vector>

class UI_TochControlls : public TouchActionSet {
public:
    static const std::string_view kDefinition;

    class ITouchActions {
    public:
        virtual ~ITouchActions() = default;
        virtual void OnTouchPress(const engine::CallbackContext& context) = 0;
    };

    // A light view of the "Touch" map.
    class TouchActions {
    public:
        explicit TouchActions(UI_TochControlls& wrapper) : m_Wrapper(&wrapper) {}
        engine::InputAction& TouchPress() const { return *m_Wrapper->m_Touch_TouchPress; }
        engine::InputActionMap& Get() const { return *m_Wrapper->m_Touch; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }
        operator engine::InputActionMap&() const { return Get(); }
        void AddCallbacks(ITouchActions* instance) const { m_Wrapper->AddCallbacks(instance); }
        void RemoveCallbacks(ITouchActions* instance) const { m_Wrapper->RemoveCallbacks(instance); }
        void SetCallbacks(ITouchActions* instance) const { m_Wrapper->SetCallbacks(instance); }

    private:
        UI_TochControlls* m_Wrapper;
    };

    // Throws engine::NotFound when the map or its action is missing.
    UI_TochControlls();

    TouchActions Touch() { return TouchActions(*this); }

    // A callback object hears the start, performance and cancellation of every action. An
    // absent or already registered object is ignored.
    void AddCallbacks(ITouchActions* instance);
    void RemoveCallbacks(ITouchActions* instance);
    void SetCallbacks(ITouchActions* instance);

private:
    void Subscribe(ITouchActions* instance, bool add);

    engine::InputActionMap* m_Touch = nullptr;
    std::vector<ITouchActions*> m_TouchActionsCallbackInterfaces;
    engine::InputAction* m_Touch_TouchPress = nullptr;
};
