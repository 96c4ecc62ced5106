/*
 * Plays a drag or a tap as a short list of points, handed to the touch screen one per Advance
 * call, and finds the screen point at which to tap an object.
 */
#include "app/TouchGesture.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

namespace app {

TouchGesture TouchGesture::Drag(int finger, glm::vec2 from, glm::vec2 delta) {
    TouchGesture g(finger, 3);
    // From (100, 200) with delta (40, 0): down at x 100, move at 120, up at 140.
    g.m_points = {from, from + 0.5f * delta, from + delta};
    return g;
}

TouchGesture TouchGesture::Tap(int finger, glm::vec2 at) {
    // With a count of 2 the third point is never sent.
    TouchGesture g(finger, 2);
    g.m_points = {at, at, at};
    return g;
}

bool TouchGesture::Advance(engine::Touchscreen& touches) {
    // The call that lifts the finger still returns true; the next one returns false.
    if (Done()) return false;
    const int i = m_next++;
    const glm::vec2 p = m_points[static_cast<std::size_t>(i)];
    if (i == 0) touches.FingerDown(m_finger, p);
    else if (i == m_count - 1) touches.FingerUp(m_finger, p);
    else touches.FingerMove(m_finger, p);
    return true;
}

glm::vec2 ScreenCentre(const engine::Touchscreen& touches) { return glm::vec2(touches.screenSize()) * 0.5f; }

std::optional<glm::vec2> TapPointOn(const engine::GameObject& object) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    auto* shape = object.GetComponentInChildren<engine::Collider>();
    const glm::vec3 at = shape ? 0.5f * (shape->bounds().min + shape->bounds().max) : object.transform().position();
    const glm::vec3 screen = camera->WorldToScreenPoint(at);
    if (screen.z <= 0.0f) return std::nullopt;
    return glm::vec2(screen.x, screen.y);
}

}  // namespace app
