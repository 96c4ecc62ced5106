/*
 * Keeps a process-wide table from type name to factory, through which state behaviours named in
 * controller data are checked and created.
 */
#include "engine/anim/StateMachineBehaviour.h"

#include <fmt/format.h>

#include <map>
#include <stdexcept>

namespace engine {
namespace {

struct Entry {
    // A typeid object lives until the program ends, so keeping its address is enough.
    const std::type_info* type;
    BehaviourFactory factory;
};

// Built on the first call, so registering during static initialisation works in any order.
// std::less<> allows lookups by string_view without making a string.
std::map<std::string, Entry, std::less<>>& Registry() {
    static std::map<std::string, Entry, std::less<>> registry;
    return registry;
}

}  // namespace

void RegisterStateMachineBehaviour(std::string name, const std::type_info& type, BehaviourFactory factory) {
    auto& registry = Registry();
    if (auto it = registry.find(name); it != registry.end()) {
        if (*it->second.type == type) return;
        throw std::logic_error(fmt::format("state behaviour name '{}' is already taken by {}", name,
                                           ShortTypeName(*it->second.type)));
    }
    registry.emplace(std::move(name), Entry{&type, std::move(factory)});
}

bool IsStateMachineBehaviourRegistered(std::string_view name) { return Registry().contains(name); }

std::unique_ptr<StateMachineBehaviour> CreateStateMachineBehaviour(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.factory();
}

}  // namespace engine
