#pragma once
// A named group of actions and the bindings that tie them to controls. Enabling a map
// enables each of its actions.
#include "engine/input/InputAction.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputActionAsset;

class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return m_name; }
    const std::string& id() const { return m_id; }
    InputActionAsset& asset() const { return *m_asset; }
    const std::vector<InputBinding>& bindings() const { return m_bindings; }
    std::vector<InputAction*> actions() const;

    // By name (case does not matter) or id. A miss returns nullptr, or with throwIfNotFound
    // throws engine::NotFound naming what was looked up.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    bool enabled() const;   // true while any of its actions is

private:
    friend class InputActionAsset;
    InputAction& AddAction(InputAction::Definition definition);
    // Resolves the binding's path and interactions; throws std::invalid_argument on a fault.
    void AddBinding(InputBinding binding);

    InputActionAsset* m_asset;
    std::string m_name;
    std::string m_id;
    std::vector<std::unique_ptr<InputAction>> m_actions;
    std::vector<InputBinding> m_bindings;
};

// Name and id lookups share these rules: names ignore case, ids ignore braces and case.
bool InputNameMatches(std::string_view name, std::string_view wanted);
bool InputIdMatches(std::string_view id, std::string_view wanted);

}  // namespace engine
