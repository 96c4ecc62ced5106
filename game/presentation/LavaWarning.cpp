/*
 * Each frame casts rays down from two points, the lava's next stop and its present position, and
 * puts the landing mark and the shadow where they strike a tile. The next stop comes from
 * NextLanding, which gives nothing during flight, so the mark goes away while the shadow keeps
 * following. Both objects are made once in Start and afterwards only moved, shown or hidden.
 */
#include "game/presentation/LavaWarning.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/ShadowCaster.h"
#include "game/level/ShootingLava.h"
#include "game/level/StopSequence.h"
#include "game/presentation/WarningMark.h"

#include <algorithm>

namespace {

// The top of the tile below a point, if there is one within a few metres.
std::optional<glm::vec3> GroundBelow(glm::vec3 point) {
    // Starting 0.3 above lets a point lying on the tile's face still find it; the ray then reaches
    // 7.7 below the point.
    auto hit = engine::Physics::Raycast(point + glm::vec3(0, 0.3f, 0), glm::vec3(0, -1, 0), 8.0f, engine::LayerMask::GetMask("Tiles"));
    if (!hit) return std::nullopt;
    return hit->point;
}

}  // namespace

std::optional<glm::vec3> LavaWarning::NextLanding() const {
    const ShootingLava* lava = m_lava.get();
    if (!lava || lava->isMoving() || lava->positions().size() < 2) return std::nullopt;
    StopSequence next{lava->positions(), lava->movingForward(), lava->currentTarget()};
    // Only the local sequence is advanced, so asking for the landing leaves the lava's own target
    // alone and can be repeated each frame.
    next.AdvanceTarget(lava->loop());
    return next.Target();
}

void LavaWarning::Start() {
    m_lava = GetComponent<ShootingLava>();
    engine::Engine& engine = engine::Engine::Current();
    // Not children of the lava: they stay on the ground while it flies and turns.
    engine::GameObject& mark = engine.CreateObject("Lava landing mark");
    auto& warning = mark.AddComponent<WarningMark>();
    warning.SetKind(WarningKind::Lava);
    m_mark = &warning;
    engine::GameObject& shadow = engine.CreateObject("Lava shadow");
    shadow.AddComponent<engine::ShadowCaster>();
    m_shadow = &shadow;
}

void LavaWarning::LateUpdate() {
    const ShootingLava* lava = m_lava.get();
    if (m_mark) {
        const std::optional<glm::vec3> landing = NextLanding();
        const std::optional<glm::vec3> ground = landing ? GroundBelow(*landing) : std::nullopt;
        // Without ground the mark keeps its last position and is merely no longer wanted.
        if (ground) m_mark->transform().SetPosition(*ground);
        m_mark->SetWanted(ground.has_value());
        m_mark->SetStrength(0.8f);
    }
    if (m_shadow) {
        const std::optional<glm::vec3> ground = lava ? GroundBelow(lava->transform().position()) : std::nullopt;
        // Ground is found only when the lava exists, so the check on the left also guards the lava
        // pointer here and below.
        const bool show = ground.has_value() && lava->gameObject().activeInHierarchy();
        if (m_shadow->activeSelf() != show) m_shadow->SetActive(show);
        if (!show) return;
        // Smaller and fainter the higher it flies.
        const float height = std::max(lava->transform().position().y - ground->y, 0.0f);
        m_shadow->transform().SetPosition(*ground);
        // At height 2 the scale is 1 - 0.24 = 0.76, for a radius of about 0.32; from a height of
        // about 4.6 it stays at 0.45, so the shadow never vanishes from height alone.
        const float scale = std::clamp(1.0f - 0.12f * height, 0.45f, 1.0f);
        if (auto* caster = m_shadow->GetComponent<engine::ShadowCaster>()) {
            caster->SetRadius(0.42f * scale);
            caster->SetStrength(0.55f * scale);
        }
    }
}
