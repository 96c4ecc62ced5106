#include "game/enemies/SoulEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"

using namespace Quenvale::Events;
using engine::Animator;

const std::int32_t SoulEnemy::Death = Animator::StringToHash("Death");
const std::int32_t SoulEnemy::Attack = Animator::StringToHash("Attack");

namespace {
using MovedHandler = EventDispatcher::Action<PlayerMovedEvent>;

void PlayEffect(AudioTag tag, engine::Ref<engine::Transform> at) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(tag, std::move(at), 1.0f);
}
}  // namespace

void SoulEnemy::Awake() {
    m_entity = GetComponent<GridEntity>();
    m_animator = GetComponent<Animator>();
}

void SoulEnemy::Start() {
    if (m_animator) m_restStates = m_animator->CurrentStates();
    // On the floor under the watched spot; the range is authored per soul, after the template.
    if (m_gazeMarker) m_gazeMarker->transform().SetPosition(WatchedSpot() - glm::vec3(0.0f, m_rayYOffset, 0.0f));
}

void SoulEnemy::OnEnable() {
    EventDispatcher::AddListener<PlayerMovedEvent>(MovedHandler::Bind<&SoulEnemy::OnPlayerMoved>(this));
}

void SoulEnemy::OnDisable() {
    EventDispatcher::RemoveListener<PlayerMovedEvent>(MovedHandler::Bind<&SoulEnemy::OnPlayerMoved>(this));
}

void SoulEnemy::OnDestroy() { StopAllCoroutines(); }

void SoulEnemy::OnPlayerMoved(const PlayerMovedEvent&) {
    if (!m_isDead) StartCoroutine(DoTurn());
}

engine::Routine SoulEnemy::DoTurn() {
    EventDispatcher::Dispatch(BeginTurnEvent(this));
    m_isOnTile = false;
    m_isInFront = false;
    co_await IsPlayerInFront();
    // Otherwise the attack ends the turn.
    if (!m_isOnTile && !m_isInFront) EventDispatcher::Dispatch(EndTurnEvent(this));
}

glm::vec3 SoulEnemy::WatchedSpot() const {
    const engine::Transform& t = transform();
    return t.position() + glm::vec3(0.0f, m_rayYOffset, 0.0f) - m_detectionRange * t.right();
}

bool SoulEnemy::IsHeroOnMyFace(const engine::GameObject& obj) const {
    if (!obj.CompareTag("Player") || !m_entity) return false;
    auto* grid = obj.GetComponent<GridEntity>();
    return grid && grid->CurrentOrientation() == m_entity->CurrentOrientation();
}

engine::Routine SoulEnemy::IsPlayerInFront() {
    co_await engine::NextFrame{};
    // Only that one spot is watched, on every layer.
    for (engine::Collider* shape : engine::Physics::OverlapSphere(WatchedSpot(), kSpotRadius)) {
        if (!shape || !IsHeroOnMyFace(shape->gameObject())) continue;
        if (m_animator) m_animator->SetTrigger(Attack);
        PlayEffect(AudioTag::SoulAttack, &transform());
        m_isInFront = true;
        co_return;
    }
    m_isInFront = false;
}

engine::Routine SoulEnemy::IsPlayerOnTile() {
    Tile* tile = m_entity ? m_entity->CurrentTile() : nullptr;
    if (!tile) co_return;
    co_await engine::NextFrame{};
    m_isOnTile = false;
    if (!m_entity || !m_entity->CurrentTile()) co_return;
    for (const auto& object : m_entity->CurrentTile()->GetObjectsOnTile()) {
        if (!object || !IsHeroOnMyFace(*object)) continue;
        EventDispatcher::Dispatch(EndTurnEvent(this));
        Die();
        m_isOnTile = true;
        co_return;
    }
}

engine::Task SoulEnemy::AttackPlayer() {
    // The sender is kept as a reference: it still matches the open turn if the soul enemy is
    // destroyed during the wait, and nothing of the soul enemy is touched after it.
    engine::Ref<SoulEnemy> self(this);
    const std::uint64_t putBack = Board::Current().PositionsPutBack();
    if (engine::GameObject* hero = engine::FindWithTag("Player")) Board::Current().KillAsked.Raise(hero, false);
    co_await engine::RealSeconds{1.0f};
    if (Board::Current().PositionsPutBack() != putBack) co_return;   // a position from before the attack is back
    EventDispatcher::Dispatch(EndTurnEvent(engine::Ref<engine::Object>(self)));
}

bool SoulEnemy::RestorePart(PositionReader&) {
    if (m_isDead) return false;
    StopAllCoroutines();
    m_isOnTile = false;
    m_isInFront = false;
    // Standing as it stood at the start: an attack it began would strike again from its event.
    if (m_animator) m_animator->StandInStates(m_restStates);
    return true;
}

void SoulEnemy::Die() {
    if (m_isDead) return;
    m_isDead = true;
    if (m_gazeMarker) m_gazeMarker->SetActive(false);
    PlayDeathAnimation();
    engine::Destroy(&gameObject(), 2.0f);
}

void SoulEnemy::PlayDeathAnimation() {
    if (m_animator) m_animator->SetTrigger(Death);
    DeathSound(&transform());
}

engine::Task SoulEnemy::DeathSound(engine::Ref<engine::Transform> where) {
    co_await engine::RealSeconds{0.5f};
    PlayEffect(AudioTag::SoulDeath, where);
}
