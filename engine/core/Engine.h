#pragma once
// The engine: time, the frame loop, scenes, routines and the services that subsystems add
// (physics, input, animation, audio, the game's event bus...). It owns everything that changes
// while a game runs, so engines can live side by side, each on the thread that made it. An
// engine is current while it steps, loads or tears down (and while a Scope of it lasts); the
// first engine made on a thread is also current there whenever no other is running. The static
// conveniences game code calls (Time, MainThreadQueue, Log sinks, the event bus, the loaders'
// Instance()) reach the engine current on the calling thread. A headless engine
// is stepped with a fixed frame length so tests and tools are deterministic.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Routine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/TimeState.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class AudioDevice;
class RoutineScheduler;

// Base of engine services: one instance of each type per engine, made on first use and
// destroyed after every scene object is gone, in reverse order of creation.
class Service {
public:
    virtual ~Service() = default;
};

namespace detail {
// A small number per service type, given out on the type's first use, so finding a service
// is an index rather than a search (the event bus looks its service up on every call).
std::size_t NextServiceSlot();
template <class S>
std::size_t ServiceSlot() {
    static const std::size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

// A value kept per engine, as a service: what a static of game code would be if engines
// did not live side by side (a loader's instance, for one).
template <class T>
struct PerEngine : Service {
    explicit PerEngine(Engine&) {}
    T value{};
};

// What LoadScene came to when it did not fail.
enum class SceneLoadState {
    Loaded,    // the new scene is live
    Pending,   // asked for inside a frame: the load runs at the start of the next frame
};

struct EngineConfig {
    float frameLength = 1.0f / 60.0f;   // headless: seconds of real time per frame
    bool realClock = false;             // windowed: frames last as long as they take
    // What the engine's sound plays through; none: a NullAudioDevice.
    std::function<std::unique_ptr<AudioDevice>()> audioDevice;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine current on the calling thread (Current throws std::logic_error when none is).
    static Engine& Current();
    static Engine* TryCurrent();
    // The current engine, then each engine that was current before it on this thread, each
    // once, innermost first: f(engine) until it returns true. Allocates nothing.
    template <class F>
    static void ForEachCurrent(F&& f) {
        for (std::size_t i = 0, n = CurrentDepth(); i < n; ++i) {
            Engine* e = CurrentAt(i);
            bool seen = false;
            for (std::size_t j = 0; j < i && !seen; ++j) seen = CurrentAt(j) == e;
            if (!seen && f(*e)) return;
        }
    }

    // Makes an engine current on the calling thread, which must be the one that made it, until
    // the scope ends: a driver working with it between its frames (a tool, a test, a second
    // engine kept beside the game). Scopes end in the reverse order of their making; anything
    // else, or destroying an engine inside one of its own scopes, stops the process with the
    // reason rather than run on freed memory.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* m_engine;
    };

    // Ends the game as the destructor does (every object destroyed with its callbacks,
    // routines stopped, queued work run) but keeps the engine current with its services, so
    // a caller can still look at what was left behind. Later calls do nothing.
    void Shutdown();
    const EngineConfig& config() const { return m_config; }

    // --- frames
    void Step();
    void StepFrames(int frames);
    void StepSeconds(float realSeconds);          // frames of frameLength until that much real time
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    void SetFrameLength(float seconds) { m_config.frameLength = seconds; }
    // The player's animation speed: scaled time runs this much faster than timeScale alone
    // makes it (real-time waits do not change). 1 unless the windowed game sets it; a headless
    // run keeps 1 and so stays deterministic.
    void SetPlaySpeed(float speed) { m_time.playSpeed = speed > 0.0f ? speed : 1.0f; }
    float playSpeed() const { return m_time.playSpeed; }
    float frameLength() const { return m_config.frameLength; }
    TimeState& time() { return m_time; }
    bool insideFrame() const { return m_insideFrame; }

    // --- frame-loop tree
    PlayerLoopSystem GetPlayerLoop() const { return m_nextLoop ? *m_nextLoop : m_loop; }
    // Taken at once between frames; handed back inside a frame, it runs from the next one.
    void SetPlayerLoop(PlayerLoopSystem loop);
    // Adds a system as a child of the first record of type Phase (at the end by default).
    void AddSystem(TypeId phase, PlayerLoopSystem system, int index = -1);

    // --- scenes
    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    int activeSceneBuildIndex() const { return m_active->buildIndex(); }
    void SetBuildList(std::vector<SceneEntry> scenes) { m_buildList = std::move(scenes); }
    const std::vector<SceneEntry>& buildList() const { return m_buildList; }
    //
    // Loading a scene builds it aside and swaps it in only when the whole build succeeded, so a
    // failed load leaves the previous scene as it was. Two ways in:
    //   LoadScene       at once, between frames (tools, tests, start-up): the result is Loaded
    //                   with the new scene live, or the Error (file, place, reason), which
    //                   nothing has printed yet: the caller reports it.
    //   LoadSceneAsync  at the start of the next frame (game code, from inside a frame): the
    //                   operation turns done once the load has run; a failure is logged once
    //                   by the engine and kept in the operation's error().
    // LoadScene called from inside a frame cannot swap the scene under the running loop: it
    // queues the load as LoadSceneAsync does and returns Pending.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // A scene load asked for inside a frame waits for the start of the next one.
    bool HasPendingSceneLoad() const { return !m_pendingLoads.empty(); }
    Result<SceneLoadState> LoadScene(int buildIndex);
    // A scene that need not be in the build list (buildIndex -1 when it is not).
    Result<SceneLoadState> LoadScene(const SceneEntry& entry, int buildIndex = -1);
    // Runs once after the first scene of each engine has loaded, on that engine's thread
    // (a process-wide registry, filled at start-up).
    static void AfterFirstSceneLoad(std::function<void()> hook);

    // --- objects
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    void Destroy(Object* target, float delay = 0.0f);
    // Destroys at once, with its callbacks, between frames (a position put back removes what
    // is gone in it before anything looks).
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(GameObject& object);
    // Brings a subtree made in a live scene but held back (a copy being filled in) to life.
    void Awaken(GameObject& root);
    // Moves a root object and its subtree out of a scene that is not live (a copy built aside)
    // into the active scene, still held back until Awaken.
    void MoveToActiveScene(GameObject& root);
    // Every object of the active and the persistent scene, in scene order.
    std::vector<GameObject*> AllObjects() const;

    // --- routines and tasks
    RoutineScheduler& routines() { return *m_routines; }
    // A component just enabled that has not started yet gets Start before its next update.
    void QueueStart(Component& component) { m_pendingStarts.emplace_back(&component); }
    // Takes a destroyed or freed component out of the per-frame lists.
    void UnlistBehaviour(Component& component);
    void AddRealTimer(double dueRealtime, std::coroutine_handle<> task);

    // --- services
    template <class S> S& GetService() {
        if (S* found = FindService<S>()) return *found;
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        const std::size_t slot = detail::ServiceSlot<S>();
        if (slot >= m_serviceSlots.size()) m_serviceSlots.resize(slot + 1, nullptr);
        m_serviceSlots[slot] = &ref;
        m_services.push_back(std::move(owned));
        return ref;
    }
    template <class S> S* FindService() const {
        const std::size_t slot = detail::ServiceSlot<S>();
        return slot < m_serviceSlots.size() ? static_cast<S*>(m_serviceSlots[slot]) : nullptr;
    }

    // --- what else the engine owns for the code running in it
    // Work to run on this engine's thread at the frame's main-thread drain; any thread may post.
    WorkQueue& mainThread() { return m_mainThread; }
    // The log lines written on this engine's thread while it is current (or while an engine it
    // encloses is); see Log::AddSink.
    LogSinks& logSinks() { return m_logSinks; }
    // The one random source of the game code: default-seeded, so a headless run is the same
    // every time, and one per engine, so engines do not draw from each other's sequence. Only
    // presentation draws from it (a sound's clip, pitch and volume): a settled position carries
    // how far it has been drawn without comparing it.
    RandomStream& random() { return m_random; }
    // The engine that was current when this one last became current on its thread, if any
    // (its log sinks also hear this one's lines).
    Engine* enclosing() const;

private:
    static std::size_t CurrentDepth();
    static Engine* CurrentAt(std::size_t innermostFirst);
    void BuildDefaultLoop();
    void RunSystem(const PlayerLoopSystem& system);
    void UpdateTime();
    void ProcessSceneLoads();
    void RunRealTimers();
    void RunPendingStarts();
    void RunFixedBehaviours();
    void RunUpdateBehaviours();
    void RunLateUpdateBehaviours();
    void RunBehaviours(BehaviourPhase phase, void (*call)(Component&));
    void ListBehaviours(Component& component);
    void ResumeFixedRoutines();
    void ResumeFrameRoutines();
    void ProcessDestroys();
    std::shared_ptr<AsyncOperation> QueueLoad(SceneEntry entry, int buildIndex);
    Status LoadNow(const SceneEntry& entry, int buildIndex);
    void ActivateScene(std::unique_ptr<Scene> scene);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void DestroySceneObjects(Scene& scene);

    struct PendingDestroy {
        ObjectId target;
        double due;
    };
    struct PendingLoad {
        SceneEntry entry;
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
    };
    struct RealTimer {
        double due;
        std::coroutine_handle<> task;
    };

    EngineConfig m_config;
    TimeState m_time;
    PlayerLoopSystem m_loop;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::vector<SceneEntry> m_buildList;
    std::vector<PendingLoad> m_pendingLoads;
    std::vector<PendingDestroy> m_pendingDestroys;
    std::vector<RealTimer> m_realTimers;
    std::vector<Ref<Component>> m_pendingStarts;
    BehaviourList m_behaviours[BehaviourPhaseCount] = {BehaviourList(FixedUpdatePhase), BehaviourList(UpdatePhase),
                                                       BehaviourList(LateUpdatePhase)};
    std::optional<PlayerLoopSystem> m_nextLoop;
    std::unique_ptr<RoutineScheduler> m_routines;
    // These outlive the scenes and the services, which the destructor frees first: a
    // component's teardown may still post work or write a log line.
    WorkQueue m_mainThread;
    LogSinks m_logSinks;
    RandomStream m_random;
    std::vector<std::unique_ptr<Service>> m_services;   // in order of creation
    std::vector<Service*> m_serviceSlots;                // by detail::ServiceSlot
    bool m_shutDown = false;
    bool m_firstSceneLoaded = false;
    bool m_insideFrame = false;
    bool m_processingLoads = false;
    double m_realtimeOrigin = 0;
    std::thread::id m_thread;   // the one it was made on, and runs on
    int m_scopes = 0;           // its steps, loads and scopes under way
};

// Conveniences on the current engine, named as a component-based game expects them.
inline void Destroy(Object* target, float delay = 0.0f) { Engine::Current().Destroy(target, delay); }
inline void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }
GameObject& NewObject(std::string name = "GameObject", Transform* parent = nullptr);

}  // namespace engine
