#include "game/grid/Tile.h"

#include "engine/render/MeshRenderer.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/player/PlayerController.h"

#include <algorithm>

using Quenvale::Events::EventDispatcher;
using Quenvale::Events::PlayerMovedEvent;

bool Tile::IsDirectionValid(EntityOrientation orientation, InputDirections direction) const {
    auto lists = [direction](const std::vector<InputDirections>& list) {
        return std::find(list.begin(), list.end(), direction) != list.end();
    };
    switch (orientation) {
        case EntityOrientation::SouthOfTile: return m_backEnabled && lists(m_backDirections);
        case EntityOrientation::EastOfTile: return m_rightEnabled && lists(m_rightDirections);
        case EntityOrientation::OnTile: return m_topEnabled && lists(m_topDirections);
    }
    return false;
}

void Tile::AddObject(engine::GameObject* obj) { m_objectsOnTile.emplace_back(obj); }

void Tile::RemoveObject(engine::GameObject* obj) {
    auto it = std::find(m_objectsOnTile.begin(), m_objectsOnTile.end(), engine::Ref<engine::GameObject>(obj));
    if (it != m_objectsOnTile.end()) m_objectsOnTile.erase(it);
}

void Tile::Awake() {
    Board::Current().PlaceTile(*this);
    for (auto* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        m_meshRenderers.emplace_back(renderer);
}

// Only the ending tile answers a move, so only it listens: a level's other tiles cost a move
// nothing, however many there are. A call that would wait on the bus is still made, since
// every waiting operation takes its turn in the bus's queue and the turns after it wait too.
void Tile::OnEnable() {
    if (!m_isEndingTile && EventDispatcher::IsIdle()) return;
    EventDispatcher::AddListener<PlayerMovedEvent>(EventDispatcher::Action<PlayerMovedEvent>::Bind<&Tile::OnPlayerMoved>(this));
    m_listening = true;
}

void Tile::OnDisable() {
    if (!m_listening && EventDispatcher::IsIdle()) return;
    EventDispatcher::RemoveListener<PlayerMovedEvent>(
        EventDispatcher::Action<PlayerMovedEvent>::Bind<&Tile::OnPlayerMoved>(this));
    m_listening = false;
}

void Tile::OnPlayerMoved(PlayerMovedEvent) {
    if (!m_isEndingTile) return;
    Invoke([this] { CheckForPlayer(); }, 0.1f);
}

engine::GameObject* Tile::HeroOnTile() const {
    auto hero = std::find_if(m_objectsOnTile.begin(), m_objectsOnTile.end(),
                             [](const auto& o) { return o && o->CompareTag("Player"); });
    return hero == m_objectsOnTile.end() ? nullptr : hero->get();
}

bool Tile::LitFor(const engine::GameObject& hero) const {
    if (!m_needsLantern) return true;
    const auto* controller = hero.GetComponent<PlayerController>();
    return controller && controller->HasSoulLantern();
}

void Tile::CheckForPlayer() {
    engine::GameObject* hero = HeroOnTile();
    if (!hero || m_hasSentEndOfLevelEvent) return;
    if (!LitFor(*hero)) {
        EventDispatcher::Dispatch(Quenvale::Events::DisplayMessageEvent(
            this, "Too dark to go on. The way out needs the lantern's light.", 3.0f));
        return;
    }
    EventDispatcher::Dispatch(Quenvale::Events::EndOfLevelEvent(this));
    m_hasSentEndOfLevelEvent = true;
}

const char* Tile::BusyReason() const {
    if (m_hasSentEndOfLevelEvent) return nullptr;
    const engine::GameObject* hero = HeroOnTile();
    return hero && LitFor(*hero) ? "the level is ending" : nullptr;
}
