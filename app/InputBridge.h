#pragma once
// The window's input, turned into what the game reads: fingers into touches, the left mouse
// button into finger 0 (a drag is a swipe, a click a tap), the arrow keys and WASD into steps
// on screen, and the window's size into the screen the touches and cameras use. Touches reach
// the game through the engine's touch screen; a key's step enters the input manager where a
// released touch does.
//
// Menus work from the keyboard too: Tab and Shift+Tab move the focus in order, the arrows and
// WASD move it by direction while a widget has it (or when there is no hero to walk), Enter or
// Space press the focused widget, and Escape goes back (opens or closes the in-level menu,
// closes a settings panel). Where nothing takes Escape, a second press within a second
// quits, so a fullscreen window can always be left.
#include "app/KeyboardSwipes.h"
#include "engine/core/Engine.h"
#include "engine/input/Touchscreen.h"
#include "platform/sdl/Window.h"

#include <cstdint>
#include <map>

namespace app {

class InputBridge final : public platform::WindowEvents {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr double kQuitPressSeconds = 1.0;   // the second Escape within this quits

    explicit InputBridge(engine::Engine& engine);

    void OnFingerDown(std::int64_t fingerId, glm::vec2 pixel) override;
    void OnFingerMove(std::int64_t fingerId, glm::vec2 pixel) override;
    void OnFingerUp(std::int64_t fingerId, glm::vec2 pixel) override;
    void OnMouseButtonDown(int sdlButton, glm::vec2 pixel) override;
    void OnMouseButtonUp(int sdlButton, glm::vec2 pixel) override;
    void OnMouseMove(glm::vec2 pixel) override;
    void OnKeyDown(SDL_Keycode key, bool repeat) override;
    void OnKeyUp(SDL_Keycode key) override;
    void OnResize(int drawableWidth, int drawableHeight) override;
    void OnQuit() override { m_quit = true; }

    // Once a frame, before the engine steps: asks for the keyboard's steps.
    void Update();

    bool QuitRequested() const { return m_quit; }
    glm::ivec2 ScreenSize() const { return m_touches.screenSize(); }
    bool AnyFingerDown() const { return m_mouseDown || !m_fingers.empty(); }

private:
    void OnEscape();
    // Menu keys: true when the user interface took the key.
    bool MenuKey(SDL_Keycode key);

    engine::Engine& m_engine;
    engine::Touchscreen& m_touches;
    KeyboardSwipes m_keys;
    std::map<std::int64_t, int> m_fingers;   // SDL finger id -> touch-screen finger
    bool m_mouseDown = false;
    bool m_quit = false;
    bool m_toldQuit = false;
    double m_lastEscape = -1e9;   // realtime of the last Escape press
};

}  // namespace app
