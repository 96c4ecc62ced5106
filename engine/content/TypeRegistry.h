#pragma once
// Component and data asset types known to content files by name. Each layer lists its types in
// one function called at start-up (RegisterEngineTypes, RegisterGameTypes), so no type depends
// on a static initialiser surviving the static link.
#include "engine/content/Fields.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

struct ComponentType {
    std::string name;
    const std::type_info* type = nullptr;
    Component& (*add)(GameObject&) = nullptr;
    void (*read)(Component&, const Json& fields, ReadContext&) = nullptr;
    Json (*write)(const Component&, WriteContext&) = nullptr;
    // Run-time state that a copy takes over beyond its fields (T::CopyRuntimeState); may be null.
    void (*copyState)(const Component& original, Component& copy) = nullptr;
};

struct AssetType {
    std::string name;
    const std::type_info* type = nullptr;
    std::unique_ptr<Object> (*create)() = nullptr;
    void (*read)(Object&, const Json& fields, ReadContext&) = nullptr;
    Json (*write)(const Object&, WriteContext&) = nullptr;
    // Called once its fields are read (T::OnLoaded, or T::OnEnable as a data asset spells it);
    // a std::runtime_error it throws fails the load.
    void (*loaded)(Object&) = nullptr;
};

// Registering a name again for the same type does nothing; for another type it throws
// std::logic_error, as does a second name for one type.
void RegisterComponentType(ComponentType type);
void RegisterAssetType(AssetType type);
const ComponentType* FindComponentType(std::string_view name);
const ComponentType* FindComponentType(const std::type_info& type);
const AssetType* FindAssetType(std::string_view name);
const AssetType* FindAssetType(const std::type_info& type);

template <class T>
void RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "a component type derives from engine::Component");
    ComponentType t;
    t.name = std::move(name);
    t.type = &typeid(T);
    t.add = [](GameObject& go) -> Component& { return go.AddComponent<T>(); };
    t.read = [](Component& c, const Json& j, ReadContext& ctx) {
        ReadFields(static_cast<T&>(c), j, ctx);
        // Values a field's type allows but the component cannot mean (T::CheckFields fails through ctx).
        if constexpr (requires(T& r, ReadContext& context) { r.CheckFields(context); }) static_cast<T&>(c).CheckFields(ctx);
    };
    t.write = [](const Component& c, WriteContext& ctx) { return WriteFields(static_cast<const T&>(c), ctx); };
    if constexpr (requires(T& copy, const T& original) { copy.CopyRuntimeState(original); })
        t.copyState = [](const Component& original, Component& copy) {
            static_cast<T&>(copy).CopyRuntimeState(static_cast<const T&>(original));
        };
    RegisterComponentType(std::move(t));
}

template <class T>
void RegisterAsset(std::string name) {
    static_assert(std::is_base_of_v<Object, T>, "a data asset type derives from engine::Object");
    AssetType t;
    t.name = std::move(name);
    t.type = &typeid(T);
    t.create = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    t.read = [](Object& o, const Json& j, ReadContext& ctx) { ReadFields(static_cast<T&>(o), j, ctx); };
    t.write = [](const Object& o, WriteContext& ctx) { return WriteFields(static_cast<const T&>(o), ctx); };
    if constexpr (requires(T& a) { a.OnLoaded(); })
        t.loaded = [](Object& o) { static_cast<T&>(o).OnLoaded(); };
    else if constexpr (requires(T& a) { a.OnEnable(); })
        t.loaded = [](Object& o) { static_cast<T&>(o).OnEnable(); };
    RegisterAssetType(std::move(t));
}

}  // namespace engine
