/*
 * Answers which directions a cell's faces allow, tracks the objects standing on it, and ends the
 * level when the hero is found on an ending tile. A PlayerMovedEvent queues a delayed check, which
 * passes through CheckComesDue to CheckForPlayer; that looks for the hero among the tile's
 * objects, tests for the lantern and announces the end while the sent flag is clear. Pending
 * checks are saved as time left and started again as coroutines on a restore. Objects, checks and
 * collected renderers share one aside made on first write, so readers must cope with its absence.
 */
#include "game/grid/Tile.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/player/PlayerController.h"

#include <algorithm>

using Quenvale::Events::EventDispatcher;
using Quenvale::Events::PlayerMovedEvent;

// Walks the grid's own order of directions, so the list comes out in that order whatever order
// SetOf was given. A set of 5 (bits 0 and 2) yields the directions whose values are 0 and 2.
std::vector<InputDirections> Tile::ListOf(DirectionSet set) {
    std::vector<InputDirections> list;
    for (InputDirections d : GridGeometry::allDirections)
        if (set & (1u << static_cast<int>(d))) list.push_back(d);
    return list;
}

// Duplicates fold into one bit, and an empty list gives 0, a face open in no direction.
Tile::DirectionSet Tile::SetOf(const std::vector<InputDirections>& list) {
    DirectionSet set = 0;
    for (InputDirections d : list) set |= static_cast<DirectionSet>(1u << static_cast<int>(d));
    return set;
}

void Tile::SetFlags(bool isStartingTile, bool isEndingTile, bool isCrackedTile) {
    m_isStartingTile = isStartingTile;
    m_isEndingTile = isEndingTile;
    m_IsCrackedTile = isCrackedTile;
}

void Tile::SetFaces(const TileFaces& faces) {
    m_topEnabled = faces.topEnabled;
    m_rightEnabled = faces.rightEnabled;
    m_backEnabled = faces.backEnabled;
    m_topDirections = SetOf(faces.topDirections);
    m_rightDirections = SetOf(faces.rightDirections);
    m_backDirections = SetOf(faces.backDirections);
}

bool Tile::IsDirectionValid(EntityOrientation orientation, InputDirections direction) const {
    // The range test comes before the shift in the lambda, because shifting by a negative count is
    // undefined.
    const int d = static_cast<int>(direction);
    if (d < 0 || d > 3) return false;
    auto lists = [d](DirectionSet set) { return (set & (1u << d)) != 0; };
    switch (orientation) {
        case EntityOrientation::SouthOfTile: return m_backEnabled && lists(m_backDirections);
        case EntityOrientation::EastOfTile: return m_rightEnabled && lists(m_rightDirections);
        case EntityOrientation::OnTile: return m_topEnabled && lists(m_topDirections);
    }
    return false;
}

Tile::Aside& Tile::aside() {
    // Makes the aside on first use, so call this to write; a read through it would allocate for a
    // plain tile.
    if (!m_aside) m_aside = std::make_unique<Aside>();
    return *m_aside;
}

const std::vector<engine::Ref<engine::GameObject>>& Tile::GetObjectsOnTile() const {
    // One empty list shared by the tiles that have no aside, so that asking does not create one
    // and the returned reference stays valid.
    static const std::vector<engine::Ref<engine::GameObject>> none;
    return m_aside ? m_aside->objectsOnTile : none;
}

void Tile::AddObject(engine::GameObject* obj) { aside().objectsOnTile.emplace_back(obj); }

void Tile::RemoveObject(engine::GameObject* obj) {
    if (!m_aside) return;
    auto& objects = m_aside->objectsOnTile;
    // An object added twice stays listed once after one removal; the others keep their order of
    // arrival.
    auto it = std::find(objects.begin(), objects.end(), engine::Ref<engine::GameObject>(obj));
    if (it != objects.end()) objects.erase(it);
}

std::vector<engine::Ref<engine::MeshRenderer>> Tile::MeshRenderers() const {
    // With the flag set nothing was stored, so the renderer is looked up on the tile again at each
    // call.
    if (m_ownRenderer) return {engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>())};
    return m_aside ? m_aside->meshRenderers : std::vector<engine::Ref<engine::MeshRenderer>>{};
}

void Tile::Awake() {
    Board::Current().PlaceTile(*this);
    const auto renderers = gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
    // Most tiles have one renderer, on the tile itself: that needs no list.
    if (renderers.size() == 1 && &renderers.front()->gameObject() == &gameObject()) {
        m_ownRenderer = true;
        return;
    }
    // Reached also with a single renderer that sits on a child object, since the lookup by flag
    // would not find it on the tile itself.
    for (auto* renderer : renderers) aside().meshRenderers.emplace_back(renderer);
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
    // Goes by m_listening and not by the ending flag, so a tile that subscribed while the bus was
    // busy also unsubscribes.
    if (!m_listening && EventDispatcher::IsIdle()) return;
    EventDispatcher::RemoveListener<PlayerMovedEvent>(
        EventDispatcher::Action<PlayerMovedEvent>::Bind<&Tile::OnPlayerMoved>(this));
    m_listening = false;
}

namespace {
constexpr float kCheckDelay = 0.1f;
double Now() { return engine::Engine::Current().time().time; }
}  // namespace

void Tile::OnPlayerMoved(PlayerMovedEvent) {
    // A plain tile can be subscribed too, if it was enabled while the bus was not idle, so the
    // flag is tested again here.
    if (!m_isEndingTile) return;
    // A move at time 12.0 is due at about 12.1. The due time is kept beside the routine because
    // CapturePart needs it to work out the time left.
    const double due = Now() + kCheckDelay;   // as the routine reckons it
    aside().pendingChecks.push_back({due, Invoke([this] { CheckComesDue(); }, kCheckDelay)});
}

// A check put back with a position: due at the same time after it as it was after the capture.
engine::Routine Tile::CheckAt(double due) {
    co_await engine::WaitUntil{[due] { return Now() >= due; }};
    CheckComesDue();
}

void Tile::CheckComesDue() {
    // Each check waits the same delay, so they come due in the order they were added and the front
    // entry is the one now running.
    if (m_aside && !m_aside->pendingChecks.empty()) m_aside->pendingChecks.erase(m_aside->pendingChecks.begin());
    CheckForPlayer();
}

void Tile::CapturePart(PositionWriter& out) const {
    out.Bool(m_hasSentEndOfLevelEvent);
    PositionWriter aside = out.Aside();
    const std::vector<PendingCheck> none;
    const std::vector<PendingCheck>& checks = m_aside ? m_aside->pendingChecks : none;
    aside.Int(static_cast<std::int32_t>(checks.size()));
    // Written as time left, since the clock may read differently at the restore: a check due at
    // 12.10 and captured at 12.04 stores 0.06. RestorePart must read the flag, the count and the
    // times in this same order.
    for (const PendingCheck& check : checks) aside.Double(check.due - Now());
}

bool Tile::RestorePart(PositionReader& in) {
    m_hasSentEndOfLevelEvent = in.Bool();
    if (m_aside) {
        // A check from before the restore would otherwise still fire, and would take a restored
        // entry off the front of the list.
        for (const PendingCheck& check : m_aside->pendingChecks) StopCoroutine(check.routine);
        m_aside->pendingChecks.clear();
    }
    PositionReader& aside = in.Aside();
    const std::int32_t checks = aside.Int();
    for (std::int32_t i = 0; i < checks && !aside.failed(); ++i) {
        // Counts the stored time from the present clock: 0.06 left, restored at 30.0, comes due at
        // 30.06.
        const double due = Now() + aside.Double();
        this->aside().pendingChecks.push_back({due, StartCoroutine(CheckAt(due))});
    }
    return true;
}

engine::GameObject* Tile::HeroOnTile() const {
    const auto& objects = GetObjectsOnTile();
    // The reference is tested before its tag is read, because an entry may be empty.
    auto hero = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o && o->CompareTag("Player"); });
    return hero == objects.end() ? nullptr : hero->get();
}

bool Tile::LitFor(const engine::GameObject& hero) const {
    if (!m_needsLantern) return true;
    // On a dark tile a hero without a PlayerController counts as having no lantern.
    const auto* controller = hero.GetComponent<PlayerController>();
    return controller && controller->HasSoulLantern();
}

void Tile::CheckForPlayer() {
    engine::GameObject* hero = HeroOnTile();
    if (!hero || m_hasSentEndOfLevelEvent) return;
    // The sent flag stays clear on this path, so a check after a later move shows the message
    // again or, with the lantern, ends the level.
    if (!LitFor(*hero)) {
        EventDispatcher::Dispatch(Quenvale::Events::DisplayMessageEvent(
            this, "Too dark to go on. The way out needs the lantern's light.", 3.0f));
        return;
    }
    EventDispatcher::Dispatch(Quenvale::Events::EndOfLevelEvent(this));
    // Set before LevelEnded is raised, so its listeners find HasEndedLevel() true and the tile no
    // longer busy.
    m_hasSentEndOfLevelEvent = true;
    Board::Current().LevelEnded.Raise();
}

const char* Tile::BusyReason() const {
    if (m_hasSentEndOfLevelEvent) return nullptr;
    const engine::GameObject* hero = HeroOnTile();
    // A hero in the dark without the lantern does not make the tile busy, as no end of level is
    // coming from him.
    return hero && LitFor(*hero) ? "the level is ending" : nullptr;
}
