#pragma once
// Makes the hero's instant grid steps look like walks and climbs. For each step it blocks
// input, puts the visible body (the armature) back where the hero stood and fires the step's
// trigger; the animation carries the body to its new place. Walking onto a living enemy on
// the same face is an attack: the enemy dies at once.
//
// On the side of a tile the rules stand the hero in the cell beside it, half a tile from the
// face; drawn there upright he would float. So on a side face the model (this object) eases
// up to the face and the climbing arms show, gripping it: presentation only, the grid entity
// stays where the rules put it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/audio/AudioTag.h"
#include "game/board/Position.h"
#include "game/grid/IMovable.h"

#include <array>
#include <cstdint>

namespace engine {
class Animator;
}
class InputManager;

class PlayerAnimationController : public engine::Component, public IMovable, public IPositionPart {
public:
    // Trigger ids, in this order.
    enum Trigger : std::size_t {
        StartClimbingUp, StartClimbingDown, StopClimbingUp, StopClimbingDown, Move, Attack,
        ClimbUp, ClimbDown, ClimbLeft, ClimbRight, Death, Fall, LeverOn, LeverOff, TriggerCount
    };
    static const std::array<std::int32_t, TriggerCount> kTriggers;
    static const std::array<const char*, TriggerCount> kTriggerNames;

    void OnTranslate(MovingContext aMovingContext) override;
    void OnMounting(MovingContext aMovingContext) override;
    void OnDismounting(MovingContext aMovingContext) override;
    void OnClimbUp(MovingContext aMovingContext) override;
    void OnClimbDown(MovingContext aMovingContext) override;

    void OnDeath();
    void OnFall();
    void OnTurnLever(bool aLeverOn);
    void ResetMeshRotation();

    engine::GameObject* Armature() const { return m_PlayerArmature.get(); }

    // The state the hero's machine stands in (on a wall it idles differently); the body and the
    // pose are put back at rest for the face he is on.
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;
    void FinishRestore() override;

    template <class F>
    void Fields(F& f) {
        f("m_PlayerArmature", m_PlayerArmature);
        f("m_ClimbingArms", m_ClimbingArms);
        f("m_WallOffset", m_WallOffset);
        f("m_PoseSeconds", m_PoseSeconds);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    // The common start of every step: no touch is acted on until the turn is over.
    void BeginStep();
    void Fire(Trigger trigger);
    void SetArmature(const glm::vec3* localPosition, glm::quat localRotation);
    // A walk on a top face: the first living enemy on the new tile on the hero's face dies.
    void WalkOnTop(const MovingContext& aMovingContext);
    void PlayEffect(AudioTag tag, float volume);
    // Eases the model to the pose of the face the hero is on after a step.
    void TakePoseFor(EntityOrientation anOrientation);
    engine::Routine EasePose(glm::vec3 aTarget);
    void ShowShadow(bool aShown);

    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::GameObject> m_PlayerArmature;
    engine::Ref<InputManager> m_inputManager;
    engine::Ref<engine::GameObject> m_ClimbingArms;   // shown while on a side face
    glm::vec3 m_WallOffset{0.0f, 0.0f, 0.27f};       // the model on a side face, in the hero's frame (he faces the wall)
    float m_PoseSeconds = 0.3f;
    glm::vec3 m_poseOffset{0.0f};   // the model's offset from the hero, in world axes
    engine::RoutineHandle m_poseRoutine;
    std::vector<int> m_restoredStates;
};
