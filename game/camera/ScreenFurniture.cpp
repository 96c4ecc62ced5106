/*
 * Gathers the screen rectangles that lie over the board by asking the display and then each
 * dialogue to append its own. SubtreeRect measures one interface element together with its active
 * descendants, joining the pieces with Union.
 */
#include "game/camera/ScreenFurniture.h"

#include "engine/ui/Canvas.h"
#include "game/narrative/DialogueTrigger.h"
#include "game/narrative/HeadsUpDisplay.h"

#include <glm/common.hpp>

std::optional<engine::ScreenRect> SubtreeRect(const engine::GameObject& object, const engine::ScreenRect& parent, float scale,
                                              std::optional<float> x) {
    const auto* rt = object.GetComponent<engine::RectTransform>();
    if (!rt) return std::nullopt;
    engine::ScreenRect own = rt->PlacedIn(parent, scale);
    // Both x values are in layout units, so their difference is scaled to pixels: from 100 to 40
    // at scale 2 moves the box 120 pixels left.
    if (x) {
        const float shift = (*x - rt->anchoredPosition().x) * scale;
        own.min.x += shift;
        own.max.x += shift;
    }
    engine::ScreenRect all = own;
    // Children are placed in this element's own shifted box, not in the growing union, so one
    // child never moves another.
    for (const engine::Transform* child : object.transform().children()) {
        const engine::GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        if (auto r = SubtreeRect(go, own, scale)) all = Union(all, *r);
    }
    return all;
}

engine::ScreenRect Union(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlaps(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void ScreenFurniture(glm::vec2 screen, const HeadsUpDisplay* hud, std::span<DialogueTrigger* const> dialogues,
                     std::vector<engine::ScreenRect>& out) {
    out.clear();
    if (hud) hud->AppendFurnitureRects(screen, out);
    for (const DialogueTrigger* dialogue : dialogues)
        if (dialogue) dialogue->AppendFurnitureRects(screen, out);
}
