#include "app/Solver.h"

#include "app/HeadlessRunner.h"
#include "app/TouchGesture.h"
#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Screen.h"
#include "game/board/Board.h"
#include "game/board/UndoHistory.h"
#include "game/bow/BowTarget.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/narrative/DialogueTrigger.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "game/events/EventBus.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "game/level/PickUp.h"
#include "game/levels/SceneLoader.h"
#include "game/levers/Lever_Manager.h"
#include "game/player/PlayerController.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace app {

namespace {
namespace ev = Quenvale::Events;

// A layer of this many positions is shared out over the search's engines.
constexpr std::size_t kWideLayer = 16;

// A move that has not settled in this much play is given up (a level that never comes to rest).
constexpr int kMaxFramesPerMove = 60 * 30;

// The four diagonal drags: on every face they are the four directions.
constexpr glm::vec2 kSwipes[] = {{60, 60}, {60, -60}, {-60, 60}, {-60, -60}};

engine::GameObject* Hero() { return engine::FindWithTag("Player"); }

// Delivers what is left queued on the bus (a teardown's, a death's announcements).
void WorkOffBus(engine::Engine& engine) {
    for (int frame = 0; !ev::EventDispatcher::IsIdle() && frame < kMaxFramesPerMove; ++frame) engine.Step();
}

bool HeroOn(const Tile* tile) {
    if (!tile) return false;
    const auto& objects = tile->GetObjectsOnTile();
    return std::any_of(objects.begin(), objects.end(), [](const auto& o) { return o && o->CompareTag("Player"); });
}

EntityOrientation HeroFace() {
    engine::GameObject* hero = Hero();
    auto* grid = hero ? hero->GetComponent<GridEntity>() : nullptr;
    return grid ? grid->CurrentOrientation() : EntityOrientation::OnTile;
}

bool Allowed(const Move& move, std::uint32_t forbidden) {
    auto off = [&](Forbid f) { return (forbidden & static_cast<std::uint32_t>(f)) != 0; };
    switch (move.kind) {
        case MoveKind::Swipe: return true;
        case MoveKind::TapLever: return !off(Forbid::TapLever) && !(move.fiend && off(Forbid::Fiend));
        case MoveKind::TapTarget: return !off(Forbid::TapTarget) && !off(Forbid::Shoot);
        case MoveKind::TapSign: return !off(Forbid::TapSign);
    }
    return true;
}

}  // namespace

int DefaultThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

std::optional<Forbid> ParseForbid(const std::string& word) {
    if (word == "tap-lever") return Forbid::TapLever;
    if (word == "tap-target") return Forbid::TapTarget;
    if (word == "tap-sign") return Forbid::TapSign;
    if (word == "climb") return Forbid::Climb;
    if (word == "fiend") return Forbid::Fiend;
    if (word == "shoot") return Forbid::Shoot;
    return std::nullopt;
}

std::string ScriptLines(const Move& move) {
    std::string lines;
    if (move.kind == MoveKind::Swipe) {
        lines = fmt::format("swipe {} {}\n", move.swipe.x, move.swipe.y);
    } else {
        // The camera settles before the tap. A thing known by its name is touched where it is
        // drawn then, whatever framing the screen's shape or a dialogue gives the camera.
        lines = move.named ? fmt::format("wait 1\ntouch {}\n", move.target)
                           : fmt::format("wait 1\n# {}\ntap {} {}\n", move.target, std::lround(move.tap.x), std::lround(move.tap.y));
    }
    for (const std::string& line : move.dialogue) lines += line + "\n";
    lines += "settle\n";
    // What goes on without a turn (a flight, a message in the swipes' way) is waited out.
    if (move.waitAfter > 0.05f) lines += fmt::format("wait {:.1f}\n", std::ceil(move.waitAfter * 10.0f) / 10.0f + 0.5f);
    return lines;
}

// ------------------------------------------------------------------ LevelPlayer

using EndOfLevelHandler = ev::EventDispatcher::Action<ev::EndOfLevelEvent>;

LevelPlayer::LevelPlayer(std::string level)
    : m_level(std::move(level)), m_session(engine::EngineConfig{kHeadlessFrameLength, false}) {
    engine::Engine::Scope current(m_session.engine());
    PlayerCameraManager::FrameOnlyOnRestore(m_session.engine());
    ev::EventDispatcher::AddListener<ev::EndOfLevelEvent>(EndOfLevelHandler::Bind<&LevelPlayer::OnEndOfLevel>(this));
}

LevelPlayer::~LevelPlayer() {
    engine::Engine::Scope current(m_session.engine());
    ev::EventDispatcher::RemoveListener<ev::EndOfLevelEvent>(EndOfLevelHandler::Bind<&LevelPlayer::OnEndOfLevel>(this));
}

engine::Result<std::unique_ptr<LevelPlayer>> LevelPlayer::Load(const std::string& level) {
    std::unique_ptr<LevelPlayer> player(new LevelPlayer(level));
    if (engine::Status loaded = player->Reload(); !loaded) return loaded.error();
    engine::Engine& engine = player->engine();
    engine::Engine::Scope current(engine);
    // A dialogue that starts by itself is let start and read through before the first move,
    // as a player does: open, it would take the taps meant for the board.
    for (int frame = 0; frame < kMaxFramesPerMove; ++frame) {
        bool waiting = false;
        for (engine::GameObject* object : engine.AllObjects())
            if (auto* dialogue = object->GetComponent<DialogueTrigger>(); dialogue && dialogue->WaitsToStart()) waiting = true;
        if (!waiting) break;
        engine.Step();
    }
    Result opening;
    if (!player->Settle(opening)) return engine::Error{.file = level, .reason = "the level never settles at its start"};
    player->m_prelude = std::move(opening.dialogue);
    auto start = CapturePosition(engine);
    if (!start) return engine::Error{.file = level, .reason = start.error().reason};
    player->m_start = std::move(*start);
    player->m_startPhase = {engine.time().fixedAccumulator, engine.time().timeScale};
    return player;
}

engine::Status LevelPlayer::Reload() {
    engine::Engine& engine = m_session.engine();
    engine::Engine::Scope current(engine);
    // The level flow is started afresh with the level: a scene change the last move began (a
    // death's reload, the end leading on) goes with the old loader, and no checkpoint it stored
    // moves the start (a position says where everything stands).
    if (SceneLoader* loader = SceneLoader::Instance()) {
        for (const auto& level : loader->Levels())
            if (level && level->LastCheckpoint()) level->LastCheckpoint()->ResetValue();
        engine.DestroyImmediate(&loader->gameObject());
    }
    if (engine::Status loaded = m_session.LoadScene(m_level); !loaded) return loaded;
    ++m_reloads;
    if (!m_source) KeepLevelSource();
    engine.GetService<engine::Screen>().SetSize(kHeadlessScreenWidth, kHeadlessScreenHeight);
    UndoHistory::Of(engine).SetEnabled(false);   // every move is a restore here: nothing to take back
    engine.Step();   // Start runs
    NotePositionParts(engine);
    m_dialogues.clear();
    for (engine::GameObject* object : engine.AllObjects())
        if (auto* dialogue = object->GetComponent<DialogueTrigger>()) m_dialogues.emplace_back(dialogue);
    WorkOffBus(engine);   // what the last scene's teardown left queued
    m_dirty = false;
    return {};
}

void LevelPlayer::KeepLevelSource() {
    engine::Engine& engine = m_session.engine();
    const int index = engine.activeSceneBuildIndex();
    std::vector<engine::SceneEntry> list = engine.buildList();
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)].kind != "level") return;
    engine::SceneEntry& entry = list[static_cast<std::size_t>(index)];
    try {
        m_source = std::make_shared<const LevelSource>(LoadLevelSource(entry.path));
    } catch (const engine::ContentError&) {
        return;   // it was read a moment ago; the next load reads it again and says what is wrong
    }
    entry.build = [source = m_source, path = entry.path](engine::Scene& scene) { BuildLevel(scene, *source, path); };
    engine.SetBuildList(std::move(list));
}

engine::Status LevelPlayer::Restore(const Position& position) {
    engine::Engine& engine = m_session.engine();
    engine::Engine::Scope current(engine);
    m_ended = false;
    if (!m_dirty) {
        WorkOffBus(engine);   // a death's announcements: the reload it begins is called off by the restore
        if (RestorePosition(engine, position)) return {};
    }
    if (engine::Status loaded = Reload(); !loaded) return loaded;
    m_ended = false;
    return RestorePosition(engine, position);
}

bool LevelPlayer::HeroDead() {
    engine::GameObject* hero = Hero();
    auto* controller = hero ? hero->GetComponent<PlayerController>() : nullptr;
    return !controller || controller->IsKilled();
}

std::vector<Move> LevelPlayer::MovesFrom(const Position& position) {
    engine::Engine::Scope current(engine());
    std::vector<Move> moves;
    if (!Restore(position)) return moves;
    for (glm::vec2 drag : kSwipes) moves.push_back(Move{.kind = MoveKind::Swipe, .swipe = drag});
    auto tapOn = [&](MoveKind kind, const engine::Component& thing, bool fiend) {
        const std::string& name = thing.gameObject().name();
        const auto& objects = engine().activeScene().objects();
        const bool named = std::count_if(objects.begin(), objects.end(), [&](const engine::GameObject* o) {
                               return o->name() == name && !o->IsBeingDestroyed();
                           }) == 1;
        if (auto at = TapPointOn(thing.gameObject()))
            moves.push_back(Move{.kind = kind, .tap = *at, .target = name, .named = named, .fiend = fiend});
    };
    // What can be tapped is listed once a load (in scene order), not looked for among all the
    // level's objects at every position.
    if (m_tappablesScene != &engine().activeScene()) {
        m_tappablesScene = &engine().activeScene();
        m_tappables.clear();
        for (engine::GameObject* object : engine().activeScene().objects())
            if (object->GetComponent<Lever_Manager>() || object->GetComponent<BowTarget>() || object->GetComponent<PickUp>())
                m_tappables.emplace_back(object);
    }
    for (const auto& ref : m_tappables) {
        engine::GameObject* object = ref.get();
        if (!object || !object->activeInHierarchy() || object->IsBeingDestroyed()) continue;
        if (auto* lever = object->GetComponent<Lever_Manager>()) {
            const bool underfoot = HeroOn(lever->HostTile());
            if (underfoot || lever->canSendDevilCompanionTo) tapOn(MoveKind::TapLever, *lever, !underfoot);
        }
        if (auto* target = object->GetComponent<BowTarget>(); target && target->CanShoot())
            tapOn(MoveKind::TapTarget, *target, false);
        if (auto* sign = object->GetComponent<PickUp>()) {
            auto* grid = sign->GetComponent<GridEntity>();
            if (grid && HeroOn(grid->CurrentTile())) tapOn(MoveKind::TapSign, *sign, false);
        }
    }
    return moves;
}

// The dialogue open, if any: one that holds input, or one that reads itself and would take taps.
DialogueTrigger* LevelPlayer::BlockingDialogue() {
    for (const auto& dialogue : m_dialogues)
        if (dialogue && dialogue->IsOpen()) return dialogue.get();
    return nullptr;
}

bool LevelPlayer::Settle(Result& result) {
    engine::Engine& engine = m_session.engine();
    const double began = engine.time().time;
    // A script's settle returns as soon as no turn is open; what goes on without one (a fiend's
    // flight, a message up) is waited for after it.
    std::optional<double> scriptSettled;
    std::optional<ScriptPlayer> reading;
    for (int frame = 0;; ++frame) {
        if (m_ended || HeroDead() || frame > kMaxFramesPerMove) return false;
        if (reading) {
            const ScriptPlayer::State state = reading->Frame(m_session);
            if (state == ScriptPlayer::State::Failed) return false;
            if (state == ScriptPlayer::State::Running) {
                engine.Step();
                continue;
            }
            reading.reset();
        }
        if (DialogueTrigger* dialogue = BlockingDialogue()) {
            if (result.dialogue.empty()) result.dialogue.push_back(fmt::format("wait {:.1f}", engine.time().time - began + 0.2));
            std::string line = "tap 640 600";   // anywhere on the screen goes on; this is clear of the buttons
            if (dialogue->IsChoiceOffered())
                if (engine::Button* first = dialogue->OptionButton(0)) line = "press " + first->name();
            result.dialogue.push_back(line);
            reading.emplace(ParseScript(line + "\n", "dialogue"), "dialogue");
            continue;
        }
        if (!scriptSettled && m_session.IsSettled()) scriptSettled = engine.time().time;
        if (UnsettledReason(engine).empty()) break;
        engine.Step();
    }
    if (scriptSettled) result.waited = static_cast<float>(engine.time().time - *scriptSettled);
    return true;
}

LevelPlayer::Result LevelPlayer::Play(const Position& position, const Move& move) {
    engine::Engine::Scope current(engine());
    Result result;
    if (!Restore(position)) return result;
    engine::Engine& engine = m_session.engine();
    // Every move starts at the fixed step's phase of the level's start, whatever this engine
    // played before: input is read in fixed steps, arrows and the fiend fly in them, so from
    // another phase the same move settles a frame earlier or later (and an engine's phase is
    // the sum of all it played). Any engine playing the move gives the same result.
    engine.time().fixedAccumulator = m_startPhase.fixedAccumulator;
    engine.time().timeScale = m_startPhase.timeScale;
    auto& touches = engine.GetService<engine::Touchscreen>();
    TouchGesture gesture = move.kind == MoveKind::Swipe ? TouchGesture::Drag(kGestureFinger, ScreenCentre(touches), move.swipe)
                                                        : TouchGesture::Tap(kGestureFinger, move.tap);
    while (gesture.Advance(touches)) engine.Step();
    if (!Settle(result)) {
        if (m_ended) result.outcome = Outcome::Won;
        else if (HeroDead()) result.outcome = Outcome::Died;
        // A death is taken back in place by the next restore; a level that never came to rest
        // or has ended is loaded afresh.
        m_dirty = result.outcome != Outcome::Died;
        return result;
    }
    auto captured = CapturePosition(engine);
    if (!captured) {
        m_dirty = true;
        return result;
    }
    result.position = std::move(*captured);
    result.outcome = Outcome::Settled;
    return result;
}

// ------------------------------------------------------------------ the search

namespace {

struct Node {
    Position position;
    std::int32_t parent = -1;
    Move move;
    std::vector<std::int32_t> children;
    bool winsNext = false;   // one of its moves ends the level
};

// The nodes are taken in the order they were found, so the next one to take is an index and
// the number taken is the positions explored.
struct Search {
    std::vector<Node> nodes;
    std::unordered_map<Position, std::int32_t, PositionHash> index;
    std::int64_t explored = 0;
    std::int32_t winner = -1;   // the node whose move won
    Move winningMove;

    explicit Search(const Position& from) {
        nodes.push_back(Node{from});
        index.emplace(from, 0);
    }
    // The nodes from the next one to take up to the bound.
    std::size_t LayerEnd(std::int64_t maxPositions) const {
        const std::int64_t left = std::max<std::int64_t>(0, maxPositions - explored);
        return std::min(nodes.size(), static_cast<std::size_t>(explored) + static_cast<std::size_t>(left));
    }
};

// One position's moves, played one at a time so that the work can stop between any two of
// them and go on later (the hint's slices) or be done on another engine (the search's threads).
struct Expansion {
    struct Played {
        Move move;
        LevelPlayer::Result result;
    };
    bool listed = false;
    std::vector<Move> moves;   // the allowed ones
    std::size_t next = 0;
    std::vector<Played> played;   // those that won or settled, in move order
    bool done() const { return listed && next == moves.size(); }
};

// The next piece of the expansion: listing the moves, or playing one.
void Advance(LevelPlayer& player, const Position& here, std::uint32_t forbidden, Expansion& e) {
    engine::Engine::Scope current(player.engine());
    const bool noClimb = (forbidden & static_cast<std::uint32_t>(Forbid::Climb)) != 0;
    if (!e.listed) {
        e.listed = true;
        std::vector<Move> moves = player.MovesFrom(here);
        if (noClimb && HeroFace() != EntityOrientation::OnTile) return;
        for (Move& move : moves)
            if (Allowed(move, forbidden)) e.moves.push_back(std::move(move));
        return;
    }
    const Move& move = e.moves[e.next++];
    LevelPlayer::Result r = player.Play(here, move);
    if (r.outcome == LevelPlayer::Outcome::Died || r.outcome == LevelPlayer::Outcome::Stuck) return;
    if (noClimb && HeroFace() != EntityOrientation::OnTile) return;
    e.played.push_back({move, std::move(r)});
}

// Takes node n's expansion into the search; true when the search is over (a win, and no
// count of every position wanted).
bool Merge(Search& s, std::int32_t n, Expansion& e, bool exhaustive) {
    const auto at = static_cast<std::size_t>(n);
    for (Expansion::Played& p : e.played) {
        LevelPlayer::Result& r = p.result;
        if (r.outcome == LevelPlayer::Outcome::Won) {
            s.nodes[at].winsNext = true;
            if (s.winner < 0) {
                s.winner = n;
                s.winningMove = p.move;
            }
            if (!exhaustive) return true;
            continue;
        }
        if (r.position == s.nodes[at].position) continue;
        auto [it, fresh] = s.index.emplace(r.position, static_cast<std::int32_t>(s.nodes.size()));
        s.nodes[at].children.push_back(it->second);
        if (!fresh) continue;
        Move into = std::move(p.move);
        into.waitAfter = r.waited;
        into.dialogue = std::move(r.dialogue);
        s.nodes.push_back(Node{std::move(r.position), n, std::move(into)});
    }
    return false;
}

// Breadth first, a layer at a time: every position of a layer is expanded, on the calling
// thread and on `threads - 1` more, each with an engine of its own, and the expansions are
// taken in in the layer's order: the search finds and numbers what one engine playing them in
// turn would, as a move played from a position does not hang on what its engine played before.
// Stops at the first win unless every position is wanted (for the dead count).
void RunLayers(LevelPlayer& player, const std::string& level, int threads, std::int64_t maxPositions,
               std::uint32_t forbidden, bool exhaustive, Search& s) {
    std::vector<Expansion> layer;
    std::size_t begin = 0;
    std::atomic<std::size_t> next{0};
    auto work = [&](LevelPlayer& p) {
        for (std::size_t i; (i = next.fetch_add(1)) < begin + layer.size();) {
            Expansion& e = layer[i - begin];
            const Position& here = s.nodes[i].position;
            while (!e.done()) Advance(p, here, forbidden, e);
        }
    };

    std::mutex mutex;
    std::condition_variable wake, finished;
    int generation = 0, busy = 0;
    bool quit = false;
    std::vector<std::thread> pool;
    // The other engines are loaded when a layer is first wide enough to share out: a level of a
    // few dozen positions is over before they would have loaded.
    auto startPool = [&] {
        for (int t = 1; t < threads; ++t)
            pool.emplace_back([&] {
                // An engine is played on the thread that made it.
                auto own = LevelPlayer::Load(level);
                for (int seen = 0;;) {
                    {
                        std::unique_lock lock(mutex);
                        wake.wait(lock, [&] { return quit || generation != seen; });
                        if (quit) return;
                        seen = generation;
                    }
                    if (own) work(**own);
                    std::lock_guard lock(mutex);
                    if (--busy == 0) finished.notify_all();
                }
            });
    };

    while (static_cast<std::size_t>(s.explored) < s.nodes.size() && s.explored < maxPositions) {
        begin = static_cast<std::size_t>(s.explored);
        layer.assign(s.LayerEnd(maxPositions) - begin, Expansion{});
        next = begin;
        if (pool.empty() && threads > 1 && layer.size() >= kWideLayer) startPool();
        if (!pool.empty() && layer.size() > 1) {
            {
                std::lock_guard lock(mutex);
                busy = static_cast<int>(pool.size());
                ++generation;
            }
            wake.notify_all();
            work(player);
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return busy == 0; });
        } else {
            work(player);
        }
        bool over = false;
        for (std::size_t i = 0; i < layer.size() && !over; ++i) {
            ++s.explored;
            over = Merge(s, static_cast<std::int32_t>(begin + i), layer[i], exhaustive);
        }
        if (over) break;
    }
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    wake.notify_all();
    for (std::thread& t : pool) t.join();
}

std::vector<Move> SolutionOf(const Search& s) {
    std::vector<Move> moves{s.winningMove};
    for (std::int32_t n = s.winner; n > 0; n = s.nodes[static_cast<std::size_t>(n)].parent)
        moves.push_back(s.nodes[static_cast<std::size_t>(n)].move);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

// Explored positions from which no explored way leads to an end.
std::int64_t DeadCount(const Search& s) {
    std::vector<std::vector<std::int32_t>> parents(s.nodes.size());
    std::vector<char> alive(s.nodes.size(), 0);
    std::deque<std::int32_t> work;
    for (std::size_t n = 0; n < s.nodes.size(); ++n) {
        for (std::int32_t c : s.nodes[n].children) parents[static_cast<std::size_t>(c)].push_back(static_cast<std::int32_t>(n));
        if (s.nodes[n].winsNext) {
            alive[n] = 1;
            work.push_back(static_cast<std::int32_t>(n));
        }
    }
    while (!work.empty()) {
        const std::int32_t n = work.front();
        work.pop_front();
        for (std::int32_t p : parents[static_cast<std::size_t>(n)])
            if (!alive[static_cast<std::size_t>(p)]) {
                alive[static_cast<std::size_t>(p)] = 1;
                work.push_back(p);
            }
    }
    const std::int64_t explored = std::min<std::int64_t>(s.explored, static_cast<std::int64_t>(s.nodes.size()));
    std::int64_t dead = 0;
    for (std::int64_t n = 0; n < explored; ++n) dead += alive[static_cast<std::size_t>(n)] ? 0 : 1;
    return dead;
}

}  // namespace

// ------------------------------------------------------------------ ShortestSearch

struct ShortestSearch::State {
    Search search;
    Expansion current;   // of node search.explored - 1 while expanding
    bool expanding = false;
    bool over = false;
};

ShortestSearch::ShortestSearch(LevelPlayer& player, const Position& from, std::int64_t maxPositions,
                               std::uint32_t forbidden)
    : m_player(player), m_maxPositions(maxPositions), m_forbidden(forbidden),
      m_state(std::make_unique<State>(State{Search(from)})) {}

ShortestSearch::~ShortestSearch() = default;

bool ShortestSearch::RunUntil(std::chrono::steady_clock::time_point deadline) {
    State& st = *m_state;
    Search& s = st.search;
    while (!st.over) {
        if (!st.expanding) {
            if (static_cast<std::size_t>(s.explored) >= s.nodes.size() || s.explored >= m_maxPositions) {
                st.over = true;
                break;
            }
            ++s.explored;
            st.current = Expansion{};
            st.expanding = true;
        }
        const auto n = static_cast<std::int32_t>(s.explored - 1);
        // A node's position is copied: the search grows its nodes while the moves are played.
        const Position here = s.nodes[static_cast<std::size_t>(n)].position;
        // Something is done in every call, however short the slice.
        do Advance(m_player, here, m_forbidden, st.current);
        while (!st.current.done() && std::chrono::steady_clock::now() < deadline);
        if (!st.current.done()) return false;
        st.expanding = false;
        st.over = Merge(s, n, st.current, false);
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return st.over;
}

bool ShortestSearch::over() const { return m_state->over; }
std::int64_t ShortestSearch::positions() const { return m_state->search.explored; }

std::optional<std::vector<Move>> ShortestSearch::Way() const {
    if (m_state->search.winner < 0) return std::nullopt;
    return SolutionOf(m_state->search);
}

std::optional<std::vector<Move>> ShortestFrom(LevelPlayer& player, const Position& from, std::int64_t maxPositions,
                                              std::uint32_t forbidden, SolveResult* stats, int threads) {
    if (threads > 1) {
        Search s(from);
        RunLayers(player, player.level(), threads, maxPositions, forbidden, false, s);
        if (stats) stats->positions = s.explored;
        if (s.winner < 0) return std::nullopt;
        return SolutionOf(s);
    }
    ShortestSearch search(player, from, maxPositions, forbidden);
    search.RunUntil(std::chrono::steady_clock::time_point::max());
    if (stats) stats->positions = search.positions();
    return search.Way();
}

engine::Result<SolveResult> Solve(const SolveOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    auto player = LevelPlayer::Load(options.level);
    if (!player) return player.error();
    Search s((*player)->start());
    RunLayers(**player, options.level, std::max(1, options.threads), options.maxPositions, options.forbidden, true, s);
    SolveResult result;
    result.solved = s.winner >= 0;
    result.prelude = (*player)->prelude();
    if (result.solved) result.solution = SolutionOf(s);
    result.positions = s.explored;
    result.dead = DeadCount(s);
    result.reloads = (*player)->reloads();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return result;
}

int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
    engine::Log::SetConsoleEnabled(false);
    auto result = Solve(options);
    if (!result) {
        err << "quenvale: " << result.error().Message() << '\n';
        return 1;
    }
    if (result->solved) {
        out << "# " << options.level << ": a shortest solution\n";
        for (const std::string& line : result->prelude) out << line << '\n';
        if (!result->prelude.empty()) out << "settle\n";
        for (const Move& move : result->solution) out << ScriptLines(move);
        out << "wait 0.5\n";
    } else {
        out << "# " << options.level << ": no solution\n";
    }
    out << "length " << (result->solved ? static_cast<std::int64_t>(result->solution.size()) : 0) << '\n'
        << "positions " << result->positions << '\n'
        << "dead " << result->dead << '\n'
        << "reloads " << result->reloads << '\n'
        << fmt::format("time {:.3f}\n", result->seconds);
    return result->solved ? 0 : 1;
}

}  // namespace app
