#include "app/HintFinder.h"

#include "app/Solver.h"
#include "engine/core/Engine.h"
#include "game/board/HintBoard.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace app {

namespace {
// Enough for any shipped level from anywhere on it; a level past this says there is no way.
constexpr std::int64_t kHintPositions = 200'000;

#ifdef __EMSCRIPTEN__
std::atomic<bool> g_sliced{true};   // no threads to search on
#else
std::atomic<bool> g_sliced{false};
#endif

HintMove FirstMoveOf(const std::optional<std::vector<Move>>& moves) {
    HintMove hint;
    if (moves && !moves->empty()) {
        const Move& first = moves->front();
        hint.kind = first.kind == MoveKind::Swipe ? HintMove::Kind::Swipe : HintMove::Kind::Tap;
        hint.swipe = first.swipe;
        hint.target = first.target;
    }
    return hint;
}

void FindOnWorker(std::string level, Position from, std::function<void(HintMove)> done) {
    HintMove hint;
    // One engine: a hint's search stops at its first way on, a few layers deep, before other
    // engines would have loaded the level (from the Heart of the Forge's start, the dearest
    // shipped hint, 185 ms on one engine, 302 ms over eight; bench/solver.cpp, HintThreads).
    if (auto player = LevelPlayer::Load(level)) hint = FirstMoveOf(ShortestFrom(**player, from, kHintPositions));
    done(std::move(hint));
}

// A hint searched for in slices, on the thread that runs the frames: the level is loaded in
// the first slice, the search goes on in the next ones.
struct SlicedHint {
    std::string level;
    Position from;
    std::function<void(HintMove)> done;
    std::unique_ptr<LevelPlayer> player;
    std::unique_ptr<ShortestSearch> search;
};

std::mutex g_slicedMutex;
std::deque<std::shared_ptr<SlicedHint>> g_slicedHints;

// Works on the oldest hint asked for; whether any work is left.
bool RunSlice(double seconds) {
    std::shared_ptr<SlicedHint> job;
    {
        std::lock_guard lock(g_slicedMutex);
        if (g_slicedHints.empty()) return false;
        job = g_slicedHints.front();
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    std::optional<HintMove> answer;
    if (!job->player) {
        if (auto player = LevelPlayer::Load(job->level)) {
            job->player = std::move(*player);
            job->search = std::make_unique<ShortestSearch>(*job->player, job->from, kHintPositions);
        } else {
            answer = HintMove{};
        }
    } else if (job->search->RunUntil(deadline)) {
        answer = FirstMoveOf(job->search->Way());
    }
    if (!answer) return true;
    {
        std::lock_guard lock(g_slicedMutex);
        g_slicedHints.pop_front();
    }
    // The search's engine goes before the answer is given: nothing of it outlives the hint.
    job->search.reset();
    job->player.reset();
    job->done(std::move(*answer));
    std::lock_guard lock(g_slicedMutex);
    return !g_slicedHints.empty();
}
}  // namespace

void UseSlicedHints(bool sliced) { g_sliced = sliced; }

void InstallHintFinder() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        HintBoard::SetSlicer(RunSlice);
        HintBoard::SetFinder([](int buildIndex, Position from, std::function<void(HintMove)> done) {
            const auto& list = engine::Engine::Current().buildList();
            if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
                done(HintMove{});
                return;
            }
            const std::string& level = list[static_cast<std::size_t>(buildIndex)].path;
            if (g_sliced) {
                std::lock_guard lock(g_slicedMutex);
                g_slicedHints.push_back(std::make_shared<SlicedHint>(SlicedHint{level, std::move(from), std::move(done)}));
                return;
            }
            std::thread(FindOnWorker, level, std::move(from), std::move(done)).detach();
        });
    });
}

}  // namespace app
