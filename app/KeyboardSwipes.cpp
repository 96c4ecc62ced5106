/*
 * Tracks the steering keys and turns them into at most one step request per Update. KeyDown and
 * KeyUp only record; Update picks the key, finds the object tagged Player and hands its
 * InputManager the key's screen direction, turned a little clockwise.
 */
#include "app/KeyboardSwipes.h"

#include "engine/core/Find.h"
#include "game/input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {
namespace {

constexpr float kTieTurnDegrees = 15.0f;

// With y growing upwards, Up (0, 1) turned by 15 degrees becomes about (0.26, 0.97).
glm::vec2 TurnClockwise(glm::vec2 v, float degrees) {
    const float a = glm::radians(degrees);
    return {v.x * std::cos(a) + v.y * std::sin(a), -v.x * std::sin(a) + v.y * std::cos(a)};
}

}  // namespace

std::optional<ScreenKey> ScreenKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: case SDLK_w: return ScreenKey::Up;
        case SDLK_RIGHT: case SDLK_d: return ScreenKey::Right;
        case SDLK_DOWN: case SDLK_s: return ScreenKey::Down;
        case SDLK_LEFT: case SDLK_a: return ScreenKey::Left;
        default: return std::nullopt;
    }
}

glm::vec2 ScreenDirection(ScreenKey key) {
    switch (key) {
        case ScreenKey::Up: return {0, 1};
        case ScreenKey::Right: return {1, 0};
        case ScreenKey::Down: return {0, -1};
        case ScreenKey::Left: return {-1, 0};
    }
    return {0, 0};
}

glm::vec2 StepDirection(ScreenKey key) { return TurnClockwise(ScreenDirection(key), kTieTurnDegrees); }

void KeyboardSwipes::KeyDown(ScreenKey key) {
    // Removing the key first keeps it in the list once at most and moves it to the end. With Up
    // held, pressing Right steers right, and letting Right go returns to Up.
    KeyUp(key);
    m_held.push_back(key);
    m_pressed = key;
}

void KeyboardSwipes::KeyUp(ScreenKey key) { m_held.erase(std::remove(m_held.begin(), m_held.end(), key), m_held.end()); }

void KeyboardSwipes::Update(bool fingerDown) {
    // Taken out before the early returns, so a press made under a finger or without a hero is
    // lost, not delayed.
    const std::optional<ScreenKey> pressed = std::exchange(m_pressed, std::nullopt);
    if (fingerDown) return;
    // A fresh press counts even if its key was released again before this frame.
    const std::optional<ScreenKey> key = pressed ? pressed : m_held.empty() ? std::nullopt : std::optional(m_held.back());
    if (!key) return;
    engine::GameObject* hero = engine::FindWithTag("Player");
    auto* input = hero ? hero->GetComponent<InputManager>() : nullptr;
    if (!input) return;
    if (!pressed && (!input->IsReadyForInput() || input->HasBufferedInputs())) return;
    input->RequestStep(StepDirection(*key));
}

}  // namespace app
