/*
 * Turns window events into touch-screen fingers, hero steps, menu actions and a quit flag. Touches
 * and the left mouse button reach the touch screen as soon as their event comes, and a move or
 * lift counts only after its own press. Key presses are offered in a fixed order: Escape, undo,
 * hint, the user interface, and last the steering keys, which wait in m_keys until Update asks for
 * a step.
 */
#include "app/InputBridge.h"

#include "app/TouchGesture.h"
#include "game/board/HintBoard.h"
#include "game/board/UndoHistory.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace app {
namespace {

// Touch-screen fingers for real touches start above the mouse's and the scripts'.
constexpr int kFirstTouchFinger = kGestureFinger + 1;

}  // namespace

InputBridge::InputBridge(engine::Engine& engine) : m_engine(engine), m_touches(engine.GetService<engine::Touchscreen>()) {}

void InputBridge::OnFingerDown(std::int64_t fingerId, glm::vec2 pixel) {
    if (m_fingers.count(fingerId)) return;   // a down we already hold: SDL lost its up
    // Two touches hold the first two numbers; if the first lifts, the next touch gets that number
    // again while the second keeps its own.
    int finger = kFirstTouchFinger;
    auto taken = [&](int f) { return std::any_of(m_fingers.begin(), m_fingers.end(), [f](const auto& e) { return e.second == f; }); };
    while (taken(finger)) ++finger;   // the lowest free one, so ids stay small
    m_fingers[fingerId] = finger;
    m_touches.FingerDown(finger, pixel);
}

void InputBridge::OnFingerMove(std::int64_t fingerId, glm::vec2 pixel) {
    if (auto it = m_fingers.find(fingerId); it != m_fingers.end()) m_touches.FingerMove(it->second, pixel);
}

void InputBridge::OnFingerUp(std::int64_t fingerId, glm::vec2 pixel) {
    auto it = m_fingers.find(fingerId);
    if (it == m_fingers.end()) return;
    // The lift goes out before the erase, because the entry still supplies the finger number.
    m_touches.FingerUp(it->second, pixel);
    m_fingers.erase(it);
}

void InputBridge::OnMouseButtonDown(int sdlButton, glm::vec2 pixel) {
    if (sdlButton != SDL_BUTTON_LEFT || m_mouseDown) return;
    m_mouseDown = true;
    m_touches.FingerDown(kMouseFinger, pixel);
}

void InputBridge::OnMouseMove(glm::vec2 pixel) {
    // With the button down, motion belongs to the drag, so hover is reported only while it is up.
    if (m_mouseDown) m_touches.FingerMove(kMouseFinger, pixel);
    else m_engine.GetService<engine::UISystem>().PointerHover(pixel);
}

void InputBridge::OnMouseButtonUp(int sdlButton, glm::vec2 pixel) {
    if (sdlButton != SDL_BUTTON_LEFT || !m_mouseDown) return;
    m_mouseDown = false;
    m_touches.FingerUp(kMouseFinger, pixel);
}

void InputBridge::OnKeyDown(SDL_Keycode key, bool repeat) {
    if (repeat) return;   // a held key repeats by the hero's pace, not the keyboard's
    if (key == SDLK_ESCAPE) {
        OnEscape();
        return;
    }
    if (key == SDLK_z || key == SDLK_BACKSPACE) {
        UndoHistory::Of(m_engine).RequestUndo();
        return;
    }
    if (key == SDLK_h) {
        HintBoard::Of(m_engine).RequestHint();
        return;
    }
    // A key the user interface took must not also become a step of the hero.
    if (MenuKey(key)) return;
    if (auto screenKey = ScreenKeyFor(key)) m_keys.KeyDown(*screenKey);
}

void InputBridge::OnKeyUp(SDL_Keycode key) {
    // Passed on even when a menu took the press: releasing a key that is not held changes nothing.
    if (auto screenKey = ScreenKeyFor(key)) m_keys.KeyUp(*screenKey);
}

void InputBridge::OnResize(int drawableWidth, int drawableHeight) { m_touches.SetScreenSize({drawableWidth, drawableHeight}); }

void InputBridge::Update() { m_keys.Update(AnyFingerDown()); }

bool InputBridge::MenuKey(SDL_Keycode key) {
    engine::UISystem& ui = m_engine.GetService<engine::UISystem>();
    switch (key) {
        case SDLK_TAB: return ui.FocusNext((SDL_GetModState() & KMOD_SHIFT) != 0);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return ui.Submit();
        default: break;
    }
    auto screenKey = ScreenKeyFor(key);
    if (!screenKey) return false;
    // Arrows steer the hero unless a menu has the focus, or there is no hero to steer.
    if (!ui.focused() && engine::FindWithTag("Player")) return false;
    // Indexed by the value of ScreenKey, so the order has to match that enum: Right is 1 and picks
    // UINavigation::Right.
    static constexpr engine::UINavigation kWays[] = {engine::UINavigation::Up, engine::UINavigation::Right,
                                                      engine::UINavigation::Down, engine::UINavigation::Left};
    return ui.Navigate(kWays[static_cast<int>(*screenKey)]);
}

// Only an Escape the user interface leaves alone is timed. One at 10.0 s is remembered; a second
// at 10.8 s quits, while one at 11.5 s just starts a new wait. The far negative start value of
// m_lastEscape keeps the first press from quitting.
void InputBridge::OnEscape() {
    if (m_engine.GetService<engine::UISystem>().Cancel()) return;
    const double now = m_engine.time().realtimeSinceStartup;
    if (now - m_lastEscape <= kQuitPressSeconds) {
        m_quit = true;
        return;
    }
    m_lastEscape = now;
    if (!m_toldQuit) engine::Log::Info("Press Escape again to quit");
    m_toldQuit = true;
}

}  // namespace app
