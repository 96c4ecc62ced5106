#pragma once
// The gameplay touch actions, parsed from the definition carried below as text:
// "TouchPosition" reads where the finger is, "TouchPress" starts when a finger goes down and
// is cancelled when it is lifted. The input manager subscribes to the actions directly; the
// callback-object members are there for completeness.
#include "engine/input/InputActionAsset.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class InputAction_Map {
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
    InputAction_Map(const InputAction_Map&) = delete;
    InputAction_Map& operator=(const InputAction_Map&) = delete;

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

    Touch_InputActions Touch_Input() { return Touch_InputActions(*this); }

private:
    void AddCallbacks(ITouch_InputActions* instance);
    void RemoveCallbacks(ITouch_InputActions* instance);
    void SetCallbacks(ITouch_InputActions* instance);
    // The six subscriptions of one callback object: start, performance and cancellation of
    // both actions.
    void Subscribe(ITouch_InputActions* instance, bool add);

    engine::InputActionMap* m_Touch_Input = nullptr;
    std::vector<ITouch_InputActions*> m_Touch_InputActionsCallbackInterfaces;
    engine::InputAction* m_Touch_Input_TouchPosition = nullptr;
    engine::InputAction* m_Touch_Input_TouchPress = nullptr;
};
