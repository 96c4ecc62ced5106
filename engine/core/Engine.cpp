/*
 * Runs the game frame by frame by walking a tree of phases, each calling its own delegate and then
 * its children. Step walks the tree once: time advances first, then queued scene loads, fixed
 * steps, Update, LateUpdate and finally the queued destroys. Work that would disturb a running
 * frame, such as a scene change, a destroy or a loop edit, is queued and applied at a set point. A
 * per-thread stack records which engine is current, and a Scope pushes an engine for as long as
 * its code runs. Teardown goes through object ids, because callbacks may free objects that are
 * still waiting their turn.
 */
#include "engine/core/Engine.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace engine {
namespace {

// The engines current on this thread, innermost last: the first engine made on the thread
// at the bottom, then one entry per step, load or scope under way.
thread_local std::vector<Engine*> t_current;

// Aborts instead of throwing because its callers include destructors, where an exception would end
// the process without this message.
[[noreturn]] void Fatal(const char* what) {
    std::fprintf(stderr, "engine: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

struct FirstSceneHooks {
    std::mutex mutex;
    std::vector<std::function<void()>> hooks;
};

// A function-local static is built on first use, so hooks can be registered during static
// initialisation whatever the order of the source files.
FirstSceneHooks& Hooks() {
    static FirstSceneHooks hooks;
    return hooks;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

PlayerLoopSystem Record(TypeId type, Delegate<void()> update = {}) {
    PlayerLoopSystem s;
    s.type = type;
    s.updateDelegate = update;
    return s;
}

PlayerLoopSystem Phase(TypeId type, std::vector<PlayerLoopSystem> children) {
    PlayerLoopSystem s;
    s.type = type;
    s.subSystemList = std::move(children);
    return s;
}

// Every object of a subtree, parents before children.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (auto* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

// The counter is shared by the whole process and atomic, so engines on different threads draw
// distinct slots.
std::size_t detail::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine::Engine(EngineConfig config)
    : m_config(config),
      m_active(std::make_unique<Scene>("Untitled", -1, true)),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1, true)),
      m_routines(std::make_unique<RoutineScheduler>()),
      m_realtimeOrigin(WallSeconds()),
      m_thread(std::this_thread::get_id()) {
    // A lone engine is current on its thread from the start; one made while another is current
    // becomes current only while it steps, loads or is given a scope.
    if (t_current.empty()) t_current.push_back(this);
    Scope scope(*this);
    BuildDefaultLoop();
}

Engine::Scope::Scope(Engine& engine) : m_engine(&engine) {
    if (engine.m_thread != std::this_thread::get_id()) Fatal("an engine runs only on the thread that made it");
    t_current.push_back(&engine);
    ++engine.m_scopes;
}

Engine::Scope::~Scope() {
    // Scopes must end in the reverse of the order they began; otherwise the pop would remove
    // another engine's entry.
    if (t_current.empty() || t_current.back() != m_engine) Fatal("engine scopes ended out of order");
    t_current.pop_back();
    --m_engine->m_scopes;
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    // Set before any callback runs, so a Shutdown called from OnDisable or OnDestroy returns at
    // once.
    m_shutDown = true;
    Scope scope(*this);
    DestroySceneObjects(*m_active);
    DestroySceneObjects(*m_persistent);
    m_routines->StopEverything();
    // These coroutines are destroyed where they are suspended, not resumed: code after their wait
    // does not run, but their locals are released.
    for (auto& t : m_realTimers) t.task.destroy();
    m_realTimers.clear();
    // Work still queued (event-bus operations among it) runs to completion.
    m_mainThread.DrainAll();
}

Engine::~Engine() {
    // Freed under its own running frame, load or scope, or from another thread, what follows
    // would run on freed memory: stop with the reason instead.
    if (m_thread != std::this_thread::get_id()) Fatal("an engine is destroyed on a thread other than its own");
    if (m_scopes != 0) Fatal("an engine is destroyed while it runs (inside its own step, load or scope)");
    {
        // The inner block ends this scope before the engine is erased from t_current, since the
        // scope's destructor expects to find the engine on top.
        Scope scope(*this);
        Shutdown();
        m_active.reset();
        m_persistent.reset();
        while (!m_services.empty()) m_services.pop_back();
        m_serviceSlots.clear();
        // Freed after the scenes and services, whose teardown may still stop coroutines through
        // the current engine.
        m_routines.reset();
    }
    // What remains on this thread (engines made before or after it) stays as it was.
    std::erase(t_current, this);
}

Engine& Engine::Current() {
    if (t_current.empty()) throw std::logic_error("no engine is running");
    return *t_current.back();
}

Engine* Engine::TryCurrent() { return t_current.empty() ? nullptr : t_current.back(); }

std::size_t Engine::CurrentDepth() { return t_current.size(); }
// Index 0 is the innermost engine. The index must be below CurrentDepth(), as it is not checked
// here.
Engine* Engine::CurrentAt(std::size_t innermostFirst) { return t_current[t_current.size() - 1 - innermostFirst]; }

// Finds the nearest different engine beneath this one's innermost entry. With a stack of A, B, B,
// asking B gives A; asking A gives null, as does an engine that is not on the stack.
Engine* Engine::enclosing() const {
    auto top = std::find(t_current.rbegin(), t_current.rend(), this);
    if (top == t_current.rend()) return nullptr;
    auto below = std::find_if(top, t_current.rend(), [this](Engine* e) { return e != this; });
    return below == t_current.rend() ? nullptr : *below;
}

GameObject& NewObject(std::string name, Transform* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

// --- frame loop

void Engine::BuildDefaultLoop() {
    using namespace PlayerLoop;
    using D = Delegate<void()>;
    // The order is part of the contract: time is updated before anything reads it, and destroys
    // come last so objects stay valid for the rest of the frame. Records without a delegate do
    // nothing themselves; they mark places where AddSystem can attach work.
    m_loop = Phase(TypeId::Of<Root>(), {
        Record(TypeId::Of<TimeUpdate>(), D::Bind<&Engine::UpdateTime>(this)),
        Phase(TypeId::Of<EarlyUpdate>(), {
            Record(TypeId::Of<EarlyUpdate::SceneLoading>(), D::Bind<&Engine::ProcessSceneLoads>(this)),
            Record(TypeId::Of<EarlyUpdate::InputEvents>()),
            Record(TypeId::Of<EarlyUpdate::RealTimeTasks>(), D::Bind<&Engine::RunRealTimers>(this)),
        }),
        Phase(TypeId::Of<FixedUpdate>(), {
            Record(TypeId::Of<FixedUpdate::ScriptRunBehaviourFixedUpdate>(), D::Bind<&Engine::RunFixedBehaviours>(this)),
            Record(TypeId::Of<FixedUpdate::PhysicsFixedUpdate>()),
            Record(TypeId::Of<FixedUpdate::ScriptRunDelayedFixedFrameRate>(), D::Bind<&Engine::ResumeFixedRoutines>(this)),
        }),
        Phase(TypeId::Of<Update>(), {
            Record(TypeId::Of<Update::ScriptRunBehaviourUpdate>(),
                   D::Bind<&Engine::RunUpdateBehaviours>(this)),
            Record(TypeId::Of<Update::MainThreadQueueDrain>(), D::Bind<&WorkQueue::Drain>(&m_mainThread)),
            Record(TypeId::Of<Update::ScriptRunDelayedDynamicFrameRate>(), D::Bind<&Engine::ResumeFrameRoutines>(this)),
        }),
        Phase(TypeId::Of<PreLateUpdate>(), {Record(TypeId::Of<PreLateUpdate::DirectorUpdateAnimation>())}),
        Phase(TypeId::Of<LateUpdate>(), {
            Record(TypeId::Of<LateUpdate::ScriptRunBehaviourLateUpdate>(),
                   D::Bind<&Engine::RunLateUpdateBehaviours>(this)),
        }),
        Phase(TypeId::Of<PostLateUpdate>(), {
            Record(TypeId::Of<PostLateUpdate::UpdateAudio>()),
            Record(TypeId::Of<PostLateUpdate::Render>()),
        }),
        Phase(TypeId::Of<EndOfFrame>(), {
            Record(TypeId::Of<EndOfFrame::DestroyObjects>(), D::Bind<&Engine::ProcessDestroys>(this)),
        }),
    });
}

// Inserts a system among the children of the given phase. The first edit inside a frame copies the
// loop, later edits in that frame add to the same copy, and Step swaps it in once the walk is
// over.
void Engine::AddSystem(TypeId phase, PlayerLoopSystem system, int index) {
    // Inside a frame the running tree is being walked: edit the one the next frame runs.
    PlayerLoopSystem& tree = !m_insideFrame ? m_loop : m_nextLoop ? *m_nextLoop : m_nextLoop.emplace(m_loop);
    auto* target = PlayerLoop::Find(tree, phase);
    if (!target) throw std::logic_error("no frame-loop record of type " + std::string(phase.name()));
    if (!target->subSystemList) target->subSystemList.emplace();
    auto& list = *target->subSystemList;
    // A negative index, or one past the end, appends.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(system));
}

// Runs a record's delegate before its children, depth first. The FixedUpdate record is the
// exception: it repeats its whole subtree once for each fixed step that the frame's time has paid
// for.
void Engine::RunSystem(const PlayerLoopSystem& system) {
    if (system.type == TypeId::Of<PlayerLoop::FixedUpdate>()) {
        const double step = m_time.fixedDeltaTime;
        // Limits the catch-up after a slow frame. With a step of 0.02 and a maximum of 0.1, at
        // most 5 steps run and the accumulator is capped at 0.12; the small addend keeps a
        // quotient just under 5 from being cut to 4.
        const int maxSteps = std::max(1, static_cast<int>(m_time.maximumDeltaTime / step + 1e-6));
        m_time.fixedAccumulator = std::min(m_time.fixedAccumulator + m_time.deltaTime, step * (maxSteps + 1));
        // Time left over carries into the next frame. With a step of 0.02 and frames of 0.05, the
        // first frame runs 2 steps and keeps 0.01, and the second has 0.06 and runs 3. The
        // tolerance lets a step run when rounding leaves the sum a hair short.
        for (int n = 0; n < maxSteps && m_time.fixedAccumulator + 1e-9 >= step; ++n) {
            m_time.fixedAccumulator -= step;
            m_time.fixedTime += step;
            ++m_time.fixedStepCount;
            m_time.inFixedTimeStep = true;
            if (system.updateDelegate) system.updateDelegate();
            if (system.subSystemList)
                for (auto& child : *system.subSystemList) RunSystem(child);
            m_time.inFixedTimeStep = false;
        }
        return;
    }
    if (system.updateDelegate) system.updateDelegate();
    if (system.subSystemList)
        for (auto& child : *system.subSystemList) RunSystem(child);
}

void Engine::SetPlayerLoop(PlayerLoopSystem loop) {
    if (m_insideFrame)
        m_nextLoop = std::move(loop);   // the running tree must not change under its walk
    else
        m_loop = std::move(loop);
}

void Engine::Step() {
    Scope scope(*this);
    m_insideFrame = true;
    try {
        RunSystem(m_loop);
    } catch (...) {
        // Without this reset, later loop edits and scene loads would still be treated as made
        // inside a frame and be put off.
        m_insideFrame = false;
        m_time.inFixedTimeStep = false;
        throw;
    }
    m_insideFrame = false;
    // The walk has finished, so replacing the tree can no longer free records that RunSystem is
    // visiting.
    if (m_nextLoop) {
        m_loop = std::move(*m_nextLoop);
        m_nextLoop.reset();
    }
}

void Engine::StepFrames(int frames) {
    Scope scope(*this);
    for (int i = 0; i < frames; ++i) Step();
}

void Engine::StepSeconds(float realSeconds) {
    Scope scope(*this);
    // Measured in unscaled time, so it also ends while timeScale is 0. The small margin keeps
    // rounding from adding a frame: from 0, with frames of 0.25, one second takes exactly 4.
    double end = m_time.realtimeSinceStartup + realSeconds - 1e-9;
    while (m_time.realtimeSinceStartup < end) Step();
}

// The condition is tested before each frame and once more after the last, so a maxFrames of 0
// still tests it once.
bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    Scope scope(*this);
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void Engine::UpdateTime() {
    double previous = m_time.realtimeSinceStartup;
    if (m_config.realClock)
        m_time.realtimeSinceStartup = WallSeconds() - m_realtimeOrigin;
    else
        m_time.realtimeSinceStartup += m_config.frameLength;
    float unscaled = static_cast<float>(m_time.realtimeSinceStartup - previous);
    m_time.unscaledDeltaTime = unscaled;
    m_time.unscaledTime += unscaled;
    // The cap applies before the scaling. A frame of 0.5 with a maximum of 0.1, a timeScale of 2
    // and a playSpeed of 1 gives a deltaTime of 0.2, while unscaledTime still advances by 0.5.
    m_time.deltaTime = std::min(unscaled, m_time.maximumDeltaTime) * m_time.timeScale * m_time.playSpeed;
    m_time.time += m_time.deltaTime;
    ++m_time.frameCount;
}

void Engine::RunRealTimers() {
    if (m_realTimers.empty()) return;
    double now = m_time.realtimeSinceStartup;
    std::vector<RealTimer> due;
    // Timers still waiting are moved to the front and due ones to the back, both in the order they
    // were added.
    auto split = std::stable_partition(m_realTimers.begin(), m_realTimers.end(),
                                       [&](const RealTimer& t) { return t.due > now + 1e-9; });
    due.assign(split, m_realTimers.end());
    m_realTimers.erase(split, m_realTimers.end());
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    // Posted to the main-thread queue rather than resumed here, in order of due time; timers due
    // at the same moment keep the order they were added in.
    for (auto& t : due) m_mainThread.Post([h = t.task]() mutable { h.resume(); });
}

void Engine::AddRealTimer(double dueRealtime, std::coroutine_handle<> task) {
    m_realTimers.push_back(RealTimer{dueRealtime, task});
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_active->objectCount() + m_persistent->objectCount());
    for (auto* o : m_active->objects()) out.push_back(o);
    for (auto* o : m_persistent->objects()) out.push_back(o);
    return out;
}

void Engine::RunPendingStarts() {
    // Start may enable more components; they wait for the next pass.
    auto pending = std::move(m_pendingStarts);
    m_pendingStarts.clear();
    for (auto& ref : pending) {
        Component* c = ref.get();
        // An earlier Start may have destroyed or disabled this component, and one that was
        // disabled and enabled again before starting is queued twice. One skipped here because it
        // is disabled is queued again by its next Enable.
        if (c && c->m_enabledCalled && !c->m_started && !c->m_destroyed) {
            Lifecycle::Start(*c);
            if (!c->m_destroyed) ListBehaviours(*c);
        }
    }
}

void Engine::ListBehaviours(Component& component) {
    // Merged in before the Adds, so a phase already known to be empty for this type is skipped
    // from the first frame.
    component.m_inherited |= InheritedPhasesOf(typeid(component));
    component.m_listedBy = this;
    for (auto& list : m_behaviours) list.Add(component);
}

void Engine::UnlistBehaviour(Component& component) {
    for (auto& list : m_behaviours) list.Remove(component);
    // Cleared so that the component's destructor does not ask for the removal a second time.
    component.m_listedBy = nullptr;
}

void Engine::RunBehaviours(BehaviourPhase phase, void (*call)(Component&)) {
    m_behaviours[phase].Run(call, *m_active, *m_persistent);
}

void Engine::RunUpdateBehaviours() {
    RunPendingStarts();
    RunBehaviours(UpdatePhase, &Lifecycle::Update);
}

void Engine::RunLateUpdateBehaviours() { RunBehaviours(LateUpdatePhase, &Lifecycle::LateUpdate); }

void Engine::RunFixedBehaviours() {
    // Starts run here as well as in Update, so a component whose first pass is a fixed step still
    // gets Start before its first FixedUpdate.
    RunPendingStarts();
    RunBehaviours(FixedUpdatePhase, &Lifecycle::FixedUpdate);
}

void Engine::ResumeFixedRoutines() { m_routines->ResumeFixedStep(m_time.fixedStepCount); }

void Engine::ResumeFrameRoutines() { m_routines->ResumeFrame(m_time.frameCount, m_time.time); }

// --- objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, so one made under a persistent object is persistent too.
    // Without a parent, or with one that is in no scene, the active scene is used.
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *m_active;
    return scene.CreateObject(std::move(name), parent);
}

void Engine::Awaken(GameObject& root) {
    root.m_live = true;
    root.RefreshActivation();
}

void Engine::MoveToActiveScene(GameObject& root) {
    if (!root.scene() || root.scene() == m_active.get()) return;
    m_active->MoveSubtreeFrom(*root.scene(), root);
    // The lists run the active scene before the persistent one, so a move between scenes changes
    // the calling order.
    for (auto& list : m_behaviours) list.OrderChanged();
}

// Only queues the target; ProcessDestroys does the work at the end of a frame. The delay counts
// scaled time, so it stands still while timeScale is 0. Without a delay the whole subtree is
// marked as being destroyed at once, while a delayed target stays unmarked until its time comes.
void Engine::Destroy(Object* target, float delay) {
    if (!target) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("Destroying the transform component is not permitted; destroy its game object instead.");
        return;
    }
    if (delay <= 0.0f) {
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            std::vector<GameObject*> subtree;
            CollectSubtree(*go, subtree);
            for (auto* o : subtree) o->m_destroying = true;
        }
    }
    m_pendingDestroys.push_back(PendingDestroy{target->Id(), m_time.time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* target) {
    if (!target) return;
    if (auto* go = dynamic_cast<GameObject*>(target))
        DestroyNow(*go);
    else if (auto* c = dynamic_cast<Component*>(target); c && !dynamic_cast<Transform*>(c))
        DestroyNow(*c);
}

void Engine::ProcessDestroys() {
    // Callbacks may queue further destroys that are due at once, and each round picks up those
    // left by the round before. The limit keeps callbacks that queue more every time from holding
    // the frame for ever; the rest wait for the next frame.
    for (int round = 0; round < 64; ++round) {
        std::vector<PendingDestroy> due;
        auto split = std::stable_partition(m_pendingDestroys.begin(), m_pendingDestroys.end(),
                                           [&](const PendingDestroy& d) { return d.due > m_time.time + 1e-9; });
        due.assign(split, m_pendingDestroys.end());
        m_pendingDestroys.erase(split, m_pendingDestroys.end());
        if (due.empty()) return;
        for (auto& d : due) {
            Object* target = d.target.Get();
            // The target may have been freed since it was queued, for example along with its
            // parent.
            if (!target) continue;
            if (auto* go = dynamic_cast<GameObject*>(target))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(target))
                DestroyNow(*c);
        }
    }
}

void Engine::DestroyNow(Component& component) {
    if (component.m_destroyed) return;
    Lifecycle::Destroy(component);
    component.gameObject().RemoveComponent(component);
}

// Works in three passes over the subtree: disable, destroy, free. Ids are collected first and
// looked up again in each pass, so an object that a callback has already freed is skipped instead
// of being reached through a stale pointer.
void Engine::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<ObjectId> ids;
    for (auto* o : subtree) {
        o->m_destroying = true;
        ids.push_back(o->Id());
    }
    // OnDisable for the whole subtree, then OnDestroy; a callback may destroy more.
    for (ObjectId id : ids) {
        auto* o = static_cast<GameObject*>(id.Get());
        if (!o) continue;
        // Walks by index and reads the size again each time, since a callback may add or remove
        // components and so invalidate iterators.
        for (std::size_t i = 0; i < o->m_components.size(); ++i)
            if (o->m_components[i]->m_enabledCalled) Lifecycle::Disable(*o->m_components[i]);
    }
    for (ObjectId id : ids) {
        auto* o = static_cast<GameObject*>(id.Get());
        if (!o) continue;
        for (std::size_t i = 0; i < o->m_components.size(); ++i)
            if (!o->m_components[i]->m_destroyed) Lifecycle::Destroy(*o->m_components[i]);
    }
    // Free leaves first so no transform points at a freed parent.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        auto* o = static_cast<GameObject*>(it->Get());
        if (!o) continue;
        Transform& t = o->transform();
        if (t.m_parent) {
            auto& siblings = t.m_parent->ChildList();
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            t.m_parent = nullptr;
        }
        // Children still attached here, such as ones a callback added during the teardown, lose
        // their parent pointer before the parent is freed.
        for (auto* child : t.children()) child->m_parent = nullptr;
        t.m_children.reset();
        Scene* scene = o->scene();
        if (scene) scene->Extract(*o).reset();
    }
}

void Engine::DestroySceneObjects(Scene& scene) {
    // By id: a callback may take a root down with another one's subtree.
    std::vector<ObjectId> roots;
    for (auto* root : scene.GetRootGameObjects()) roots.push_back(root->Id());
    for (ObjectId id : roots)
        if (auto* root = static_cast<GameObject*>(id.Get())) DestroyNow(*root);
    // Anything made by a callback during the teardown goes too, without callbacks.
    while (scene.objectCount() > 0) {
        auto roots = scene.GetRootGameObjects();
        // If objects remain but none is a root, nothing more can be taken down and the loop would
        // not end.
        if (roots.empty()) break;
        DestroyNow(*roots.front());
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // The whole tree moves from its root, so a parent and its children do not end up in different
    // scenes.
    GameObject& root = object.transform().root().gameObject();
    if (root.scene() == m_persistent.get()) return;
    if (!root.scene()) return;
    m_persistent->MoveSubtreeFrom(*root.scene(), root);
    for (auto& list : m_behaviours) list.OrderChanged();
}

// --- scenes

void Engine::AfterFirstSceneLoad(std::function<void()> hook) {
    auto& h = Hooks();
    std::lock_guard lock(h.mutex);
    h.hooks.push_back(std::move(hook));
}

namespace {
Error NotInBuildList(int buildIndex) {
    return Error{.reason = fmt::format("Scene with build index {} couldn't be loaded because it is not in the build list", buildIndex)};
}
}  // namespace

// A bad index returns an operation that is already done and carries the error, so the caller can
// handle both cases the same way. A good one is queued for the frame loop's loading step.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    Scope scope(*this);
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
        auto op = std::make_shared<AsyncOperation>();
        op->m_result = NotInBuildList(buildIndex);
        op->m_done = true;
        Log::Error("{}", op->m_result.error().Message());
        return op;
    }
    return QueueLoad(m_buildList[static_cast<std::size_t>(buildIndex)], buildIndex);
}

std::shared_ptr<AsyncOperation> Engine::QueueLoad(SceneEntry entry, int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    m_pendingLoads.push_back(PendingLoad{std::move(entry), buildIndex, op});
    return op;
}

void Engine::ProcessSceneLoads() {
    // Taken out of the member first, so a load queued while these run waits for the next pass
    // instead of changing the vector being walked.
    auto loads = std::move(m_pendingLoads);
    m_pendingLoads.clear();
    m_processingLoads = true;
    for (auto& load : loads) {
        // Nobody waits on this call: the frame loop is where its failure is reported.
        load.op->m_result = LoadNow(load.entry, load.buildIndex);
        // Set after the result, so whoever sees the operation as done finds its outcome in place.
        load.op->m_done = true;
        if (!load.op->m_result) Log::Error("Scene '{}' failed to load: {}", load.entry.name, load.op->m_result.error().Message());
    }
    m_processingLoads = false;
}

Result<SceneLoadState> Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) return NotInBuildList(buildIndex);
    return LoadScene(m_buildList[static_cast<std::size_t>(buildIndex)], buildIndex);
}

// Outside a frame this loads at once and returns Loaded or the error. Inside one it returns
// Pending, and a later failure reaches only the log.
Result<SceneLoadState> Engine::LoadScene(const SceneEntry& entry, int buildIndex) {
    Scope scope(*this);
    if (m_insideFrame && !m_processingLoads) {
        // Freeing the scene under a running Update would pull objects from under the loop.
        QueueLoad(entry, buildIndex);
        return SceneLoadState::Pending;
    }
    Status loaded = LoadNow(entry, buildIndex);
    if (!loaded) return loaded.error();
    return SceneLoadState::Loaded;
}

Status Engine::LoadNow(const SceneEntry& entry, int buildIndex) {
    auto scene = std::make_unique<Scene>(entry.name, buildIndex, false);
    scene->SetPath(entry.path);
    // The unfinished scene is freed without callbacks when the build fails; the old one stays.
    try {
        if (entry.build) entry.build(*scene);
    } catch (const ContentError& e) {
        return e.error();
    } catch (const std::exception& e) {
        return Error{.file = entry.path, .reason = e.what()};
    }
    // Reached only after a successful build, because activation tears the old scene down and
    // leaves nothing to fall back on.
    ActivateScene(std::move(scene));
    return {};
}

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
    // The old scene is still the active one during its teardown, so objects its callbacks create
    // without a parent land in it and are removed too, not carried into the new scene.
    DestroySceneObjects(*m_active);
    m_active = std::move(scene);
    m_active->m_live = true;
    for (auto* root : m_active->GetRootGameObjects()) Awaken(*root);
    if (!m_firstSceneLoaded) {
        // Set before the hooks run, so a hook that loads another scene does not set them off
        // again.
        m_firstSceneLoaded = true;
        std::vector<std::function<void()>> hooks;
        {
            auto& h = Hooks();
            std::lock_guard lock(h.mutex);
            // Copied so the hooks run with the mutex released; a hook that registers another one
            // would otherwise lock it twice. The shared list is kept, so each engine runs the
            // hooks at its own first scene.
            hooks = h.hooks;
        }
        for (auto& hook : hooks) hook();
    }
}

}  // namespace engine
