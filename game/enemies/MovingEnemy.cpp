/*
 * Runs a demon's answer to each hero move and shows its steps. PlayerMoved opens a turn and takes
 * one of three paths: a hero on the same tile is settled at once, an unaware demon starts
 * DetectPlayer, and a following one walks the oldest queued step and then tries to attack.
 * Whichever path runs has to close the turn, except an attack, which leaves it open.
 * m_isFollowingPlayer decides both the path and who dies when the two meet, and m_isDead shuts the
 * demon out of further turns.
 */
#include "game/enemies/MovingEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"

#include <algorithm>
#include <cmath>

using namespace Quenvale::Events;
using engine::Animator;
using D = InputDirections;
using O = EntityOrientation;

const std::int32_t MovingEnemy::Death = Animator::StringToHash("death");
const std::int32_t MovingEnemy::Attack = Animator::StringToHash("attack");
const std::int32_t MovingEnemy::IsChasing = Animator::StringToHash("isChasing");
const std::int32_t MovingEnemy::Walk = Animator::StringToHash("walk");
const std::int32_t MovingEnemy::IsClimbing = Animator::StringToHash("isClimbing");

namespace {
using MovedHandler = EventDispatcher::Action<PlayerMovedEvent>;

void PlayEffect(AudioTag tag, engine::Transform& at) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(tag, &at, 1.0f);
}

// obj stands on the grid on that face.
bool OnFace(const engine::GameObject& obj, O face) {
    auto* grid = obj.GetComponent<GridEntity>();
    return grid && grid->CurrentOrientation() == face;
}
}  // namespace

void MovingEnemy::Awake() {
    m_gridEntity = GetComponent<GridEntity>();
    m_animator = GetComponentInChildren<Animator>();
}

void MovingEnemy::OnEnable() {
    EventDispatcher::AddListener<PlayerMovedEvent>(MovedHandler::Bind<&MovingEnemy::PlayerMoved>(this));
}

// The turn is ended here as well, so a demon disabled in the middle of its step or look does not
// leave input waiting. Listeners can therefore get an end with no turn open.
void MovingEnemy::OnDisable() {
    EventDispatcher::RemoveListener<PlayerMovedEvent>(MovedHandler::Bind<&MovingEnemy::PlayerMoved>(this));
    EndTurn();
}

void MovingEnemy::Start() {
    // Taken before the tile check below, which may already trigger an animation; RestorePart
    // returns the animator to these states.
    if (m_animator) m_restStates = m_animator->CurrentStates();
    m_player = engine::FindWithTag("Player");
    IsPlayerOnTile();
}

void MovingEnemy::BeginTurn() { EventDispatcher::Dispatch(BeginTurnEvent(this)); }
void MovingEnemy::EndTurn() { EventDispatcher::Dispatch(EndTurnEvent(this)); }

void MovingEnemy::PlayerMoved(const PlayerMovedEvent& evt) {
    if (m_isDead) return;
    BeginTurn();
    // No EndTurn here: Die has already ended the turn, and an attack keeps it open.
    if (IsPlayerOnTile()) return;
    if (!m_isFollowingPlayer) {
        // The look finishes after this method returns, so DetectPlayer ends the turn itself.
        StartCoroutine(DetectPlayer());
        return;
    }
    // The new direction joins the back while the demon walks the front, so it stays on the hero's
    // path. With two steps queued at detection, this makes three, and two remain after the walk.
    m_moveQueue.push_back(evt.Direction());
    MoveTowardsPlayer();
    // Attacking keeps the turn open: the hero's death restarts the level.
    if (!IsPlayerOnTile() && !AttackPlayer()) EndTurn();
}

void MovingEnemy::MoveTowardsPlayer() {
    if (m_moveQueue.empty()) {
        engine::Log::Error("No directions to move in queue");
        EndTurn();
        return;
    }
    // The step leaves the queue only once the walk has succeeded.
    if (m_gridEntity && m_gridEntity->WalkInDirection(m_moveQueue.front())) {
        m_moveQueue.pop_front();
        return;
    }
    engine::Log::Warning("Stopped following player");
    // The remaining directions assume the step that just failed, so the whole trail is dropped and
    // the demon has to see the hero again before it follows.
    m_isFollowingPlayer = false;
    m_moveQueue.clear();
    if (m_animator) m_animator->SetBool(IsChasing, false);
}

std::optional<engine::RaycastHit> MovingEnemy::LookAhead(float rangeInTiles) const {
    const engine::Transform& t = transform();
    const glm::vec3 origin = t.position() + glm::vec3(0.0f, m_detectionHeight, 0.0f);
    // The range is given in tiles and the cast wants world length, hence the factor tileSize. The
    // mask limits hits to the hero's layer.
    auto hit = engine::Physics::SphereCast(origin, m_detectionRadius, t.forward(), Tile::tileSize * rangeInTiles,
                                           engine::LayerMask::GetMask("Player"));
    if (!hit || !hit->collider || !m_gridEntity) return std::nullopt;
    // A hit without a grid entity counts as none; one on another face is not the demon's business.
    if (!OnFace(hit->collider->gameObject(), m_gridEntity->CurrentOrientation())) return std::nullopt;
    return hit;
}

engine::Routine MovingEnemy::DetectPlayer() {
    // The hero's collision shape reaches its new place with the next fixed step.
    co_await engine::NextFixedStep{};
    if (auto hit = LookAhead(m_detectionRange)) {
        // A hit proves m_gridEntity is set, since LookAhead returns none without it.
        const InputDirections d = m_gridEntity->GetForwardDirection();
        const int n = static_cast<int>(std::ceil(hit->distance));
        // Queues one step for each tile begun, all straight ahead. If tileSize were 1, a hit at
        // distance 1.4 would give n = 2 and two steps.
        for (int i = 0; static_cast<float>(i) < static_cast<float>(n) / Tile::tileSize; ++i) m_moveQueue.push_back(d);
        m_isFollowingPlayer = true;
        engine::Log::Info("{} started following player", name());
        PlayEffect(AudioTag::DemonAwake, transform());
        if (m_animator) m_animator->SetBool(IsChasing, true);
        m_player = &hit->collider->gameObject();
    }
    // A hero first seen within attack range is attacked in this same turn. One seen farther off
    // only fills the queue, and the demon takes its first step on the next hero move.
    if (!m_isFollowingPlayer || !AttackPlayer()) EndTurn();
}

// True means the attack has begun, not that the hero is dead: KillPlayer is not awaited, and the
// kill comes about a second later.
bool MovingEnemy::AttackPlayer() {
    if (!LookAhead(m_attackRange)) return false;
    KillPlayer();
    return true;
}

bool MovingEnemy::IsPlayerOnTile() {
    if (m_isDead || !m_gridEntity) return false;
    Tile* tile = m_gridEntity->CurrentTile();
    if (!tile) return false;
    const O face = m_gridEntity->CurrentOrientation();
    for (const auto& object : tile->GetObjectsOnTile()) {
        // The face is compared too, because a tile can hold objects on different faces and a hero
        // on another face is not met.
        if (!object || !object->CompareTag("Player") || !OnFace(*object, face)) continue;
        if (m_isFollowingPlayer) KillPlayer();
        else Die();   // the hero stepped on a demon that had not seen him
        // Leaves at the first match, so one check starts at most one attack or death.
        return true;
    }
    return false;
}

engine::Task MovingEnemy::KillPlayer() {
    // Real time: a hurried game (time scale 2) does not shorten the attack. The demon may be
    // gone by the time a wait ends; a destroyed demon finishes no attack.
    engine::Ref<MovingEnemy> self(this);
    // So may a position from before the attack, put back meanwhile.
    const std::uint64_t putBack = Board::Current().PositionsPutBack();
    // Must be asked after every wait and before any member is touched, as the demon may no longer
    // exist. KillPlayer is not started with StartCoroutine, so it relies on this check to notice a
    // position put back.
    auto over = [&] { return !self || Board::Current().PositionsPutBack() != putBack; };
    if (m_animator) m_animator->SetTrigger(Attack);
    co_await engine::RealSeconds{0.7f};
    if (over()) co_return;
    PlayEffect(AudioTag::DemonAttack, transform());
    co_await engine::RealSeconds{0.3f};
    if (over()) co_return;
    // Reached 0.7 + 0.3 = 1 second after the trigger; the kill is raised as a request on the board
    // rather than carried out here.
    if (m_player) Board::Current().KillAsked.Raise(m_player.get(), false);
}

void MovingEnemy::Die() {
    if (m_isDead) return;
    engine::Log::Info("{} killed", name());
    // Set before the turn ends, so anything that EndTurn sets off already finds the demon dead,
    // and a second Die returns at once.
    m_isDead = true;
    if (m_animator) m_animator->SetTrigger(Death);
    PlayEffect(AudioTag::DemonDeath, transform());
    engine::Destroy(&gameObject(), 1.0f);
    EndTurn();
}

// Shows the death only: the demon stays alive to IsAlive and its turn is untouched.
void MovingEnemy::PlayDeathAnimation() {
    if (m_animator) m_animator->SetTrigger(Death);
}

// ------------------------------------------------------------------ step presentation

namespace {
// Where the model stood before a walk, in its parent's space.
glm::vec3 TranslateOffset(O orientation, D direction) {
    // On a side face the offset depends on the direction and points back to where the step began.
    // East on the east face gives (0, 1, 0): the model starts one unit up and slides down.
    switch (orientation) {
        case O::OnTile:
            return {0, 0, -1};   // one tile behind, whatever the direction: the demon faces it
        case O::EastOfTile:
            switch (direction) {
                case D::East: return {0, 1, 0};
                case D::North: return {-1, 0, 0};
                case D::West: return {0, -1, 0};
                case D::South: return {1, 0, 0};
            }
            break;
        case O::SouthOfTile:
            switch (direction) {
                case D::East: return {-1, 0, 0};
                case D::North: return {0, -1, 0};
                case D::West: return {1, 0, 0};
                case D::South: return {0, 1, 0};
            }
            break;
        default:
            throw engine::ArgumentOutOfRange("EntityOrientation");
    }
    // Reached on a side face when the direction is none of the four.
    throw engine::ArgumentOutOfRange("MoveDirection");
}
}  // namespace

void MovingEnemy::PresentStep(bool climbing, float yaw, const glm::vec3* startOffset) {
    if (m_animator) {
        m_animator->SetBool(IsClimbing, climbing);
        m_animator->SetTrigger(Walk);
    }
    if (!m_armature) return;
    m_armature->transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    // Mounting and dismounting pass no offset: the model only turns and no slide starts.
    if (!startOffset) return;
    if (m_slide) StopCoroutine(m_slide);   // a new step eases on from where the model is
    m_slide = StartCoroutine(MoveMeshIntoPlace(*startOffset));
}

void MovingEnemy::OnTranslate(MovingContext aMovingContext) {
    const glm::vec3 offset = TranslateOffset(aMovingContext.EntityOrientation, aMovingContext.MoveDirection);
    PresentStep(aMovingContext.EntityOrientation != O::OnTile, 90.0f, &offset);
}

void MovingEnemy::OnMounting(MovingContext) { PresentStep(true, 90.0f, nullptr); }
// 270 is half a turn from the 90 used by the other steps, so the model faces the opposite way.
void MovingEnemy::OnDismounting(MovingContext) { PresentStep(false, 270.0f, nullptr); }

void MovingEnemy::OnClimbUp(MovingContext) {
    const glm::vec3 below(0, -1, -1);
    PresentStep(false, 90.0f, &below);
}

void MovingEnemy::OnClimbDown(MovingContext) {
    const glm::vec3 above(0, 1, 1);
    PresentStep(true, 90.0f, &above);
}

engine::Routine MovingEnemy::MoveMeshIntoPlace(glm::vec3 startPosition) {
    engine::Transform& armature = m_armature->transform();
    // Added to the present position rather than set, so what is left of an interrupted slide
    // carries over into the new one.
    armature.SetLocalPosition(armature.localPosition() + startPosition);
    float elapsed = 0.0f;
    while (elapsed < m_moveDuration) {
        // Eases from where the model is each frame, not from the start offset.
        const float t = std::clamp(elapsed / m_moveDuration, 0.0f, 1.0f);
        const float s = t * t * (3.0f - 2.0f * t);
        // Shrinks the remaining offset by the eased share s. Halfway, at 0.15 of 0.3 s, t and s
        // are both 0.5 and half of what is left goes.
        armature.SetLocalPosition(armature.localPosition() * (1.0f - s));
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // The repeated shrinking need not reach exactly zero, so the end position is set outright.
    armature.SetLocalPosition(glm::vec3(0.0f));
    // Cleared so that the next PresentStep does not stop a slide that has already ended.
    m_slide = {};
}

// ------------------------------------------------------------------ positions

const char* MovingEnemy::BusyReason() const { return m_isDead ? "a killed demon is still there" : nullptr; }

// Written as flag, count, then directions from front to back; RestorePart has to read them in
// exactly this order.
void MovingEnemy::CapturePart(PositionWriter& out) const {
    out.Bool(m_isFollowingPlayer);
    out.Int(static_cast<std::int32_t>(m_moveQueue.size()));
    for (InputDirections d : m_moveQueue) out.Int(static_cast<std::int32_t>(d));
}

bool MovingEnemy::RestorePart(PositionReader& in) {
    if (m_isDead) return false;
    // Ends a pending look and a running slide, which would otherwise go on changing the restored
    // state. The slide's handle is then stale and is cleared too.
    StopAllCoroutines();
    m_slide = {};
    if (m_animator) m_animator->StandInStates(m_restStates);
    m_isFollowingPlayer = in.Bool();
    m_moveQueue.clear();
    // A zero or negative count leaves the queue empty, and a count beyond the stored data stops
    // once the reader reports failure.
    for (std::int32_t n = in.Int(); n > 0 && !in.failed(); --n) m_moveQueue.push_back(static_cast<InputDirections>(in.Int()));
    if (m_animator) {
        // Set after the animator is back in its rest states, so the chase flag matches the
        // restored one.
        m_animator->SetBool(IsChasing, m_isFollowingPlayer);
        m_animator->SetBool(IsClimbing, false);
    }
    // A slide stopped halfway would leave the model beside its tile.
    if (m_armature) m_armature->transform().SetLocalPosition(glm::vec3(0.0f));
    // KillPlayer raises the kill only for a set m_player, so a following demon looks the hero up
    // again.
    if (m_isFollowingPlayer) m_player = engine::FindWithTag("Player");
    return true;
}
