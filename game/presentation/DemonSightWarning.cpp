#include "game/presentation/DemonSightWarning.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/enemies/MovingEnemy.h"
#include "game/presentation/PresentationOptions.h"
#include "game/presentation/WarningMark.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a tile face lies under a point, looking down the face's normal.
bool FaceUnder(glm::vec3 point, glm::vec3 up) {
    return engine::Physics::Raycast(point + up * 0.4f, -up, 0.6f, engine::LayerMask::GetMask("Tiles")).has_value();
}

// An exclamation mark of a bar and a dot, glowing.
std::vector<engine::MeshPart> SeenParts() {
    const glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};
    engine::MeshPart bar;
    bar.mesh = engine::PrimitiveMesh::Capsule;
    bar.offset = {0, 0.14f, 0};
    bar.scale = {0.1f, 0.1f, 0.1f};
    bar.color = color;
    engine::MeshPart dot;
    dot.mesh = engine::PrimitiveMesh::Sphere;
    dot.offset = {0, -0.06f, 0};
    dot.scale = glm::vec3(0.1f);
    dot.color = color;
    return {bar, dot};
}

}  // namespace

const WarningMark* DemonSightWarning::SightMark(int i) const {
    return i >= 0 && i < kSightTiles ? m_marks[static_cast<std::size_t>(i)].get() : nullptr;
}

void DemonSightWarning::Start() {
    m_enemy = GetComponent<MovingEnemy>();
    engine::Engine& engine = engine::Engine::Current();
    for (int i = 0; i < kSightTiles; ++i) {
        engine::GameObject& go = engine.CreateObject("Sight mark", &transform());
        go.transform().SetLocalPosition({0.0f, 0.0f, static_cast<float>(i + 1)});
        m_marks[static_cast<std::size_t>(i)] = &go.AddComponent<WarningMark>();
    }
    engine::Transform* head = m_enemy && m_enemy->Armature() ? &m_enemy->Armature()->transform() : &transform();
    engine::GameObject& seen = engine.CreateObject("Seen mark", head);
    seen.transform().SetLocalPosition({0.0f, 1.35f, 0.0f});
    auto& renderer = seen.AddComponent<engine::MeshRenderer>();
    renderer.SetParts(SeenParts());
    renderer.material().EnableKeyword(engine::Material::kEmissionKeyword);
    renderer.material().SetColor(engine::Material::kEmissionColor, glm::vec4(0.6f, 0.4f, 0.05f, 1.0f));
    seen.SetActive(false);
    m_seen = &seen;
}

void DemonSightWarning::LateUpdate() {
    MovingEnemy* enemy = m_enemy.get();
    const bool alive = enemy && enemy->IsAlive();
    const bool following = alive && enemy->IsFollowingPlayer();
    const PresentationOptions& options = PresentationOptions::Current();
    for (const auto& mark : m_marks) {
        if (!mark) continue;
        const engine::Transform& at = mark->transform();
        mark->SetWanted(alive && FaceUnder(at.position(), at.up()));
        mark->SetStrength(following ? 1.0f : 0.45f);
    }

    const float now = engine::Time::time();
    if (following && !m_wasFollowing) m_seenSince = now;
    m_wasFollowing = following;
    if (!m_seen) return;
    const float age = m_seenSince < 0.0f ? kSeenSeconds : now - m_seenSince;
    const bool show = alive && age < kSeenSeconds && options.ShowWarning(WarningKind::Sight);
    if (m_seen->activeSelf() != show) m_seen->SetActive(show);
    if (!show) return;
    // It pops up and settles; with reduced motion it simply appears.
    const float pop = options.ReducedMotion() ? 1.0f : 1.0f + 0.5f * std::exp(-age * 8.0f) * std::cos(age * 18.0f);
    m_seen->transform().SetLocalScale(glm::vec3(kSeenScale * std::max(pop, 0.3f)));
}
