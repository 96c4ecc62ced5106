// What a frame costs as animated objects grow in number: each object
// walks as the hero does (Idle --trigger--> a half-second step that eases its armature back to
// rest and fires an event, then back by exit time), one step triggered every 40 frames, with
// the starts spread over the objects. 10, 100 and 1000 objects; afterwards the time per object
// is printed as a ratio against the 10-object run, which should stay near 1.
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <memory>
#include <vector>

using namespace engine;

namespace {

class Footsteps : public Component {
public:
    int steps = 0;
    void OnStep() { ++steps; }
};

std::unique_ptr<AnimatorController> StepController() {
    auto c = std::make_unique<AnimatorController>();
    c->parameters.push_back({"Move", AnimatorControllerParameterType::Trigger});
    AnimationClip clip;
    clip.name = "Step";
    clip.tracks.push_back({"Armature", AnimatedProperty::LocalPosition, true, CurveInterpolation::EaseOut,
                           {{1.0f, glm::vec3(0.0f)}}});
    clip.events.push_back({0.5f, "OnStep"});
    c->clips.push_back(clip);
    auto& layer = c->layers.emplace_back();
    AnimatorState idle{"Idle", 1.0f, 1.0f, "", true};
    AnimatorStateTransition go{"Walk", {{AnimatorConditionMode::If, "Move", 0}}};
    idle.transitions.push_back(go);
    AnimatorState walk{"Walk", 0.5f, 1.0f, "Step", false};
    AnimatorStateTransition back{"Idle", {}, true, 1.0f};
    walk.transitions.push_back(back);
    layer.states = {idle, walk};
    return c;
}

std::map<int, double>& PerObject() {
    static std::map<int, double> ns;
    return ns;
}

void BM_AnimationFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    RegisterAnimationEvent<&Footsteps::OnStep>("OnStep");
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    auto controller = StepController();
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto& hero = engine.CreateObject(fmt::format("Hero {}", i));
        engine.CreateObject("Armature", &hero.transform());
        hero.AddComponent<Footsteps>();
        auto& a = hero.AddComponent<Animator>();
        a.SetController(controller.get());
        animators.push_back(&a);
    }
    engine.Step();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = frame % 40; i < count; i += 40) {
            animators[static_cast<std::size_t>(i)]->transform().GetChild(0)->SetLocalPosition({0, 0, -1});
            animators[static_cast<std::size_t>(i)]->SetTrigger("Move");
        }
        engine.Step();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["objects"] = count;
}
BENCHMARK(BM_AnimationFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Prints each run's time per object against the 10-object run's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            PerObject()[static_cast<int>(run.counters.at("objects"))] =
                run.GetAdjustedRealTime() / run.counters.at("objects");
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto& ns = PerObject();
        if (!ns.contains(10)) return;
        for (const auto& [count, t] : ns)
            fmt::print("per-object frame time, {} objects against 10: {:.2f}\n", count, t / ns.at(10));
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
