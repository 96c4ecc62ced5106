#pragma once
// `quenvale solve LEVEL`: a breadth-first search over the settled positions of a level, from its
// start. The moves from a position are what a player can do there (the four swipes; a tap on
// each marked target, each lever in reach or underfoot, a sign on the hero's tile); each is
// played by the game itself in a headless engine from the restored position, and the position
// it settles in is captured. There is no second model of the rules.
#include "app/GameSession.h"
#include "game/board/Position.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Quenvale::Events {
class EndOfLevelEvent;
}
struct LevelSource;
class DialogueTrigger;

namespace app {

// What may be left out of a search, to prove that a level needs it.
enum class MoveKind { Swipe, TapLever, TapTarget, TapSign };
enum class Forbid : std::uint32_t {
    TapLever = 1, TapTarget = 2, TapSign = 4, Climb = 8, Fiend = 16, Shoot = 32,
};
// "tap-lever", "tap-target", "tap-sign", "climb", "fiend", "shoot"; nullopt for another word.
std::optional<Forbid> ParseForbid(const std::string& word);

struct Move {
    MoveKind kind = MoveKind::Swipe;
    glm::vec2 swipe{0.0f};   // a swipe's drag
    glm::vec2 tap{0.0f};     // a tap's screen point (as the solver's camera saw it)
    std::string target;      // what a tap is on
    bool named = false;      // no other object has the target's name: the script touches it by name
    bool fiend = false;      // a lever tapped from away, which sends the fiend
    float waitAfter = 0;     // seconds it goes on after a script's settle returns (a flight, a message)
    std::vector<std::string> dialogue;   // script lines that read a dialogue it opened through
};

// One script line (with its settle) per move.
std::string ScriptLines(const Move& move);

// A level loaded in its own headless engine, played a move at a time from positions.
class LevelPlayer {
public:
    enum class Outcome { Settled, Won, Died, Stuck };
    struct Result {
        Outcome outcome = Outcome::Stuck;
        Position position;   // when Settled
        float waited = 0;    // seconds it went on after a script's settle would have returned
        std::vector<std::string> dialogue;   // the lines that read through a dialogue it opened
    };

    // The level as a content path or a path on the command line; the error otherwise.
    static engine::Result<std::unique_ptr<LevelPlayer>> Load(const std::string& level);
    ~LevelPlayer();
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    const Position& start() const { return m_start; }
    const std::string& level() const { return m_level; }
    // Script lines that read through a dialogue the level opens with (none for most levels).
    const std::vector<std::string>& prelude() const { return m_prelude; }
    // The moves a player has at the position.
    std::vector<Move> MovesFrom(const Position& position);
    // Plays the move from the position until the level settles again, is won, or the hero dies.
    Result Play(const Position& position, const Move& move);
    // Puts the position back (afresh when it cannot be put back in place).
    engine::Status Restore(const Position& position);
    engine::Engine& engine() { return m_session.engine(); }
    // Loads of the level after the first one (a position that could not be put back in place).
    std::int64_t reloads() const { return m_reloads; }

private:
    explicit LevelPlayer(std::string level);
    engine::Status Reload();
    // The level is read once: every reload after the first builds from what was read.
    void KeepLevelSource();
    void OnEndOfLevel(const Quenvale::Events::EndOfLevelEvent&) { m_ended = true; }
    bool HeroDead();
    // Steps until the level is settled, reading through any dialogue that holds input (a tap to
    // finish a sentence and one to go on, the first option of a choice); false when the hero
    // dies, the level ends (m_ended: the win, before the scene change it starts) or the level
    // does not settle. dialogue gets the script lines that did the reading.
    bool Settle(Result& result);
    DialogueTrigger* BlockingDialogue();

    std::string m_level;
    GameSession m_session;
    std::shared_ptr<const LevelSource> m_source;
    Position m_start;
    // The clock's phase at the level's start, which every move is played from.
    struct ClockPhase {
        double fixedAccumulator = 0;
        float timeScale = 1;
    } m_startPhase;
    std::vector<std::string> m_prelude;
    // The level's dialogues, listed at each load: a move's every frame asks whether one is open.
    std::vector<engine::Ref<DialogueTrigger>> m_dialogues;
    // The levers, targets and signs of the scene loaded (compared only, never followed).
    const engine::Scene* m_tappablesScene = nullptr;
    std::vector<engine::Ref<engine::GameObject>> m_tappables;
    // The last move left the level where no restore puts it back in place (the level won, or it
    // never came to rest): load afresh. A death is put back in place.
    bool m_dirty = false;
    bool m_ended = false;   // the level's end was announced since the last restore
    std::int64_t m_reloads = -1;   // the first load is none
};

struct SolveOptions {
    std::string level;
    std::int64_t maxPositions = 2'000'000;
    std::uint32_t forbidden = 0;   // Forbid bits
    // Engines playing the positions of a breadth-first layer side by side, each on a thread of
    // its own: a move played from a position gives the same result in any engine, so any number
    // finds what one finds, numbered alike. `quenvale solve` uses DefaultThreads().
    int threads = 1;
};

// The engines a search on this machine is shared out over: its cores, at most 8 (past that a
// level's layers are too narrow to keep more busy, and each engine loads the level once).
int DefaultThreads();

struct SolveResult {
    bool solved = false;
    std::vector<Move> solution;
    std::int64_t positions = 0;   // distinct settled positions explored
    std::int64_t dead = 0;        // explored positions from which no end was reached
    std::int64_t reloads = 0;     // loads of the level after the first, in the calling thread's engine
    std::vector<std::string> prelude;   // script lines for a dialogue the level opens with
    double seconds = 0;
};

// The error when the level cannot be loaded.
engine::Result<SolveResult> Solve(const SolveOptions& options);
// The shortest way on from a position, searched breadth first in one engine a piece at a time
// (listing a position's moves, or playing one), so that it can stop when its time is up and
// go on later: the hint's search, on a worker thread or in slices of frames.
class ShortestSearch {
public:
    ShortestSearch(LevelPlayer& player, const Position& from, std::int64_t maxPositions, std::uint32_t forbidden = 0);
    ~ShortestSearch();
    ShortestSearch(const ShortestSearch&) = delete;
    ShortestSearch& operator=(const ShortestSearch&) = delete;
    // Goes on until the search is over or the deadline has passed (after one piece at least);
    // true once it is over.
    bool RunUntil(std::chrono::steady_clock::time_point deadline);
    bool over() const;
    std::int64_t positions() const;
    // The way found, or nullopt when there is none within the bound.
    std::optional<std::vector<Move>> Way() const;

private:
    struct State;
    LevelPlayer& m_player;
    std::int64_t m_maxPositions;
    std::uint32_t m_forbidden;
    std::unique_ptr<State> m_state;
};

// The shortest way on from the position in an already loaded player, or nullopt when there is
// none within the bound (the first move of it is the hint). With threads > 1 the search's
// layers are shared out over that many engines, the player's and others of the same level.
std::optional<std::vector<Move>> ShortestFrom(LevelPlayer& player, const Position& from, std::int64_t maxPositions,
                                              std::uint32_t forbidden = 0, SolveResult* stats = nullptr, int threads = 1);

// The command: the script, then "length N", "positions N", "dead N", "reloads N", "time S"; 0 when solved,
// 1 when not (or the level failed to load).
int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
