/*
 * Starts the animations for the hero's steps, death, fall and lever pulls, and works the wall
 * pose. Two offsets are kept apart: the armature's, set at once by the step handlers and then left
 * to the clip, and the model's own, eased over several frames by one coroutine, so a climb and a
 * change of pose can run together. The step handlers share an order: hold input, take the pose for
 * the face reached, place the armature, fire the trigger. A restore ends the ease and puts both
 * offsets at rest.
 */
#include "game/player/PlayerAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Errors.h"
#include "engine/render/ShadowCaster.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/IEnemy.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/board/Board.h"
#include "game/input/InputManager.h"

#include <glm/gtc/quaternion.hpp>

namespace {
using engine::Animator;
constexpr glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

// The Trigger enum indexes this table, so the names must stand in the enum's order; one out of
// place would fire another step's animation.
const std::array<const char*, PlayerAnimationController::TriggerCount> PlayerAnimationController::kTriggerNames = {
    "StartClimbingUp", "StartClimbingDown", "StopClimbingUp", "StopClimbingDown", "Move", "Attack", "ClimbUp",
    "ClimbDown", "ClimbLeft", "ClimbRight", "Death", "Fall", "LeverOn", "LeverOff"};

// Hashed once at program start, so a step hands the animator an id and not a string:
// kTriggers[Move], index 4, is the hash of "Move".
const std::array<std::int32_t, PlayerAnimationController::TriggerCount> PlayerAnimationController::kTriggers = [] {
    std::array<std::int32_t, TriggerCount> ids{};
    for (std::size_t i = 0; i < TriggerCount; ++i) ids[i] = Animator::StringToHash(kTriggerNames[i]);
    return ids;
}();

void PlayerAnimationController::PlayEffect(AudioTag tag, float volume) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(tag, &transform(), volume);
}

void PlayerAnimationController::Awake() { m_inputManager = GetComponentInParent<InputManager>(); }

void PlayerAnimationController::Start() { m_Animator = GetComponent<Animator>(); }

void PlayerAnimationController::TakePoseFor(EntityOrientation anOrientation) {
    const bool onWall = anOrientation != EntityOrientation::OnTile;
    if (m_ClimbingArms) m_ClimbingArms->SetActive(onWall);
    // The shadow goes at once on reaching a wall, but on the way back to a top face it waits for
    // the end of EasePose.
    if (onWall) ShowShadow(false);
    // Two eases at once would both write the local position. The new one starts from wherever
    // m_poseOffset had got to, so the model does not jump.
    StopCoroutine(m_poseRoutine);
    const glm::vec3 target = onWall ? m_WallOffset : glm::vec3(0.0f);
    const engine::Transform* hero = transform().parent();
    // The comparison is in world axes: a turn from one wall to another gives a different offset
    // and needs an ease, while on top the target is zero whichever way the hero faces.
    if (hero && hero->rotation() * target == m_poseOffset) return;   // a walk that keeps the pose
    m_poseRoutine = StartCoroutine(EasePose(target));
}

// The offset is eased in the hero's parent's frame, not his own: a step that turns him round
// (off a wall) must not swing the model to the other side of him.
engine::Routine PlayerAnimationController::EasePose(glm::vec3 aTarget) {
    engine::Transform* hero = transform().parent();
    if (!hero) co_return;
    const glm::vec3 from = m_poseOffset;
    for (float t = 0.0f;; t += engine::Time::deltaTime()) {
        // With 0.3 seconds, t = 0.15 gives s = 0.5, half way. A time of 0 or less gives s = 1 in
        // the first pass, so the pose is taken without a wait.
        const float s = m_PoseSeconds > 0.0f ? glm::smoothstep(0.0f, 1.0f, t / m_PoseSeconds) : 1.0f;
        // Read again each frame, so a hero who turns during the ease still ends with the offset
        // that fits his new facing.
        const glm::quat turn = hero->rotation();
        m_poseOffset = glm::mix(from, turn * aTarget, s);
        // The local position is in the hero's frame, so his turn is taken out of the world offset.
        // Turned 90 degrees about y, a target of (0, 0, 0.27) is (0.27, 0, 0) in world axes and
        // comes back here as (0, 0, 0.27).
        transform().SetLocalPosition(glm::inverse(turn) * m_poseOffset);
        if (s >= 1.0f) break;
        co_await engine::NextFrame{};
    }
    if (aTarget == glm::vec3(0.0f)) ShowShadow(true);   // on top again, over the ground
}

// Beside a face the feet are over whatever lies below the tile, often nothing, and while he
// climbs they are in the air: a disc there would read as a floor he stands on.
void PlayerAnimationController::ShowShadow(bool aShown) {
    if (auto* shadow = m_PlayerArmature ? m_PlayerArmature->GetComponent<engine::ShadowCaster>() : nullptr)
        shadow->SetEnabled(aShown);
}

void PlayerAnimationController::BeginStep() {
    if (m_inputManager) Board::Current().BeginHeroStep(m_inputManager.get());
}

void PlayerAnimationController::Fire(Trigger trigger) {
    if (m_Animator) m_Animator->SetTrigger(kTriggers[trigger]);
}

// A null position turns the body without moving it, as mounting and dismounting need.
void PlayerAnimationController::SetArmature(const glm::vec3* localPosition, glm::quat localRotation) {
    if (!m_PlayerArmature) return;
    engine::Transform& armature = m_PlayerArmature->transform();
    if (localPosition) armature.SetLocalPosition(*localPosition);
    armature.SetLocalRotation(localRotation);
}

void PlayerAnimationController::OnTranslate(MovingContext aMovingContext) {
    BeginStep();
    TakePoseFor(aMovingContext.EntityOrientation);
    using D = InputDirections;
    switch (aMovingContext.EntityOrientation) {
        case EntityOrientation::OnTile:
            WalkOnTop(aMovingContext);
            return;
        case EntityOrientation::EastOfTile:
        case EntityOrientation::SouthOfTile: {
            // The body goes back to where the hero was, in his own frame (he faces the wall).
            const bool east = aMovingContext.EntityOrientation == EntityOrientation::EastOfTile;
            glm::vec3 back;
            Trigger trigger;
            // On the east face a step East climbs down: the body starts one unit above, at (0, 1,
            // 0), and ClimbDown brings it to the hero. On the south face the same step goes
            // sideways: it starts at (-1, 0, 0) and ClimbRight brings it over.
            switch (aMovingContext.MoveDirection) {
                case D::East:
                    back = east ? glm::vec3(0, 1, 0) : glm::vec3(-1, 0, 0);
                    trigger = east ? ClimbDown : ClimbRight;
                    break;
                case D::North:
                    back = east ? glm::vec3(-1, 0, 0) : glm::vec3(0, -1, 0);
                    trigger = east ? ClimbRight : ClimbUp;
                    break;
                case D::West:
                    back = east ? glm::vec3(0, -1, 0) : glm::vec3(1, 0, 0);
                    trigger = east ? ClimbUp : ClimbLeft;
                    break;
                case D::South:
                    back = east ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
                    trigger = east ? ClimbLeft : ClimbDown;
                    break;
                default:
                    throw engine::ArgumentOutOfRange("MoveDirection");
            }
            SetArmature(&back, kIdentity);
            Fire(trigger);
            return;
        }
    }
    // The faces handled above all return, so just an orientation outside those three gets here.
    throw engine::ArgumentOutOfRange("EntityOrientation");
}

void PlayerAnimationController::WalkOnTop(const MovingContext& aMovingContext) {
    const glm::vec3 behind(0, 0, -1);   // one tile back: the hero already faces the step
    SetArmature(&behind, kIdentity);
    GridEntity* entity = aMovingContext.GridEntity.get();
    Tile* tile = entity ? entity->CurrentTile() : nullptr;
    if (tile) {
        for (const auto& object : tile->GetObjectsOnTile()) {
            if (!object || !object->CompareTag("Enemy")) continue;
            auto* enemy = object->GetComponent<Enemy::IEnemy>();
            auto* enemyGrid = object->GetComponent<GridEntity>();
            // An enemy on another face of the same tile is not met by this step and stays alive.
            if (!enemy || !enemy->IsAlive() || !enemyGrid ||
                enemyGrid->CurrentOrientation() != entity->CurrentOrientation())
                continue;
            enemy->Die();
            Fire(Attack);
            PlayEffect(AudioTag::LanternHit, 0.7f);
            // At most one enemy dies for a step, and the attack takes the place of the walk
            // trigger and the footstep sound.
            return;
        }
    }
    Fire(Move);
    PlayEffect(AudioTag::FootSteps, 0.5f);
}

void PlayerAnimationController::OnMounting(MovingContext aMovingContext) {
    BeginStep();
    TakePoseFor(aMovingContext.EntityOrientation);
    SetArmature(nullptr, kIdentity);
    Fire(StartClimbingUp);
}

void PlayerAnimationController::OnDismounting(MovingContext aMovingContext) {
    BeginStep();
    TakePoseFor(aMovingContext.EntityOrientation);
    // Stepping off a wall turns the hero round, so the body gets half a turn (pi about y) to begin
    // the clip still facing the wall. The next SetArmature or ResetMeshRotation takes it off
    // again.
    SetArmature(nullptr, glm::quat(glm::vec3(0.0f, glm::pi<float>(), 0.0f)));
    Fire(StopClimbingDown);
}

void PlayerAnimationController::OnClimbUp(MovingContext aMovingContext) {
    BeginStep();
    TakePoseFor(aMovingContext.EntityOrientation);
    // Climbing over the edge takes the hero one up and one forward, so the body starts one down
    // and one back.
    const glm::vec3 below(0, -1, -1);
    SetArmature(&below, kIdentity);
    Fire(StopClimbingUp);
}

void PlayerAnimationController::OnClimbDown(MovingContext aMovingContext) {
    BeginStep();
    TakePoseFor(aMovingContext.EntityOrientation);
    // The reverse of OnClimbUp: the hero now faces the wall, and the top he left is one up and one
    // ahead of him.
    const glm::vec3 above(0, 1, 1);
    SetArmature(&above, kIdentity);
    Fire(StartClimbingDown);
}

void PlayerAnimationController::OnDeath() { Fire(Death); }

void PlayerAnimationController::OnFall() {
    // A step may have left the body a tile away from the hero; the fall has to begin where he is.
    if (m_PlayerArmature) m_PlayerArmature->transform().SetLocalPosition(glm::vec3(0.0f));
    Fire(Fall);
}

void PlayerAnimationController::OnTurnLever(bool aLeverOn) { Fire(aLeverOn ? LeverOn : LeverOff); }

void PlayerAnimationController::ResetMeshRotation() {
    if (m_PlayerArmature) m_PlayerArmature->transform().SetLocalRotation(kIdentity);
}

void PlayerAnimationController::CapturePart(PositionWriter& out) const {
    // A position can be captured before Start has filled m_Animator; the animator is then looked
    // up for this call alone, as a const method cannot store it.
    Animator* animator = m_Animator ? m_Animator.get() : GetComponent<Animator>();
    const std::vector<int> states = animator ? animator->CurrentStates() : std::vector<int>{};
    // The count goes first, so that RestorePart knows how many of the numbers that follow are its
    // own.
    out.Int(static_cast<std::int32_t>(states.size()));
    for (int s : states) out.Int(s);
}

bool PlayerAnimationController::RestorePart(PositionReader& in) {
    // A negative count is taken as no states.
    m_restoredStates.assign(static_cast<std::size_t>(std::max(0, in.Int())), 0);
    for (int& s : m_restoredStates) s = in.Int();
    return true;
}

void PlayerAnimationController::FinishRestore() {
    if (!m_Animator) m_Animator = GetComponent<Animator>();
    if (m_Animator) {
        m_Animator->StandInStates(m_restoredStates);
        m_Animator->SetSpeed(1.0f);
    }
    const glm::vec3 rest(0.0f);
    SetArmature(&rest, kIdentity);
    StopCoroutine(m_poseRoutine);
    m_poseRoutine = {};
    // The face comes from the grid entity and not from the captured data, so the entity must
    // already be back in its place when this runs.
    auto* grid = GetComponentInParent<GridEntity>();
    const bool onWall = grid && grid->CurrentOrientation() != EntityOrientation::OnTile;
    if (m_ClimbingArms) m_ClimbingArms->SetActive(onWall);
    ShowShadow(!onWall);
    const engine::Transform* hero = transform().parent();
    // The world offset and the local position below describe the same pose and must be set
    // together: the next TakePoseFor compares against m_poseOffset to decide whether to ease.
    m_poseOffset = onWall && hero ? hero->rotation() * m_WallOffset : glm::vec3(0.0f);
    transform().SetLocalPosition(onWall ? m_WallOffset : glm::vec3(0.0f));
    transform().SetLocalRotation(kIdentity);
}
