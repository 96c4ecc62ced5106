#pragma once
// The gameplay touch actions, parsed from the definition carried below as text:
// "TouchPosition" reads where the finger is, "TouchPress" starts when a finger goes down and
// is cancelled when it is lifted. The input manager subscribes to the actions directly; the
// callback-object members are there for completeness.
#include "game/input/TouchActionSet.h"

#include <string_view>
#include <vector>

class InputAction_Map : public TouchActionSet {
public:
    static const std::string_view kDefinition;

    class ITouch_InputActions {
    public:
        virtual ~ITouch_InputActions() = default;
        virtual void OnTouchPosition(const engine::CallbackContext& context) = 0;
        virtual void OnTouchPress(const engine::CallbackContext& context) = 0;
    };

    // A light view of the "Touch_Input" map.
    class Touch_InputActions {
    public:
        explicit Touch_InputActions(InputAction_Map& wrapper) : m_Wrapper(&wrapper) {}
        engine::InputAction& TouchPosition() const { return *m_Wrapper->m_Touch_Input_TouchPosition; }
        engine::InputAction& TouchPress() const { return *m_Wrapper->m_Touch_Input_TouchPress; }
        engine::InputActionMap& Get() const { return *m_Wrapper->m_Touch_Input; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }
        operator engine::InputActionMap&() const { return Get(); }
        void AddCallbacks(ITouch_InputActions* instance) const { m_Wrapper->AddCallbacks(instance); }
        void RemoveCallbacks(ITouch_InputActions* instance) const { m_Wrapper->RemoveCallbacks(instance); }
        void SetCallbacks(ITouch_InputActions* instance) const { m_Wrapper->SetCallbacks(instance); }

    private:
        InputAction_Map* m_Wrapper;
    };

    // Throws engine::NotFound when the map or one of its actions is missing.
    InputAction_Map();

    Touch_InputActions Touch_Input() { return Touch_InputActions(*this); }

    // A callback object hears the start, performance and cancellation of every action. An
    // absent or already registered object is ignored.
    void AddCallbacks(ITouch_InputActions* instance);
    void RemoveCallbacks(ITouch_InputActions* instance);
    void SetCallbacks(ITouch_InputActions* instance);

private:
    void Subscribe(ITouch_InputActions* instance, bool add);

    engine::InputActionMap* m_Touch_Input = nullptr;
    std::vector<ITouch_InputActions*> m_Touch_InputActionsCallbackInterfaces;
    engine::InputAction* m_Touch_Input_TouchPosition = nullptr;
    engine::InputAction* m_Touch_Input_TouchPress = nullptr;
};
