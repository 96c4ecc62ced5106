#pragma once
// A set of action maps read from a JSON action-set document:
//   {"name": "...", "maps": [{"name", "id", "actions": [{"name", "type", "id",
//     "expectedControlType", "processors", "interactions", "initialStateCheck"}],
//     "bindings": [{"name", "id", "path", "interactions", "processors", "groups", "action",
//     "isComposite", "isPartOfComposite"}]}], "controlSchemes": [...]}
// Maps and actions are found by name; ids are optional. A document the engine cannot honour
// (unknown control path, action type or interaction, a binding to a missing action,
// composites, processors) is refused with InputActionParseError naming the place.
#include "engine/input/InputActionMap.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// "<source>: <place>: <reason>", e.g. "InputAction_Map: maps[0].bindings[1]: unknown
// control path '<Mouse>/position'"; malformed JSON is "<source>:<line>:<column>: malformed JSON: ...".
class InputActionParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
};

class InputActionAsset {
public:
    // source names the document in errors (a file name, or the name of the code carrying it).
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, std::string_view source);

    InputActionAsset() = default;
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return m_name; }
    std::vector<InputActionMap*> actionMaps() const;
    const std::vector<InputControlScheme>& controlSchemes() const { return m_controlSchemes; }
    // Every action of every map, map by map (what iterating the set yields).
    std::vector<InputAction*> actions() const;
    std::vector<InputBinding> bindings() const;
    bool Contains(const InputAction* action) const;

    // Lookups return nullptr on a miss, or with throwIfNotFound throw engine::NotFound naming
    // what was looked up. FindAction takes "Map/Action", an action name (first map first) or
    // an action id.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    // Index into action->bindings() of the first binding matching the mask, or -1.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;

    void Enable();
    void Disable();
    bool enabled() const;

    // Only bindings matching the mask (its non-empty fields: path, action, name, id, and any of
    // its ';'-separated groups) drive actions. Devices, when set, restrict bindings to the
    // named devices; the touch screen ("Touchscreen") is the only one there is.
    const std::optional<InputBinding>& bindingMask() const { return m_bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask) { m_bindingMask = std::move(mask); }
    const std::optional<std::vector<std::string>>& devices() const { return m_devices; }
    void SetDevices(std::optional<std::vector<std::string>> devices) { m_devices = std::move(devices); }
    bool BindingEnabled(const InputBinding& binding) const;

private:
    std::string m_name;
    std::vector<std::unique_ptr<InputActionMap>> m_maps;
    std::vector<InputControlScheme> m_controlSchemes;
    std::optional<InputBinding> m_bindingMask;
    std::optional<std::vector<std::string>> m_devices;
};

bool BindingMatchesMask(const InputBinding& binding, const InputBinding& mask);

}  // namespace engine
