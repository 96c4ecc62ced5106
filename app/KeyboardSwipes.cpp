#include "app/KeyboardSwipes.h"

#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Camera.h"
#include "game/grid/GridEntity.h"
#include "game/grid/GridGeometry.h"
#include "game/input/InputManager.h"
#include "game/input/SwipeMapping.h"
#include "platform/sdl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace app {
namespace {

// The follow camera looks along a diagonal of the grid, so a key's direction often lies
// exactly halfway between two steps (Up between North and West). Turning it a little
// clockwise settles such ties the same way everywhere on screen, whatever perspective adds:
// Up goes up-right, Right down-right, and so on round.
constexpr float kTieTurnDegrees = 15.0f;

glm::vec2 TurnClockwise(glm::vec2 v, float degrees) {
    const float a = glm::radians(degrees);
    return {v.x * std::cos(a) + v.y * std::sin(a), -v.x * std::sin(a) + v.y * std::cos(a)};
}

float SwipeThresholdOf(InputManager& input) {
    float threshold = 50.0f;
    auto visit = [&](std::string_view name, auto& value) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>)
            if (name == "m_SwipeThreshold") threshold = value;
    };
    input.Fields(visit);
    return threshold;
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

glm::vec2 WorldToScreenPoint(const engine::CameraView& camera, glm::ivec2 screenSize, glm::vec3 world) {
    const glm::vec2 size(screenSize);
    const glm::vec4 clip = platform::GlProjectionMatrix(camera, size.x / size.y) * platform::GlViewMatrix(camera) *
                           glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * size;
}

std::optional<KeyDrag> DragForKey(ScreenKey key, const engine::CameraView& camera, glm::ivec2 screenSize,
                                  glm::vec3 position, EntityOrientation orientation, float threshold) {
    const glm::vec2 origin = WorldToScreenPoint(camera, screenSize, position);
    const glm::vec2 wanted = TurnClockwise(ScreenDirection(key), kTieTurnDegrees);
    std::optional<InputDirections> best;
    glm::vec2 bestOnScreen{0.0f};
    float bestScore = -2.0f;
    for (InputDirections d : GridGeometry::allDirections) {
        const glm::vec3 step(GridGeometry::RayStep(orientation, d));
        const glm::vec2 onScreen = WorldToScreenPoint(camera, screenSize, position + step) - origin;
        if (glm::length(onScreen) < 1e-3f) continue;   // a step straight at the camera shows no way to go
        const float score = glm::dot(glm::normalize(onScreen), wanted);
        if (score > bestScore) {
            best = d;
            bestOnScreen = glm::normalize(onScreen);
            bestScore = score;
        }
    }
    if (!best) return std::nullopt;

    // Of the drags that ask for the step, the one closest to where the step goes on screen.
    const float s = 2.0f * threshold;
    const std::array<glm::vec2, 8> candidates{glm::vec2(s, s), glm::vec2(s, -s), glm::vec2(-s, s), glm::vec2(-s, -s),
                                              glm::vec2(s, 0), glm::vec2(-s, 0), glm::vec2(0, s), glm::vec2(0, -s)};
    std::optional<glm::vec2> drag;
    float dragScore = -2.0f;
    for (glm::vec2 c : candidates) {
        if (SwipeToDirection(c, orientation, threshold) != best) continue;
        const float score = glm::dot(glm::normalize(c), bestOnScreen);
        if (score > dragScore) {
            drag = c;
            dragScore = score;
        }
    }
    if (!drag) return std::nullopt;
    return KeyDrag{*best, *drag};
}

void KeyboardSwipes::KeyDown(ScreenKey key) {
    KeyUp(key);
    m_held.push_back(key);
    m_pressed = key;
}

void KeyboardSwipes::KeyUp(ScreenKey key) { m_held.erase(std::remove(m_held.begin(), m_held.end(), key), m_held.end()); }

void KeyboardSwipes::Update(engine::Engine& engine, bool otherFingerDown) {
    auto& touches = engine.GetService<engine::Touchscreen>();
    if (m_gesture && !m_gesture->Done()) {
        m_gesture->Advance(touches);
        return;
    }
    m_gesture.reset();
    if (otherFingerDown) {
        m_pressed.reset();
        return;
    }
    const bool fresh = m_pressed.has_value();
    std::optional<ScreenKey> key = fresh ? m_pressed : std::nullopt;
    if (!key && !m_held.empty()) key = m_held.back();
    if (!key) return;
    std::optional<KeyDrag> drag = NextDrag(engine, *key, !fresh);
    m_pressed.reset();   // a press with no step to make is not kept for later
    if (!drag) return;
    m_gesture = TouchGesture::Drag(kGestureFinger, ScreenCentre(touches), drag->delta);
    m_gesture->Advance(touches);
}

std::optional<KeyDrag> KeyboardSwipes::NextDrag(engine::Engine& engine, ScreenKey key, bool onlyWhenReady) const {
    engine::GameObject* hero = engine::FindWithTag("Player");
    auto* grid = hero ? hero->GetComponent<GridEntity>() : nullptr;
    auto* input = hero ? hero->GetComponent<InputManager>() : nullptr;
    const engine::Camera* camera = engine::Camera::main();
    if (!grid || !input || !camera || !grid->CurrentTile()) return std::nullopt;
    if (onlyWhenReady && (!input->IsReadyForInput() || input->HasBufferedInputs() || input->InputBlockingCount() != 0))
        return std::nullopt;
    return DragForKey(key, camera->view(), engine.GetService<engine::Touchscreen>().screenSize(),
                      hero->transform().position(), grid->CurrentOrientation(), SwipeThresholdOf(*input));
}

}  // namespace app
