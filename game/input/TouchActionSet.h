#pragma once
// What both touch action wrappers share: the action set parsed from the definition a wrapper
// carries as text, the members forwarded to it, and the bookkeeping of registered callback
// objects.
#include "engine/input/InputActionAsset.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TouchActionSet {
public:
    TouchActionSet(const TouchActionSet&) = delete;
    TouchActionSet& operator=(const TouchActionSet&) = delete;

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

protected:
    // Throws engine::InputActionParseError for a definition the input system cannot read.
    TouchActionSet(std::string_view definition, std::string_view name)
        : asset(engine::InputActionAsset::FromJson(definition, name)) {}
    ~TouchActionSet() = default;

    // Appends an object not yet registered; false for none or one already there.
    template <class I>
    static bool Register(std::vector<I*>& list, I* instance) {
        if (!instance || std::find(list.begin(), list.end(), instance) != list.end()) return false;
        list.push_back(instance);
        return true;
    }
    // Removes a registered object; false if it was not registered.
    template <class I>
    static bool Unregister(std::vector<I*>& list, I* instance) {
        auto it = std::find(list.begin(), list.end(), instance);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }
    // The start, performance and cancellation of the action, subscribed or unsubscribed.
    static void Subscribe(engine::InputAction& action, const engine::InputActionEvent::Handler& handler, bool add) {
        for (engine::InputActionEvent* event : {&action.started, &action.performed, &action.canceled}) {
            if (add) event->Add(handler);
            else event->Remove(handler);
        }
    }
};
