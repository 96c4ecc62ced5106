#pragma once
// The soul enemy: never moves, and after every hero move looks, one frame later, at one spot
// m_detectionRange in front of it (along its local -x). A hero standing there on its own face
// starts the attack animation, whose event calls AttackPlayer; the hero dies and the turn ends
// a second later. It dies when shot, stepped on or caught by a level hazard. An authored
// marker (m_gazeMarker) shows the player the watched square on the floor while it lives.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/Position.h"
#include "game/enemies/IEnemy.h"
#include "game/events/GameEvents.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
}
class GridEntity;

class SoulEnemy : public engine::Component, public Enemy::IEnemy, public IPositionPart {
public:
    static const std::int32_t Death;
    static const std::int32_t Attack;

    void OnPlayerMoved(const Quenvale::Events::PlayerMovedEvent& obj);
    // One frame: open the turn, look at the spot, and end the turn unless an attack started.
    engine::Routine DoTurn();
    engine::Routine IsPlayerInFront();
    // Not started by the turn: kept for what steps onto the soul enemy's tile.
    engine::Routine IsPlayerOnTile();
    // Called by the attack animation's event: the hero dies, the turn ends 1 s later.
    engine::Task AttackPlayer();

    bool IsAlive() const override { return !m_isDead; }
    // Once: the death animation, its sound 0.5 s later, the object gone 2 s later.
    void Die() override;
    // The trigger, and the death sound 0.5 s later where the soul enemy stood.
    void PlayDeathAnimation() override;

    // The centre of the watched spot.
    glm::vec3 WatchedSpot() const;
    static constexpr float kSpotRadius = 0.25f;

    // A living soul has nothing more to keep; a killed one is busy until its object is gone.
    const char* BusyReason() const override { return m_isDead ? "a killed soul is still there" : nullptr; }
    void CapturePart(PositionWriter&) const override {}
    // Over a move that did not end (the hero killed): its look and attack are called off.
    bool RestorePart(PositionReader&) override;

    template <class F>
    void Fields(F& f) {
        f("m_detectionRange", m_detectionRange);
        f("m_attackDelay", m_attackDelay);
        f("m_gazeMarker", m_gazeMarker);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The hero on the soul enemy's face, if obj is his.
    bool IsHeroOnMyFace(const engine::GameObject& obj) const;
    engine::Task DeathSound(engine::Ref<engine::Transform> where);

    float m_detectionRange = 5.0f;   // world units to the watched spot
    float m_attackDelay = 0.0f;      // authored, read by nothing
    bool m_isDead = false;
    engine::Ref<GridEntity> m_entity;
    engine::Ref<engine::Animator> m_animator;
    static constexpr float m_rayYOffset = 0.5f;
    bool m_isOnTile = false;
    bool m_isInFront = false;
    engine::Ref<engine::GameObject> m_gazeMarker;
    std::vector<int> m_restStates;   // its machine's states at the start
};
