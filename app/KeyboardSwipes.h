#pragma once
// The keyboard as a player expects it: the arrow keys and WASD step the hero up, right, down
// and left as seen on screen, whatever face he stands on and wherever the camera looks. A key
// becomes the drag a finger would make for that step, played through the touch screen, so the
// input manager buffers, hurries and refuses it exactly as it would a swipe.
#include "app/TouchGesture.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderList.h"
#include "game/grid/InputDirections.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace app {

enum class ScreenKey { Up, Right, Down, Left };

// Arrows and WASD; nullopt for every other key.
std::optional<ScreenKey> ScreenKeyFor(SDL_Keycode key);
// Up = (0, 1), Right = (1, 0)...: screen pixels grow up and to the right.
glm::vec2 ScreenDirection(ScreenKey key);

// Where a world point is drawn, in pixels with the origin bottom-left, through the same
// matrices the renderer uses. Points behind the camera come out mirrored; callers only
// project what is in view.
glm::vec2 WorldToScreenPoint(const engine::CameraView& camera, glm::ivec2 screenSize, glm::vec3 world);

struct KeyDrag {
    InputDirections direction;
    glm::vec2 delta;   // release - press, pixels
};

// The step that moves an entity at `position` on face `orientation` most nearly along `key` on
// screen, and a drag the swipe mapping turns into that step (components of 2 x threshold, so
// it is never read as a tap or a short diagonal). Nullopt when no step shows on screen.
std::optional<KeyDrag> DragForKey(ScreenKey key, const engine::CameraView& camera, glm::ivec2 screenSize,
                                  glm::vec3 position, EntityOrientation orientation, float threshold);

class KeyboardSwipes {
public:
    void KeyDown(ScreenKey key);   // a fresh press, not an auto-repeat
    void KeyUp(ScreenKey key);

    // Once a frame, before the engine steps. A fresh press is played at once (the input manager
    // buffers it if the hero is busy); a held key steps again only once input is ready and
    // nothing waits, so holding a key walks steadily instead of flooding the buffer. While
    // another finger is on the screen nothing starts and presses are dropped.
    void Update(engine::Engine& engine, bool otherFingerDown);

private:
    std::optional<KeyDrag> NextDrag(engine::Engine& engine, ScreenKey key, bool onlyWhenReady) const;

    std::vector<ScreenKey> m_held;   // in press order; the last one steers
    std::optional<ScreenKey> m_pressed;   // pressed since the last drag began
    std::optional<TouchGesture> m_gesture;
};

}  // namespace app
