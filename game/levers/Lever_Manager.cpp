#include "game/levers/Lever_Manager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/Tile.h"
#include "game/level/MovingPlatform.h"

#include <algorithm>

using namespace Quenvale::Events;

const std::int32_t Lever_Manager::On = engine::Animator::StringToHash("on");

void Lever_Manager::Start() {
    FindPlayer();
    FindTile();
    m_leverTurned = false;
}

void Lever_Manager::FindPlayer() {
    engine::GameObject* player = engine::FindWithTag("Player");
    if (!player) {
        engine::Log::Error("Did not find a player");
        return;
    }
}

void Lever_Manager::FindTile() {
    const Board::Sighting below = Board::Current().Below(transform().position());
    if (below.what == Board::Sighting::Nothing) {
        engine::Log::Error("Lever did not find anything under itself");
        return;
    }
    m_HostTile = below.tile;
    if (!m_HostTile) engine::Log::Error("Lever did not find a tile under itself");
}

bool Lever_Manager::HeroOnTile() const {
    if (!m_HostTile) return false;
    const auto& objects = m_HostTile->GetObjectsOnTile();
    return std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o && o->CompareTag("Player"); });
}

bool Lever_Manager::turnLever() {
    if (HeroOnTile()) {
        Activate();
        return true;
    }
    if (canSendDevilCompanionTo) {
        Board::Current().FiendAsked.Raise(this);
        return true;
    }
    return false;
}

void Lever_Manager::Activate() {
    if (m_transitioning) return;
    m_transitioning = true;
    Switch();
}

engine::Task Lever_Manager::Switch() {
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    PlayGameEffect(AudioTag::LeverPull, transform(), 1.0f);
    m_leverTurned = !m_leverTurned;
    if (m_animator) m_animator->SetBool(On, m_leverTurned);
    if (HeroOnTile()) Board::Current().HandPull.Raise(&gameObject(), m_leverTurned);

    const engine::Ref<Lever_Manager> self(this);
    const std::uint64_t putBack = Board::Current().PositionsPutBack();
    co_await engine::RealSeconds{0.5f};
    // Destroyed meanwhile (its scene unloaded): the turn controller it would answer is gone too.
    // A position from before the pull put back: its turn went with it.
    if (!self || Board::Current().PositionsPutBack() != putBack) co_return;
    for (const auto& platform : m_movingPlatforms)
        if (platform) platform->Move();
    m_transitioning = false;
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
}

// Whether the fiend may be sent is kept as the hero's last search left it: a level opens with
// no search made yet, so a lever in reach is sent to only after the hero's first move.
void Lever_Manager::CapturePart(PositionWriter& out) const {
    out.Bool(m_leverTurned);
    out.Bool(canSendDevilCompanionTo);
}

bool Lever_Manager::RestorePart(PositionReader& in) {
    m_leverTurned = in.Bool();
    canSendDevilCompanionTo = in.Bool();
    m_transitioning = false;
    if (m_animator) m_animator->SetBool(On, m_leverTurned);
    return true;
}
