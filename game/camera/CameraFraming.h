#pragma once
// The lens of the level camera: given the points that must be seen (an area's tiles and the
// room to stand on them), the direction the camera looks from and the part of the screen that
// nothing covers, the view that shows every point in that part, as large as it can. The look
// point slides across the view so the points sit in the middle of the free part, and the
// vertical field of view is the narrowest that fits; beyond kMaxFieldOfView the camera backs
// off along its direction instead, so a tall phone gets no fish-eye. Plain maths, no objects:
// the camera manager, the headless framing check and the tests call the same functions.
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <span>
#include <vector>

struct FramingView {
    glm::vec3 lookAt{0.0f};       // the point the camera turns to
    glm::vec3 position{0.0f};     // lookAt + the (possibly lengthened) offset
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 35.0f;    // vertical, degrees
};

inline constexpr float kMaxFieldOfView = 60.0f;   // vertical, degrees
inline constexpr float kMinFieldOfView = 10.0f;

// The turn of a camera at `offset` from the point it looks at (as Transform::LookAt turns it).
glm::quat LookRotation(glm::vec3 offset);

// The view from `offset` (camera minus look point, not zero) that shows every point inside
// `free` (pixels, origin bottom-left, holding the screen's centre) of a screen `screen` pixels
// large; the look point slides from `centre` across the view. With no points it looks at
// `centre` through `fallbackFieldOfView`.
FramingView FitView(std::span<const glm::vec3> points, glm::vec3 centre, glm::vec3 offset, glm::vec2 screen,
                    const engine::ScreenRect& free, float fallbackFieldOfView = 35.0f);

// Where a world point is drawn through the view on that screen (pixels, origin bottom-left),
// and its depth along the view axis in z (negative behind the camera): as Camera draws it.
glm::vec3 ProjectPoint(const FramingView& view, glm::vec2 screen, glm::vec3 world);

// The free rectangles worth trying on a screen inset by `margin` pixels with these parts of
// the display on it: each part is cut away along one edge, top or bottom as it lies, or left or
// right; every way of cutting is offered (the manager keeps the one that frames largest).
std::vector<engine::ScreenRect> FreeRectCandidates(glm::vec2 screen, float margin,
                                                   std::span<const engine::ScreenRect> furniture);
