/*
 * Shows a star-shaped burst at the hero and a flash across the view when he is killed. LateUpdate
 * polls the controller, and m_age carries the state: below zero it waits, from zero up the effect
 * runs. The burst is built once in Start and reused, while the flash is made anew by Begin and
 * destroyed by RestorePart.
 */
#include "game/presentation/DeathFeedback.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/player/PlayerController.h"
#include "game/presentation/PresentationOptions.h"
#include "game/presentation/Shapes.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFlashDistance = 0.5f;   // in front of the camera, inside everything
constexpr int kRays = 8;

// A star of thin bars round a bright core, standing up from the ground.
std::vector<engine::MeshPart> StrikeParts() {
    std::vector<engine::MeshPart> parts;
    for (int i = 0; i < kRays; ++i) {
        // The eight rays stand 45 degrees apart: i = 2 gives a quarter turn and an offset of about
        // (0, 0, 0.32).
        const float a = 6.2831853f * static_cast<float>(i) / kRays;
        engine::MeshPart ray;
        ray.mesh = engine::PrimitiveMesh::Cube;
        ray.offset = {0.32f * std::cos(a), 0.0f, 0.32f * std::sin(a)};
        // The right-hand factor applies first: the bar's long x axis is tipped up 30 degrees, then
        // turned by -a about y, which points it along its offset.
        ray.rotation = glm::angleAxis(-a, glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
        ray.scale = {0.36f, 0.05f, 0.05f};
        ray.color = {1.0f, 0.9f, 0.75f, 0.9f};
        parts.push_back(ray);
    }
    engine::MeshPart core;
    core.mesh = engine::PrimitiveMesh::Sphere;
    core.scale = glm::vec3(0.3f);
    core.color = {1.0f, 0.95f, 0.85f, 0.8f};
    parts.push_back(core);
    return parts;
}

}  // namespace

void DeathFeedback::Start() {
    m_player = GetComponent<PlayerController>();
    engine::Engine& engine = engine::Engine::Current();
    engine::GameObject& strike = engine.CreateObject("Death strike");
    AddGlowingRenderer(strike, glm::vec4(1.0f), {1.0f, 0.55f, 0.35f}).SetParts(StrikeParts());
    strike.SetActive(false);
    m_strike = &strike;
}

void DeathFeedback::Begin() {
    // Set before the camera check, so that without a camera the burst still runs and Begin is not
    // called again each frame.
    m_age = 0.0f;
    if (m_strike) {
        m_strike->transform().SetPosition(transform().position() + transform().up() * 0.5f);
        m_strike->SetActive(true);
    }
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::GameObject& flash = engine::Engine::Current().CreateObject("Death flash", &camera->transform());
    // The view's height at that distance: a 60 degree field gives about 0.58. The factors 4 and
    // 1.2 below make the quad overlap the edges, even on wide screens.
    const float height = 2.0f * kFlashDistance * std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
    flash.transform().SetLocalPosition({0.0f, 0.0f, kFlashDistance});
    flash.transform().SetLocalScale({height * 4.0f, height * 1.2f, 1.0f});
    AddGlowingRenderer(flash, glm::vec4(1.0f, 0.95f, 0.9f, 0.0f), glm::vec3(0.0f)).SetMesh(engine::PrimitiveMesh::Quad);
    m_flash = &flash;
}

bool DeathFeedback::RestorePart(PositionReader&) {
    if (!Shown()) return true;
    // Back to waiting: if the hero is still killed after the restore, the next LateUpdate starts
    // the effect again.
    m_age = -1.0f;
    if (m_strike) m_strike->SetActive(false);
    if (m_flash) engine::Engine::Current().DestroyImmediate(m_flash.get());
    m_flash = nullptr;
    return true;
}

void DeathFeedback::LateUpdate() {
    if (m_age < 0.0f) {
        if (m_player && m_player->IsKilled()) Begin();
        // Begin sets the age to zero, so a new death goes on below and gets its first colours in
        // this same frame.
        if (m_age < 0.0f) return;
    }
    m_age += engine::Time::unscaledDeltaTime();
    const bool reduced = PresentationOptions::Current().ReducedMotion();
    const float t = std::clamp(m_age / kFlashSeconds, 0.0f, 1.0f);
    if (m_flash) {
        auto* renderer = m_flash->GetComponent<engine::MeshRenderer>();
        // A white flash that falls away to red; reduced motion: a steady red veil.
        const glm::vec4 color = reduced ? glm::vec4(0.55f, 0.05f, 0.04f, 0.3f)
                                        : glm::vec4(glm::mix(glm::vec3(1.0f, 0.97f, 0.9f), glm::vec3(0.7f, 0.08f, 0.05f), t),
                                                    0.75f * (1.0f - t) + 0.2f * t);
        // Alpha falls from 0.75 through 0.475 at half time to 0.2, and since t stays at 1 the red
        // tint remains until a restore.
        renderer->material().SetColor(color);
        SetGlow(*renderer, glm::vec3(color) * 0.6f);
    }
    if (m_strike) {
        // The square root makes the growth quick at first: 0.6 at the start, 1.0 at a quarter of
        // the time, 1.4 at the end.
        const float grow = reduced ? 1.0f : 0.6f + 0.8f * std::sqrt(t);
        m_strike->transform().SetLocalScale(glm::vec3(grow));
        if (t >= 1.0f && !reduced) m_strike->SetActive(false);
    }
}
