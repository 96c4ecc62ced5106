/*
 * Builds a square of four red bars once, in Start, and from then on only switches it on or off.
 * Each LateUpdate asks the target and the player's options afresh, so no state has to be kept in
 * step with them.
 */
#include "game/presentation/TargetOutline.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/bow/BowTarget.h"
#include "game/presentation/PresentationOptions.h"
#include "game/presentation/Shapes.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

bool TargetOutline::Shown() const { return m_ring && m_ring->activeSelf(); }

void TargetOutline::Start() {
    m_target = GetComponent<BowTarget>();
    engine::GameObject& ring = engine::Engine::Current().CreateObject("Target outline", &transform());
    std::vector<engine::MeshPart> bars;
    for (int side = 0; side < 4; ++side) {
        const glm::quat turn = glm::angleAxis(glm::radians(90.0f * static_cast<float>(side)), glm::vec3(0, 1, 0));
        engine::MeshPart bar;
        bar.mesh = engine::PrimitiveMesh::Cube;
        // Turning the offset carries each bar to its own side: side 0 lies at z = 0.46, side 1 at
        // x = 0.46.
        bar.offset = turn * glm::vec3(0.0f, 0.03f, 0.46f);
        bar.rotation = turn;
        bar.scale = {0.98f, 0.05f, 0.07f};
        bar.color = {1.0f, 0.15f, 0.1f, 1.0f};
        bars.push_back(bar);
    }
    AddGlowingRenderer(ring, glm::vec4(1.0f), {0.7f, 0.08f, 0.05f}).SetParts(std::move(bars));
    // Hidden until the first LateUpdate decides.
    ring.SetActive(false);
    m_ring = &ring;
}

void TargetOutline::LateUpdate() {
    engine::GameObject* ring = m_ring.get();
    if (!ring) return;
    const BowTarget* target = m_target.get();
    // An object without a BowTarget never shows the ring.
    const bool show = target && target->CanShoot() && PresentationOptions::Current().ReducedMotion();
    if (ring->activeSelf() != show) ring->SetActive(show);
}
