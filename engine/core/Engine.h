#pragma once
// The engine: time, the frame loop, scenes, routines and the services that subsystems add
// (physics, input, animation, audio...). One engine is current at a time; a headless engine
// is stepped with a fixed frame length so tests and tools are deterministic.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/TimeState.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class RoutineScheduler;

// Base of engine services: one instance of each type per engine, made on first use and
// destroyed after every scene object is gone, in reverse order of creation.
class Service {
public:
    virtual ~Service() = default;
};

// What LoadScene came to when it did not fail.
enum class SceneLoadState {
    Loaded,    // the new scene is live
    Pending,   // asked for inside a frame: the load runs at the start of the next frame
};

struct EngineConfig {
    float frameLength = 1.0f / 60.0f;   // headless: seconds of real time per frame
    bool realClock = false;             // windowed: frames last as long as they take
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // --- frames
    void Step();
    void StepFrames(int frames);
    void StepSeconds(float realSeconds);          // frames of frameLength until that much real time
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    void SetFrameLength(float seconds) { m_config.frameLength = seconds; }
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
    Result<SceneLoadState> LoadScene(int buildIndex);
    // A scene that need not be in the build list (buildIndex -1 when it is not).
    Result<SceneLoadState> LoadScene(const SceneEntry& entry, int buildIndex = -1);
    // Runs once after the first scene of each engine has loaded (process-wide registry).
    static void AfterFirstSceneLoad(std::function<void()> hook);

    // --- objects
    GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
    void Destroy(Object* target, float delay = 0.0f);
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
        for (auto& [type, service] : m_services)
            if (type == TypeId::Of<S>()) return static_cast<S&>(*service);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        m_services.emplace_back(TypeId::Of<S>(), std::move(owned));
        return ref;
    }
    template <class S> S* FindService() const {
        for (auto& [type, service] : m_services)
            if (type == TypeId::Of<S>()) return static_cast<S*>(service.get());
        return nullptr;
    }

private:
    void BuildDefaultLoop();
    void RunSystem(const PlayerLoopSystem& system);
    void UpdateTime();
    void ProcessSceneLoads();
    void RunRealTimers();
    void RunPendingStarts();
    void RunFixedBehaviours();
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
    std::vector<std::pair<TypeId, std::unique_ptr<Service>>> m_services;
    bool m_firstSceneLoaded = false;
    bool m_insideFrame = false;
    bool m_processingLoads = false;
    double m_realtimeOrigin = 0;
    Engine* m_previous = nullptr;
};

// Conveniences on the current engine, named as a component-based game expects them.
inline void Destroy(Object* target, float delay = 0.0f) { Engine::Current().Destroy(target, delay); }
inline void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }
GameObject& NewObject(std::string name = "GameObject", Transform* parent = nullptr);

}  // namespace engine
