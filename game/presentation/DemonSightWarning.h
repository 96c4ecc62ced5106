#pragma once
// Draws what a demon watches: a sight mark on each of the tiles ahead of it within its two
// tiles of sight, on its own face, brighter once it follows the hero; and, when it starts to
// follow, a "seen" mark that pops up over its head for a moment (the demon itself makes the
// waking sound). Everything is read from the demon each frame; nothing here touches the rules.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>

class MovingEnemy;
class WarningMark;

class DemonSightWarning : public engine::Component {
public:
    static constexpr int kSightTiles = 2;
    static constexpr float kSeenSeconds = 1.6f;
    static constexpr float kSeenScale = 1.8f;   // big enough to read on a phone

    // The sight marks, nearest first, and the "seen" mark; for tests and pictures.
    const WarningMark* SightMark(int i) const;
    const engine::GameObject* SeenMark() const { return m_seen.get(); }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;
    void OnTransformChanged() override { m_transformChanged = true; }

private:
    engine::Ref<MovingEnemy> m_enemy;
    std::array<engine::Ref<WarningMark>, kSightTiles> m_marks;
    engine::Ref<engine::GameObject> m_seen;
    bool m_wasFollowing = false;
    float m_seenSince = -1.0f;
    // Where the marks were last checked for tiles under them: looked at again when the demon
    // has moved or turned, and now and then for platforms that carry tiles in or out (when a
    // tile's collider changed since).
    glm::vec3 m_checkedAt{1e9f};
    glm::quat m_checkedFacing{1.0f, 0.0f, 0.0f, 0.0f};
    int m_framesSinceCheck = 0;
    // The tiles' colliders as they stood then: unchanged, the marks' faces are unchanged too.
    std::uint64_t m_tilesCheckedAt = 0;
    bool m_triggersCheckedAt = true;
    bool m_transformChanged = true;   // since the last look at where it stands
    std::array<bool, kSightTiles> m_overTile{};
};
