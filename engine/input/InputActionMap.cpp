/*
 * Holds one map's actions and bindings and resolves the text that ties them together. Actions have
 * to be added before the bindings that name them, since a binding looks its action up at once and
 * is refused on a miss. The map owns its actions and hands out plain pointers. It keeps each
 * binding in full, while the action receives the resolved control and the binding's index in this
 * map.
 */
#include "engine/input/InputActionMap.h"

#include "engine/core/Errors.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/Touchscreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace engine {

bool InputNameMatches(std::string_view name, std::string_view wanted) {
    // The size check comes first because std::equal is given no end for wanted. tolower needs the
    // cast, being undefined for negative chars other than EOF.
    return name.size() == wanted.size() && std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool InputIdMatches(std::string_view id, std::string_view wanted) {
    auto strip = [](std::string_view s) {
        if (s.size() >= 2 && s.front() == '{' && s.back() == '}') s = s.substr(1, s.size() - 2);
        return s;
    };
    id = strip(id);
    wanted = strip(wanted);
    // An empty id matches nothing, so actions without an id are not found by an empty string.
    // "{A1}" and "a1" match.
    return !id.empty() && InputNameMatches(id, wanted);
}

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : m_asset(&asset), m_name(std::move(name)), m_id(std::move(id)) {}

std::vector<InputAction*> InputActionMap::actions() const {
    std::vector<InputAction*> out;
    for (auto& a : m_actions) out.push_back(a.get());
    return out;
}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (auto& a : m_actions)
        if (InputNameMatches(a->name(), nameOrId)) return a.get();
    // Every name is tried before any id, so a name wins over an equal id of an earlier action.
    for (auto& a : m_actions)
        if (InputIdMatches(a->id(), nameOrId)) return a.get();
    if (throwIfNotFound) throw NotFound(fmt::format("Cannot find action '{}' in map '{}'", nameOrId, m_name));
    return nullptr;
}

void InputActionMap::Enable() {
    for (auto& a : m_actions) a->Enable();
}

void InputActionMap::Disable() {
    for (auto& a : m_actions) a->Disable();
}

bool InputActionMap::enabled() const {
    return std::any_of(m_actions.begin(), m_actions.end(), [](auto& a) { return a->enabled(); });
}

InputAction& InputActionMap::AddAction(InputAction::Definition definition) {
    if (FindAction(definition.name))
        throw std::invalid_argument(fmt::format("a second action named '{}'", definition.name));
    m_actions.push_back(std::make_unique<InputAction>(*this, std::move(definition)));
    return *m_actions.back();
}

void InputActionMap::AddBinding(InputBinding binding) {
    if (binding.isComposite || binding.isPartOfComposite)
        throw std::invalid_argument("composite bindings are not supported");
    if (!binding.processors.empty())
        throw std::invalid_argument(fmt::format("processors ('{}') are not supported", binding.processors));
    auto control = Touchscreen::ParseControlPath(binding.path);
    if (!control) throw std::invalid_argument(fmt::format("unknown control path '{}'", binding.path));
    // "Map/Action" names an action of this map only.
    std::string_view actionName = binding.action;
    if (auto slash = actionName.find('/'); slash != std::string_view::npos) {
        if (!InputNameMatches(actionName.substr(0, slash), m_name))
            throw std::invalid_argument(fmt::format("action '{}' is not in map '{}'", binding.action, m_name));
        // Cut at the first slash: "Play/Fire" in map "play" leaves "Fire".
        actionName = actionName.substr(slash + 1);
    }
    InputAction* action = FindAction(actionName);
    if (!action) throw std::invalid_argument(fmt::format("no action '{}' in map '{}'", binding.action, m_name));
    // The index is the place the binding takes in m_bindings just below. The push comes last: a
    // throw from the action leaves the list as it was, and the binding's strings are read before
    // it is moved from.
    const int index = static_cast<int>(m_bindings.size());
    action->AddBinding(index, *control, binding.interactions);
    m_bindings.push_back(std::move(binding));
}

}  // namespace engine
