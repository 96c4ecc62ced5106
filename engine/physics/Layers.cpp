/*
 * Translates between layer numbers and names by a linear search of one small table, which the mask
 * builder also goes through, so all three agree on the names.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 6> kNamedLayers{{
    {Layers::Default, "Default"},
    {Layers::IgnoreRaycast, "Ignore Raycast"},
    {Layers::Tiles, "Tiles"},
    {Layers::Player, "Player"},
    {Layers::Enemies, "Enemies"},
    {Layers::Interactables, "Interactables"},
}};

}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    // Player (8) and Enemies (9) give 256 | 512 = 768; a repeated name sets the same bit again and
    // changes nothing.
    for (auto name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    for (auto& [layer, n] : kNamedLayers)
        if (n == name) return layer;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (auto& [l, n] : kNamedLayers)
        if (l == layer) return std::string(n);
    return {};
}

}  // namespace engine
