/*
 * Keeps a stack of settled positions for the level being played and steps back through it on
 * request. Board events only set flags and count moves; recording and restoring happen in Look,
 * which first notices a changed scene, then carries out a pending restore, then serves an undo
 * request, and only then records. An undo goes back in place when it can. Otherwise the level is
 * loaded again and the target waits in m_pendingRestore for a look at the fresh scene.
 */
#include "game/board/UndoHistory.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/input/Touchscreen.h"
#include "game/board/Board.h"
#include "game/levels/SceneLoader.h"
#include "game/player/PlayerController.h"

#include <mutex>

namespace {
struct UndoLook {};

bool HeroDead() {
    engine::GameObject* hero = engine::FindWithTag("Player");
    auto* controller = hero ? hero->GetComponent<PlayerController>() : nullptr;
    return controller && controller->IsKilled();
}
}  // namespace

UndoHistory::UndoHistory(engine::Engine& engine) : m_engine(engine) {
    engine::PlayerLoopSystem look;
    look.type = engine::TypeId::Of<UndoLook>();
    look.updateDelegate = engine::Delegate<void()>::Bind<&UndoHistory::Look>(this);
    engine.AddSystem(engine::TypeId::Of<engine::PlayerLoop::LateUpdate>(), std::move(look));
    Board& board = engine.GetService<Board>();
    board.AllTurnsEnded.Add(engine::Delegate<void()>::Bind<&UndoHistory::OnTurnsEnded>(this));
    board.MoveTaken.Add(engine::Delegate<void()>::Bind<&UndoHistory::OnMoveTaken>(this));
    board.LevelEnded.Add(engine::Delegate<void()>::Bind<&UndoHistory::OnLevelEnded>(this));
}

UndoHistory::~UndoHistory() {
    if (Board* board = m_engine.FindService<Board>()) {
        board->AllTurnsEnded.Remove(engine::Delegate<void()>::Bind<&UndoHistory::OnTurnsEnded>(this));
        board->MoveTaken.Remove(engine::Delegate<void()>::Bind<&UndoHistory::OnMoveTaken>(this));
        board->LevelEnded.Remove(engine::Delegate<void()>::Bind<&UndoHistory::OnLevelEnded>(this));
    }
}

void UndoHistory::Install() {
    static std::once_flag installed;
    std::call_once(installed, [] { engine::Engine::AfterFirstSceneLoad([] { (void)UndoHistory::Of(engine::Engine::Current()); }); });
}

void UndoHistory::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled) return;
    m_history.clear();
    m_moves = 0;
    m_undoRequested = false;
    m_pendingRestore.reset();
}

// Does its work once per scene, so a call ahead of the frame's look costs that look nothing. A
// reload of the same build index keeps the history: 3 to 3 keeps it, 3 to 4 clears it.
void UndoHistory::FollowScene() {
    if (!m_enabled || &m_engine.activeScene() == m_scene) return;
    m_scene = &m_engine.activeScene();
    // Another level, none, or this one after its end: what was played before is no way back.
    if (m_finished || m_engine.activeSceneBuildIndex() != m_buildIndex || !engine::FindWithTag("Player")) {
        m_history.clear();
        m_moves = 0;
        m_pendingRestore.reset();
        m_undoRequested = false;
        m_finished = false;
    }
    m_buildIndex = m_engine.activeSceneBuildIndex();
    // The parts must be listed before play destroys one: a part gone before the listing would be
    // missing from it instead of reading as gone, and stored positions would no longer line up.
    NotePositionParts(m_engine);
    m_dirty = true;
    m_fresh = true;
}

void UndoHistory::Look() {
    if (!m_enabled) return;
    FollowScene();
    if (m_fresh) {   // the scene's first look: its objects have yet to start
        m_fresh = false;
        return;
    }
    if (m_finished) {
        m_undoRequested = false;
        return;
    }
    if (m_pendingRestore) {
        if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->IsChangingScene()) return;
        const Entry target = std::move(*m_pendingRestore);
        // Cleared before the attempt, so a restore that fails is logged once and not tried again
        // each frame.
        m_pendingRestore.reset();
        PutBack(target);
        return;
    }
    if (m_undoRequested) Undo();
    if (m_undoRequested) return;   // waits for the move under way to end
    if (m_engine.GetService<engine::Touchscreen>().activeTouchCount() > 0) m_dirty = true;   // a tap may act without a turn
    // While the level is unsettled m_dirty stays set, so the capture falls to the first settled
    // look.
    if (!m_dirty || !UnsettledReason(m_engine).empty()) return;
    auto now = CapturePosition(m_engine);
    if (!now) return;
    m_dirty = false;
    if (m_history.empty() || !(*now == m_history.back().position)) m_history.push_back({std::move(*now), m_moves});
}

void UndoHistory::PutBack(const Entry& entry) {
    m_moves = entry.moves;
    if (engine::Status restored = RestorePosition(m_engine, entry.position); !restored)
        engine::Log::Error("Undo could not put the level back: {}", restored.error().reason);
}

void UndoHistory::Undo() {
    if (m_history.empty()) {
        m_undoRequested = false;
        return;
    }
    const bool dead = HeroDead();
    SceneLoader* loader = SceneLoader::Instance();
    const bool changing = loader && loader->IsChangingScene();
    if (dead || changing) {
        // The death plays out or the level reloads: back to before the fatal move, afresh.
        m_undoRequested = false;
        // Copied, not moved: the entry stays on top of the history as the position the level
        // returns to.
        m_pendingRestore = m_history.back();
        m_moves = m_history.back().moves;
        if (!changing) Reload();
        return;
    }
    if (!UnsettledReason(m_engine).empty()) return;   // a move under way: after it
    m_undoRequested = false;
    auto now = CapturePosition(m_engine);
    // Standing on the newest entry, the way back is the one below: with A, B stored and the hero
    // at B, B is popped and A restored. If the level has settled at C, not recorded yet, B itself
    // is the target.
    if (now && *now == m_history.back().position) {
        if (m_history.size() < 2) return;   // at the level's start
        m_history.pop_back();
    }
    m_moves = m_history.back().moves;
    if (RestorePosition(m_engine, m_history.back().position)) return;
    // A failed restore can leave the level half put back, so only a fresh load will do. The target
    // is set first because Reload drops it when there is nothing to load.
    m_pendingRestore = m_history.back();
    Reload();
}

void UndoHistory::Reload() {
    const int index = m_engine.activeSceneBuildIndex();
    if (index < 0) {
        engine::Log::Error("Undo cannot reload a level that is not in the build list");
        m_pendingRestore.reset();
        return;
    }
    m_buildIndex = index;
    (void)m_engine.LoadSceneAsync(index);
}
