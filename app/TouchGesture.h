#pragma once
// A drag or a tap played through the touch screen one event a frame, as a finger makes it:
// down, (for a drag) halfway, up. Input scripts use it, so whatever they do a real finger
// could have done.
#include "engine/input/Touchscreen.h"

#include <glm/vec2.hpp>

#include <array>
#include <optional>

namespace engine {
class GameObject;
}

namespace app {

// The touch-screen finger played gestures use: the mouse is finger 0, real touches come after.
inline constexpr int kGestureFinger = 1;

class TouchGesture {
public:
    static TouchGesture Drag(int finger, glm::vec2 from, glm::vec2 delta);
    static TouchGesture Tap(int finger, glm::vec2 at);

    // Feeds this frame's event; returns false once the finger has been lifted (nothing fed).
    bool Advance(engine::Touchscreen& touches);
    bool Done() const { return m_next >= m_count; }

private:
    TouchGesture(int finger, int count) : m_finger(finger), m_count(count) {}

    int m_finger;
    int m_count;
    int m_next = 0;
    std::array<glm::vec2, 3> m_points{};   // down, moves..., up
};

// The centre of the screen the touches land on.
glm::vec2 ScreenCentre(const engine::Touchscreen& touches);
// Where the main camera draws the middle of what a tap's ray can hit on the object (its
// collider, else its place); nullopt without a camera or behind it.
std::optional<glm::vec2> TapPointOn(const engine::GameObject& object);

}  // namespace app
