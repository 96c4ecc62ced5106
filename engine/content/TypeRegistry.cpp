/*
 * Keeps the component and asset types that content files can name, and finds them by name or by
 * C++ type. The two kinds live in separate tables, so a component and an asset may share a name.
 * Nothing here locks, so registering must be over before other threads look types up.
 */
#include "engine/content/TypeRegistry.h"

#include <fmt/format.h>

#include <deque>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

template <class Info>
struct Table {
    std::deque<Info> types;   // stable addresses for the pointers handed out
    std::unordered_map<std::string, const Info*> byName;
    std::unordered_map<std::type_index, const Info*> byType;

    // info.type must not be null, as it is dereferenced before any check. Both clashes are ruled
    // out before anything is stored, so a throw leaves the table as it was.
    void Add(Info info, const char* what) {
        auto named = byName.find(info.name);
        auto typed = byType.find(*info.type);
        // The entry stored first stays, function pointers included; the new info is dropped.
        if (named != byName.end() && *named->second->type == *info.type) return;
        if (named != byName.end())
            throw std::logic_error(fmt::format("{} type name '{}' is taken by {}", what, info.name,
                                               ShortTypeName(*named->second->type)));
        if (typed != byType.end())
            throw std::logic_error(fmt::format("{} {} is registered already as '{}'", what,
                                               ShortTypeName(*info.type), typed->second->name));
        // Both maps are filled from stored, because info has been moved from by then.
        const Info& stored = types.emplace_back(std::move(info));
        byName.emplace(stored.name, &stored);
        byType.emplace(*stored.type, &stored);
    }
    const Info* Find(std::string_view name) const {
        auto it = byName.find(std::string(name));
        return it == byName.end() ? nullptr : it->second;
    }
    const Info* Find(const std::type_info& type) const {
        auto it = byType.find(type);
        return it == byType.end() ? nullptr : it->second;
    }
};

// Built on the first call, so registering works even during static initialisation.
Table<ComponentType>& Components() {
    static Table<ComponentType> table;
    return table;
}

Table<AssetType>& Assets() {
    static Table<AssetType> table;
    return table;
}

}  // namespace

void RegisterComponentType(ComponentType type) { Components().Add(std::move(type), "component"); }
void RegisterAssetType(AssetType type) { Assets().Add(std::move(type), "asset"); }
const ComponentType* FindComponentType(std::string_view name) { return Components().Find(name); }
const ComponentType* FindComponentType(const std::type_info& type) { return Components().Find(type); }
const AssetType* FindAssetType(std::string_view name) { return Assets().Find(name); }
const AssetType* FindAssetType(const std::type_info& type) { return Assets().Find(type); }

}  // namespace engine
