/*
 * Turns a request for a hint into an arrow, a mark or a message on the board. RequestHint captures
 * the hero's position and gives it to the installed finder, whose answer is posted to the engine's
 * main-thread queue and shown only if the position is still the same. The answer and the board's
 * destructor meet at a shared channel under its mutex, so the channel outlives the board. Look
 * takes a hint down once the latest position differs from the one asked about.
 */
#include "game/board/HintBoard.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/board/UndoHistory.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/SwipeMapping.h"

#include <glm/gtx/quaternion.hpp>

#include <mutex>

namespace {
// A wait for the answer runs a finder in slices this long, checking for the answer between.
constexpr double kWaitSlice = 0.05;
// Guards the finder and the slicer, which all engines in the process share.
std::mutex g_finderMutex;
HintBoard::Finder g_finder;
HintBoard::Slicer g_slicer;
}  // namespace

HintBoard::HintBoard(engine::Engine& engine) : m_engine(engine), m_channel(std::make_shared<Channel>()) {
    m_channel->engine = &engine;
}

HintBoard::~HintBoard() {
    std::lock_guard lock(m_channel->mutex);
    m_channel->engine = nullptr;
}

void HintBoard::SetFinder(Finder finder) {
    std::lock_guard lock(g_finderMutex);
    g_finder = std::move(finder);
}

void HintBoard::SetSlicer(Slicer slice) {
    std::lock_guard lock(g_finderMutex);
    g_slicer = std::move(slice);
}

bool HintBoard::RunSlices(double seconds) {
    // Copied under the lock and run outside it, so a long slice doesn't hold up SetFinder,
    // SetSlicer or a request.
    Slicer slice;
    {
        std::lock_guard lock(g_finderMutex);
        slice = g_slicer;
    }
    return slice && slice(seconds);
}

void HintBoard::RequestHint() {
    if (m_pending) return;
    Finder finder;
    {
        std::lock_guard lock(g_finderMutex);
        finder = g_finder;
    }
    // The position is captured only when a finder is installed and a Player is found; otherwise
    // the request ends with the log line and nothing pending.
    auto here = finder && engine::FindWithTag("Player") ? CapturePosition(m_engine)
                                                        : engine::Result<Position>(engine::Error{.reason = "no level"});
    if (!here) {
        engine::Log::Info("No hint now: the hero is not standing still in a level");
        return;
    }
    Clear();
    m_pending = true;
    {
        std::lock_guard lock(m_channel->mutex);
        // Reset before the finder is called, since it may answer at once; a later reset would wipe
        // out that answer and leave WaitForAnswer waiting.
        m_channel->answered = false;
    }
    m_for = std::move(*here);
    std::shared_ptr<Channel> channel = m_channel;
    // The callback holds the channel, not this, so an answer after the board is gone finds a null
    // engine and stops there.
    finder(m_engine.activeSceneBuildIndex(), m_for, [channel](HintMove move) {
        std::lock_guard lock(channel->mutex);
        engine::Engine* engine = channel->engine;
        channel->answered = true;
        channel->answer.notify_all();
        if (!engine) return;
        // Posted with the mutex still held: the destructor needs the same mutex, so it cannot
        // clear the engine between the check and the post.
        engine->mainThread().Post([engine, move = std::move(move)] {
            HintBoard& board = HintBoard::Of(*engine);
            // Cleared before the stale check, so a dropped answer still lets the player ask again.
            board.m_pending = false;
            auto now = CapturePosition(*engine);
            if (!now || !(*now == board.m_for)) return;   // a move was made meanwhile: stale
            board.Show(move);
        });
    });
}

bool HintBoard::WaitForAnswer(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                             std::chrono::duration<double>(seconds));
    auto answered = [&] {
        std::lock_guard lock(m_channel->mutex);
        return m_channel->answered;
    };
    // The time is checked after each slice: with 0.12 seconds and full slices of 0.05, the third
    // ends near 0.15 and the wait returns false.
    while (!answered() && RunSlices(kWaitSlice))
        if (std::chrono::steady_clock::now() >= until) return false;
    // Reached once answered, or when no slice work is left, as with a finder on its own thread;
    // then it sleeps until notified or out of time.
    std::unique_lock lock(m_channel->mutex);
    return m_channel->answer.wait_until(lock, until, [&] { return m_channel->answered; });
}

void HintBoard::Clear() {
    m_shown.reset();
    if (m_marker) engine::Destroy(m_marker.get());
    m_marker = nullptr;
}

void HintBoard::Look(const Position* latest) {
    // With no latest position there is nothing to compare, so the hint stays.
    if (m_shown && latest && !(*latest == m_for)) Clear();
}

void HintBoard::Show(const HintMove& move) {
    m_shown = move;
    if (move.kind == HintMove::Kind::Lost) {
        Quenvale::Events::EventDispatcher::Dispatch(Quenvale::Events::DisplayMessageEvent(nullptr, kNoWayOn, 4.0f));
        return;
    }
    if (move.kind == HintMove::Kind::Tap) {
        engine::GameObject* target = engine::FindObjectByName(move.target);
        if (!target) return;
        glm::vec3 at = target->transform().position();
        if (auto* grid = target->GetComponent<GridEntity>(); grid && grid->CurrentTile())
            at = grid->CurrentTile()->transform().position() + glm::vec3(0, 0.5f, 0);
        m_marker = engine::Instantiate("templates/hint_mark.json", at, glm::quat(1, 0, 0, 0));
        return;
    }
    engine::GameObject* hero = engine::FindWithTag("Player");
    auto* grid = hero ? hero->GetComponent<GridEntity>() : nullptr;
    if (!grid) return;
    const auto direction = SwipeToDirection(move.swipe, grid->CurrentOrientation(), 50.0f);
    if (!direction) return;
    const glm::vec3 way = glm::normalize(grid->GetRayDirection(*direction));
    // On top the arrow lies on the tile ahead of his feet; on a wall it stands out from it.
    const glm::vec3 at = hero->transform().position() + glm::vec3(0, 0.08f, 0) + 0.55f * way;
    m_marker = engine::Instantiate("templates/hint_arrow.json", at, glm::rotation(glm::vec3(0, 0, 1), way));
}
