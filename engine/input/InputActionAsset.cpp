/*
 * Builds an asset of maps, actions and bindings from JSON text and answers lookups on it. FromJson
 * walks the document through nested Readers, which carry the place of each object so that faults
 * surface as an InputActionParseError naming it. The asset owns its maps and hands out plain
 * pointers, which must not outlive it. Enable and Disable pass down to the maps, while
 * BindingEnabled is asked by the actions as input arrives and applies the device list and binding
 * mask.
 */
#include "engine/input/InputActionAsset.h"

#include "engine/content/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {
namespace {

using json = Json;

// Reads one JSON object, naming its place in every error.
class Reader {
public:
    // Keeps a view of the source name and a reference to the node, so a Reader must not outlive
    // the parsed document. Refusing non-objects here lets the getters look up keys without
    // checking again.
    Reader(std::string_view source, std::string place, const json& node) : m_source(source), m_place(std::move(place)), m_node(node) {
        if (!m_node.is_object()) Fail("expected an object");
    }

    // An empty place stands for the root object. Being noreturn, it can end a function that has to
    // return a value, as in ParseType.
    [[noreturn]] void Fail(std::string_view reason) const {
        // Names, types and processors come from the file: the message stays one printable line.
        throw InputActionParseError(fmt::format("{}: {}: {}", Printable(m_source, 400),
                                                m_place.empty() ? "document" : Printable(m_place, 400), Printable(reason, 400)));
    }

    // An absent optional key reads as an empty string, but a present one of another type, null
    // included, fails. Required asks only for presence: "" passes, which is why FromJson tests
    // action names for emptiness itself.
    std::string String(const char* key, bool required = false) const {
        auto it = m_node.find(key);
        if (it == m_node.end()) {
            if (required) Fail(fmt::format("missing \"{}\"", key));
            return {};
        }
        if (!it->is_string()) Fail(fmt::format("\"{}\" must be a string", key));
        return it->get<std::string>();
    }

    // Absent means false; numbers such as 0 and 1 are not taken as booleans.
    bool Bool(const char* key) const {
        auto it = m_node.find(key);
        if (it == m_node.end()) return false;
        if (!it->is_boolean()) Fail(fmt::format("\"{}\" must be true or false", key));
        return it->get<bool>();
    }

    // Each element of an array (absent means empty) as a Reader.
    template <class F>
    void Each(const char* key, F&& f) const {
        auto it = m_node.find(key);
        if (it == m_node.end()) return;
        if (!it->is_array()) Fail(fmt::format("\"{}\" must be an array", key));
        // Places nest as they are read: the first binding of the second map becomes
        // "maps[1].bindings[0]". The Reader passed to f is a temporary, valid only during that
        // call.
        std::string prefix = m_place.empty() ? key : m_place + "." + key;
        for (std::size_t i = 0; i < it->size(); ++i) f(Reader(m_source, fmt::format("{}[{}]", prefix, i), (*it)[i]));
    }

    const std::string& place() const { return m_place; }

private:
    std::string_view m_source;
    std::string m_place;
    const json& m_node;
};

// The key is required, although Definition has a default type.
InputActionType ParseType(const Reader& r) {
    std::string type = r.String("type", true);
    for (auto t : {InputActionType::Value, InputActionType::Button, InputActionType::PassThrough})
        if (InputNameMatches(type, ToString(t))) return t;
    r.Fail(fmt::format("\"type\" must be Value, Button or PassThrough (got \"{}\")", type));
}

}  // namespace

// Stops at the first fault by throwing; the half-built asset is freed with its unique_ptr, so a
// caller gets a whole asset or none.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text, std::string_view source) {
    json doc;
    try {
        doc = ParseContentJson(text, source);
    } catch (const ContentError& e) {
        // Rethrown so that callers meet the same exception type for broken JSON as for wrong
        // content.
        throw InputActionParseError(e.what());
    }
    auto asset = std::make_unique<InputActionAsset>();
    Reader root(source, "", doc);
    asset->m_name = root.String("name");
    root.Each("maps", [&](const Reader& m) {
        std::string name = m.String("name", true);
        // The new map joins m_maps only after its contents are read, so this compares it with
        // earlier maps alone.
        if (asset->FindActionMap(name)) m.Fail(fmt::format("a second map named '{}'", name));
        auto map = std::make_unique<InputActionMap>(*asset, name, m.String("id"));
        m.Each("actions", [&](const Reader& a) {
            InputAction::Definition def;
            def.name = a.String("name", true);
            def.id = a.String("id");
            def.type = ParseType(a);
            def.expectedControlType = a.String("expectedControlType");
            def.processors = a.String("processors");
            def.interactions = a.String("interactions");
            def.initialStateCheck = a.Bool("initialStateCheck");
            if (def.name.empty()) a.Fail("empty action name");
            // Fails the load instead of ignoring the setting, which would leave the action running
            // with values the file did not ask for.
            if (!def.processors.empty()) a.Fail(fmt::format("processors ('{}') are not supported", def.processors));
            try {
                map->AddAction(std::move(def));
            } catch (const std::invalid_argument& e) {
                a.Fail(e.what());
            }
        });
        // Read after the actions, whatever the order of the keys in the file, so that the action a
        // binding names is already in the map.
        m.Each("bindings", [&](const Reader& b) {
            InputBinding binding;
            binding.name = b.String("name");
            binding.id = b.String("id");
            binding.path = b.String("path", true);
            binding.interactions = b.String("interactions");
            binding.processors = b.String("processors");
            binding.groups = b.String("groups");
            binding.action = b.String("action", true);
            binding.isComposite = b.Bool("isComposite");
            binding.isPartOfComposite = b.Bool("isPartOfComposite");
            try {
                map->AddBinding(std::move(binding));
            } catch (const std::invalid_argument& e) {
                // Adds the file and the place to messages that know neither, such as an unknown
                // interaction from InputAction::AddBinding.
                b.Fail(e.what());
            }
        });
        // Maps are held by pointer, so growth of the vector does not move them and the map pointer
        // kept in each action stays valid.
        asset->m_maps.push_back(std::move(map));
    });
    root.Each("controlSchemes", [&](const Reader& s) {
        asset->m_controlSchemes.push_back({s.String("name", true), s.String("bindingGroup")});
    });
    return asset;
}

// Actions detach quietly: no canceled notifications reach owners that are being torn down.
InputActionAsset::~InputActionAsset() = default;

std::vector<InputActionMap*> InputActionAsset::actionMaps() const {
    std::vector<InputActionMap*> out;
    for (auto& m : m_maps) out.push_back(m.get());
    return out;
}

std::vector<InputAction*> InputActionAsset::actions() const {
    std::vector<InputAction*> out;
    for (auto& m : m_maps)
        for (auto* a : m->actions()) out.push_back(a);
    return out;
}

std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> out;
    for (auto& m : m_maps) out.insert(out.end(), m->bindings().begin(), m->bindings().end());
    return out;
}

// Compares the owning asset by address, so an action of the same name from another asset is not
// contained. Null gives false.
bool InputActionAsset::Contains(const InputAction* action) const {
    return action && &action->actionMap().asset() == this;
}

// Names are tried in all maps before ids, so a name in a later map wins over a matching id in an
// earlier one.
InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (auto& m : m_maps)
        if (InputNameMatches(m->name(), nameOrId)) return m.get();
    for (auto& m : m_maps)
        if (InputIdMatches(m->id(), nameOrId)) return m.get();
    if (throwIfNotFound) throw NotFound(fmt::format("Cannot find action map '{}' in '{}'", nameOrId, m_name));
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // "UI/Click" is split at the first slash and looked up in the map UI alone. Without a slash
    // the first map with a match wins, so the result for a repeated action name depends on map
    // order. An unknown map is treated like an unknown action.
    if (auto slash = actionNameOrId.find('/'); slash != std::string_view::npos) {
        if (auto* map = FindActionMap(actionNameOrId.substr(0, slash)))
            found = map->FindAction(actionNameOrId.substr(slash + 1));
    } else {
        for (auto& m : m_maps)
            if ((found = m->FindAction(actionNameOrId))) break;
    }
    if (!found && throwIfNotFound)
        throw NotFound(fmt::format("Cannot find action '{}' in '{}'", actionNameOrId, m_name));
    return found;
}

// The index returned is a position in the action's own bindings(), not in the map's array. The
// action is written in both outcomes: the first match, or null together with -1.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    for (auto* a : actions()) {
        auto list = a->bindings();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (BindingMatchesMask(list[i], mask)) {
                action = a;
                return static_cast<int>(i);
            }
        }
    }
    action = nullptr;
    return -1;
}

void InputActionAsset::Enable() {
    for (auto& m : m_maps) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : m_maps) m->Disable();
}

// One enabled map is enough, and an asset without maps is never enabled.
bool InputActionAsset::enabled() const {
    return std::any_of(m_maps.begin(), m_maps.end(), [](auto& m) { return m->enabled(); });
}

bool InputActionAsset::BindingEnabled(const InputBinding& binding) const {
    // An unset device list means no restriction, but a list that is set and empty turns off every
    // binding, since none_of holds for an empty range.
    if (m_devices && std::none_of(m_devices->begin(), m_devices->end(),
                                  [](const std::string& d) { return InputNameMatches(d, "Touchscreen"); }))
        return false;
    return !m_bindingMask || BindingMatchesMask(binding, *m_bindingMask);
}

// An empty mask field matches anything, and the fields that are filled must all match; a wholly
// empty mask accepts every binding.
bool BindingMatchesMask(const InputBinding& binding, const InputBinding& mask) {
    auto same = [](const std::string& want, const std::string& have) { return want.empty() || InputNameMatches(want, have); };
    if (!same(mask.path, binding.path) || !same(mask.action, binding.action) || !same(mask.name, binding.name)) return false;
    if (!mask.id.empty() && !InputIdMatches(binding.id, mask.id)) return false;
    if (mask.groups.empty()) return true;
    // Splits at semicolons into views of the original string and drops empty pieces, so
    // "Touch;;Pad" gives two groups.
    auto groupsOf = [](std::string_view s) {
        std::vector<std::string_view> out;
        while (!s.empty()) {
            auto semi = s.find(';');
            if (auto g = s.substr(0, semi); !g.empty()) out.push_back(g);
            s = semi == std::string_view::npos ? std::string_view{} : s.substr(semi + 1);
        }
        return out;
    };
    // One shared group is enough: a mask of "Touch;Pad" accepts a binding in "Pad". A binding
    // without groups fails any mask that names one.
    for (auto want : groupsOf(mask.groups))
        for (auto have : groupsOf(binding.groups))
            if (InputNameMatches(want, have)) return true;
    return false;
}

}  // namespace engine
