#pragma once
// The keyboard as a player expects it: the arrow keys and WASD step the hero up, right, down
// and left as seen on screen, whatever face he stands on and wherever the camera looks. A key
// asks the input manager for a step along its screen direction, through the entry a released
// touch takes, so the step is buffered, hurried and refused exactly as a swipe would be, and
// read by the face the hero is on when it is interpreted.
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
// The screen direction a key asks its step along. The follow camera looks along a diagonal of
// the grid, so a key's own direction often lies exactly halfway between two steps (Up between
// North and West); turned a little clockwise, such ties settle the same way everywhere on
// screen, whatever perspective adds: Up goes up-right, Right down-right, and so on round.
glm::vec2 StepDirection(ScreenKey key);

class KeyboardSwipes {
public:
    void KeyDown(ScreenKey key);   // a fresh press, not an auto-repeat
    void KeyUp(ScreenKey key);

    // Once a frame, before the engine steps. A fresh press asks for its step at once (the
    // input manager buffers it if the hero is busy); a held key asks again only once input is
    // ready and nothing waits, so holding a key walks steadily instead of flooding the buffer.
    // While a finger is on the screen nothing is asked and presses are dropped.
    void Update(bool fingerDown);

private:
    std::vector<ScreenKey> m_held;         // in press order; the last one steers
    std::optional<ScreenKey> m_pressed;    // pressed since the last frame
};

}  // namespace app
