#include "app/HintFinder.h"

#include "app/Solver.h"
#include "engine/core/Engine.h"
#include "game/board/HintBoard.h"

#include <mutex>
#include <thread>

namespace app {

namespace {
// Enough for any shipped level from anywhere on it; a level past this says there is no way.
constexpr std::int64_t kHintPositions = 200'000;

void FindOnWorker(std::string level, Position from, std::function<void(HintMove)> done) {
    HintMove hint;
    if (auto player = LevelPlayer::Load(level)) {
        if (auto moves = ShortestFrom(**player, from, kHintPositions); moves && !moves->empty()) {
            const Move& first = moves->front();
            hint.kind = first.kind == MoveKind::Swipe ? HintMove::Kind::Swipe : HintMove::Kind::Tap;
            hint.swipe = first.swipe;
            hint.target = first.target;
        }
    }
    done(std::move(hint));
}
}  // namespace

void InstallHintFinder() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        HintBoard::SetFinder([](int buildIndex, Position from, std::function<void(HintMove)> done) {
            const auto& list = engine::Engine::Current().buildList();
            if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
                done(HintMove{});
                return;
            }
            std::thread(FindOnWorker, list[static_cast<std::size_t>(buildIndex)].path, std::move(from), std::move(done)).detach();
        });
    });
}

}  // namespace app
