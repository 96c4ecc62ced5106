#pragma once
// Physics layers 0..31 and masks of them by name. The game's table: 0 "Default",
// 2 "Ignore Raycast", 6 "Tiles", 8 "Player", 9 "Enemies", 10 "Interactables".
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int bits) : value(bits) {}
    operator int() const { return value; }

    // The mask of the named layers; a name that is not in the table adds nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // -1 for a name that is not in the table.
    static int NameToLayer(std::string_view name);
    // Empty for a layer that has no name (or is out of 0..31).
    static std::string LayerToName(int layer);
};

namespace Layers {
constexpr int Default = 0;
constexpr int IgnoreRaycast = 2;
constexpr int Tiles = 6;
constexpr int Player = 8;
constexpr int Enemies = 9;
constexpr int Interactables = 10;

constexpr int AllLayers = ~0;
// What a cast hits when given no mask: everything but "Ignore Raycast".
constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycast);
}  // namespace Layers

}  // namespace engine
