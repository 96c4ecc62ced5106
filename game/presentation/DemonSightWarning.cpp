/*
 * Hangs two marks and a "seen" mark under the demon in Start, then drives them from its state in
 * LateUpdate. A mark is wanted only while the demon lives and a ray finds a tile face beneath it.
 * Those rays are costly enough to be cached in m_overTile, which is refreshed when the demon's
 * pose changes or a periodic check finds the tiles changed. Strength and the "seen" mark follow
 * IsFollowingPlayer, the latter timed from the frame that value turns true.
 */
#include "game/presentation/DemonSightWarning.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "game/enemies/MovingEnemy.h"
#include "game/presentation/PresentationOptions.h"
#include "game/presentation/Shapes.h"
#include "game/presentation/WarningMark.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a tile face lies under a point, looking down the face's normal.
bool FaceUnder(glm::vec3 point, glm::vec3 up) {
    // The ray starts 0.4 above the point and runs 0.6 down, so a face counts from 0.4 above the
    // point to 0.2 below it. Starting above keeps a mark that lies exactly on the face from
    // missing it.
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
        // Index 0 sits one unit ahead and index 1 two units ahead. As children of the demon they
        // turn with it, so a turn moves them to other tiles.
        go.transform().SetLocalPosition({0.0f, 0.0f, static_cast<float>(i + 1)});
        m_marks[static_cast<std::size_t>(i)] = &go.AddComponent<WarningMark>();
    }
    engine::Transform* head = m_enemy && m_enemy->Armature() ? &m_enemy->Armature()->transform() : &transform();
    engine::GameObject& seen = engine.CreateObject("Seen mark", head);
    seen.transform().SetLocalPosition({0.0f, 1.35f, 0.0f});
    AddGlowingRenderer(seen, glm::vec4(1.0f), {0.6f, 0.4f, 0.05f}).SetParts(SeenParts());
    seen.SetActive(false);
    m_seen = &seen;
}

void DemonSightWarning::LateUpdate() {
    MovingEnemy* enemy = m_enemy.get();
    const bool alive = enemy && enemy->IsAlive();
    const bool following = alive && enemy->IsFollowingPlayer();
    const PresentationOptions& options = PresentationOptions::Current();
    constexpr int kRecheckFrames = 15;
    // Where it stands is worked out (through its parents) only after a transform changed.
    bool moved = false;
    if (m_transformChanged) {
        m_transformChanged = false;
        // The notification only says that something may have changed; the comparison decides.
        // m_checkedAt starts far away at 1e9, so the first pass counts as moved and fills
        // m_overTile.
        moved = transform().position() != m_checkedAt || transform().rotation() != m_checkedFacing;
    }
    if (moved || ++m_framesSinceCheck >= kRecheckFrames) {
        const std::uint64_t tiles = engine::Physics::LayerChanges(engine::LayerMask::GetMask("Tiles"));
        const bool triggers = engine::Physics::queriesHitTriggers();
        // The trigger setting is compared too, since it decides what a ray can hit even when no
        // collider has changed.
        const bool tilesChanged = tiles != m_tilesCheckedAt || triggers != m_triggersCheckedAt;
        m_checkedAt = transform().position();
        m_checkedFacing = transform().rotation();
        m_framesSinceCheck = 0;
        m_tilesCheckedAt = tiles;
        m_triggersCheckedAt = triggers;
        // After a periodic check that found nothing new, the loop condition is false at once and
        // the cached answers stand without a ray being cast.
        for (std::size_t i = 0; i < m_marks.size() && (moved || tilesChanged); ++i) {
            const engine::Transform* at = m_marks[i] ? &m_marks[i]->transform() : nullptr;
            m_overTile[i] = at && FaceUnder(at->position(), at->up());
        }
    }
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        WarningMark* mark = m_marks[i].get();
        if (!mark) continue;
        mark->SetWanted(alive && m_overTile[i]);
        mark->SetStrength(following ? 1.0f : 0.45f);
    }

    const float now = engine::Time::time();
    // Only the change from not following to following restarts the clock, so a long chase shows
    // the mark once.
    if (following && !m_wasFollowing) m_seenSince = now;
    m_wasFollowing = following;
    engine::GameObject* seen = m_seen.get();
    if (!seen) return;
    // A negative m_seenSince means it has not followed yet; the age is then set to the full
    // duration, which keeps the mark hidden.
    const float age = m_seenSince < 0.0f ? kSeenSeconds : now - m_seenSince;
    const bool show = alive && age < kSeenSeconds && options.ShowWarning(WarningKind::Sight);
    if (seen->activeSelf() != show) seen->SetActive(show);
    if (!show) return;
    // It pops up and settles; with reduced motion it simply appears.
    const float pop = options.ReducedMotion() ? 1.0f : 1.0f + 0.5f * std::exp(-age * 8.0f) * std::cos(age * 18.0f);
    // At age 0 the pop is 1.5, giving a scale of 1.8 * 1.5 = 2.7; near 0.17 s it dips to about
    // 0.88, then settles at 1.8.
    seen->transform().SetLocalScale(glm::vec3(kSeenScale * std::max(pop, 0.3f)));
}
