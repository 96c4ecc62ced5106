#pragma once
// What lies over the board on screen and must not hide it: the in-level display's buttons (the
// menu with its three buttons where they slide out to, whether open or not, so opening it
// never moves the board), its counters, message and tutorial panels while shown, and a shown
// dialogue's panel, portrait and choices. Rectangles in pixels for a screen of a given size,
// placed as the layout would place them there, so the headless check can ask for any shape.
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <optional>
#include <span>
#include <vector>

class DialogueTrigger;
class HeadsUpDisplay;

// The board keeps this share of the screen's shorter side clear along each edge and beside
// the display's parts.
inline constexpr float kScreenMarginShare = 16.0f / 720.0f;

// The rectangle of a user-interface element and its shown descendants, in a parent rectangle
// at `scale` pixels a unit; `x` replaces the element's own anchored x (a button's home place).
// None when the object has no RectTransform.
std::optional<engine::ScreenRect> SubtreeRect(const engine::GameObject& object, const engine::ScreenRect& parent, float scale,
                                              std::optional<float> x = std::nullopt);
// The smallest rectangle holding both.
engine::ScreenRect Union(const engine::ScreenRect& a, const engine::ScreenRect& b);
bool Overlaps(const engine::ScreenRect& a, const engine::ScreenRect& b);

// The parts of the display and of the dialogues on a screen of that size, into `out` (emptied
// first, its room kept: a settled frame allocates nothing); either may be missing.
void ScreenFurniture(glm::vec2 screen, const HeadsUpDisplay* hud, std::span<DialogueTrigger* const> dialogues,
                     std::vector<engine::ScreenRect>& out);
