#pragma once
// The demon: stands on the grid looking straight ahead and, once it has seen the hero, walks
// his trail one step per hero move and kills him when it catches up. Each hero move gets a
// turn of its own (BeginTurnEvent .. EndTurnEvent) so input waits for its step, detection or
// attack. It is its grid entity's presentation: after each step the model (m_armature) is put
// back where it stood and slides to the new place.
//
// Not here: what kills a demon (the hero's step, an arrow, level hazards call Die()).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/Position.h"
#include "game/enemies/IEnemy.h"
#include "game/events/GameEvents.h"
#include "game/grid/IMovable.h"
#include "game/grid/InputDirections.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace engine {
class Animator;
struct RaycastHit;
}  // namespace engine
class GridEntity;

class MovingEnemy : public engine::Component, public Enemy::IEnemy, public IMovable, public IPositionPart {
public:
    static const std::int32_t Death;
    static const std::int32_t Attack;
    static const std::int32_t IsChasing;
    static const std::int32_t Walk;
    static const std::int32_t IsClimbing;

    // The demon's turn, in answer to every hero move.
    void PlayerMoved(const Quenvale::Events::PlayerMovedEvent& evt);
    // The hero on the demon's tile and face: an unaware demon dies, a following one attacks.
    bool IsPlayerOnTile();
    // The attack, played out in real time; the hero dies at its end.
    engine::Task KillPlayer();
    void MoveTowardsPlayer();
    // After the next fixed step: looks ahead for the hero and, on sight, queues the steps to him.
    engine::Routine DetectPlayer();
    // Kills a hero within attack reach straight ahead on the demon's face; false otherwise.
    bool AttackPlayer();
    engine::Routine MoveMeshIntoPlace(glm::vec3 startPosition);
    void BeginTurn();
    void EndTurn();

    bool IsAlive() const override { return !m_isDead; }
    // Once: the death animation and sound, the object gone 1 s later, and the turn ended.
    void Die() override;
    void PlayDeathAnimation() override;

    void OnTranslate(MovingContext aMovingContext) override;
    void OnMounting(MovingContext aMovingContext) override;
    void OnDismounting(MovingContext aMovingContext) override;
    void OnClimbUp(MovingContext aMovingContext) override;
    void OnClimbDown(MovingContext aMovingContext) override;

    bool IsFollowingPlayer() const { return m_isFollowingPlayer; }
    const std::deque<InputDirections>& MoveQueue() const { return m_moveQueue; }
    GridEntity* Grid() const { return m_gridEntity.get(); }
    engine::GameObject* Armature() const { return m_armature.get(); }

    // Whether it follows the hero and the trail it has queued; a killed demon is busy until its
    // object is gone. Put back over a move that did not end (the hero killed), its look, slide
    // and attack are called off.
    const char* BusyReason() const override;
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F& f) {
        f("m_armature", m_armature);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // The sweep straight ahead from the demon's eyes against the hero's layer, length in tiles;
    // only a hit carrying a grid entity on the demon's face counts.
    std::optional<engine::RaycastHit> LookAhead(float rangeInTiles) const;
    // Every step presentation: the climbing flag, the walk trigger, the model's heading and,
    // where given, the slide from the old place.
    void PresentStep(bool climbing, float yaw, const glm::vec3* startOffset);

    engine::Ref<GridEntity> m_gridEntity;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::GameObject> m_armature;
    bool m_isFollowingPlayer = false;
    bool m_isDead = false;
    float m_detectionRange = 2.0f;
    float m_detectionRadius = 0.1f;
    float m_detectionHeight = 0.5f;
    float m_attackRange = 1.0f;
    float m_moveDuration = 0.3f;
    engine::Ref<engine::GameObject> m_player;
    std::deque<InputDirections> m_moveQueue;
    engine::RoutineHandle m_slide;
    std::vector<int> m_restStates;   // its machine's states at the start
};
