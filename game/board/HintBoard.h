#pragma once
// The hint: the next move of a shortest solution from the settled position the hero stands in,
// shown on the board (an arrow on his tile for a swipe, a mark over what to tap), or "No way on
// from here: undo or restart" when the level cannot be won from there. The search runs away
// from the frame loop: the game installs a finder (a second engine on a worker thread) and the
// answer comes back through the engine's main-thread queue, so the window never stalls. Where
// there are no threads the finder works in slices instead, a few milliseconds at a time, run
// by the frame loop between frames (RunSlices) and by a wait for the answer.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

inline constexpr const char* kNoWayOn = "No way on from here: undo or restart";

struct HintMove {
    enum class Kind { Swipe, Tap, Lost };
    Kind kind = Kind::Lost;
    glm::vec2 swipe{0.0f};   // a swipe's drag
    std::string target;      // the name of what to tap
};

class HintBoard : public engine::Service {
public:
    // Called on the worker; `done` may be called from any thread, once.
    using Finder = std::function<void(int buildIndex, Position from, std::function<void(HintMove)> done)>;

    explicit HintBoard(engine::Engine& engine);
    ~HintBoard() override;
    static HintBoard& Of(engine::Engine& engine) { return engine.GetService<HintBoard>(); }

    // How hints are found; without one a request only logs that there is none.
    static void SetFinder(Finder finder);
    // A finder that works in slices: `slice(seconds)` goes on with what it was asked for that
    // long and returns whether work is left.
    using Slicer = std::function<bool(double seconds)>;
    static void SetSlicer(Slicer slice);
    // Once a frame, on the thread the engines run on: a slice of the hints being searched for.
    // Whether work is left.
    static bool RunSlices(double seconds);

    // Asks for a hint from the position the hero stands in (the undo history's latest). One at
    // a time; a move made before the answer comes makes it stale, and it is dropped.
    void RequestHint();
    bool pending() const { return m_pending; }
    // Blocks the calling thread until the finder has answered (the answer is then on its way to
    // the next frame) or the seconds of wall time have passed; false then. A finder in slices
    // is run meanwhile. A headless run, whose
    // frames do not wait for the clock, waits here so its trace stays the same run after run.
    bool WaitForAnswer(double seconds);
    // The hint shown now (cleared by the next move or undo), if any.
    const HintMove* Shown() const { return m_shown ? &*m_shown : nullptr; }
    // Takes the hint off the board.
    void Clear();
    // Once a frame: a hint stays only while the position it was for does.
    void Look(const Position* latest);

private:
    void Show(const HintMove& move);

    engine::Engine& m_engine;
    bool m_pending = false;
    Position m_for;                       // the position asked about
    std::optional<HintMove> m_shown;
    engine::Ref<engine::GameObject> m_marker;
    // Answers come from the finder's thread; one that comes after the engine is gone is dropped.
    struct Channel {
        std::mutex mutex;
        engine::Engine* engine = nullptr;
        bool answered = false;
        std::condition_variable answer;
    };
    std::shared_ptr<Channel> m_channel;
};
