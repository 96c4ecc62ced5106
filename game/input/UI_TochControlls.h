#pragma once
// The dialogue touch set: one "TouchPress" action performed on a completed tap of the primary
// touch, parsed from the definition carried below as text. The dialogue subscribes to the
// action directly; the callback-object members are there for completeness.
#include "engine/input/InputActionAsset.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class UI_TochControlls {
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
    UI_TochControlls(const UI_TochControlls&) = delete;
    UI_TochControlls& operator=(const UI_TochControlls&) = delete;

    std::unique_ptr<engine::InputActionAsset> asset;
    void Dispose() { asset.reset(); }

    const std::optional<engine::InputBinding>& bindingMask() const { return asset->bindingMask(); }
    void SetBindingMask(std::optional<engine::InputBinding> mask) { asset->SetBindingMask(std::move(mask)); }
    const std::optional<std::vector<std::string>>& devices() const { return asset->devices(); }
    void SetDevices(std::optional<std::vector<std::string>> devices) { asset->SetDevices(std::move(devices)); }
    const std::vector<engine::InputControlScheme>& controlSchemes() const { return asset->controlSchemes(); }
    std::vector<engine::InputBinding> bindings() const { return asset->bindings(); }
    bool Contains(const engine::InputAction* action) const { return asset->Contains(action); }
    std::vector<engine::InputAction*> GetEnumerator() const { return asset->actions(); }
    engine::InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const {
        return asset->FindAction(actionNameOrId, throwIfNotFound);
    }
    int FindBinding(const engine::InputBinding& bindingMask, engine::InputAction*& action) const {
        return asset->FindBinding(bindingMask, action);
    }
    void Enable() { asset->Enable(); }
    void Disable() { asset->Disable(); }

    TouchActions Touch() { return TouchActions(*this); }

private:
    void AddCallbacks(ITouchActions* instance);
    void RemoveCallbacks(ITouchActions* instance);
    void SetCallbacks(ITouchActions* instance);
    void Subscribe(ITouchActions* instance, bool add);

    engine::InputActionMap* m_Touch = nullptr;
    std::vector<ITouchActions*> m_TouchActionsCallbackInterfaces;
    engine::InputAction* m_Touch_TouchPress = nullptr;
};
