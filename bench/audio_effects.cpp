// What an effect source costs: taken from the audio manager's pool and given back, against
// copying the source template and destroying the copy each time, 20 sources per round (a
// burst of footsteps and cracks), both measured in this run. Also how long the whole sound
// library takes to synthesise, the price paid once when the audio manager first loads.
#include "engine/audio/Synth.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameInit.h"
#include "game/audio/AudioManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

constexpr int kBurst = 20;

struct World {
    World() {
        engine::Log::SetConsoleEnabled(false);
        QuenvaleGameInit();
        engine = std::make_unique<engine::Engine>();
        manager = AudioManager::Instance();
    }
    std::unique_ptr<engine::Engine> engine;
    AudioManager* manager;
};

void BM_EffectSourcesFromThePool(benchmark::State& state) {
    World w;
    EffectSourcePool& pool = *w.manager->effectPool();
    std::vector<engine::Ref<PooledAudioSource>> taken;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) taken.push_back(pool.Get());
        for (auto& s : taken) pool.Release(s);
        taken.clear();
        w.engine->Step();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void BM_EffectSourcesCopiedEachTime(benchmark::State& state) {
    World w;
    engine::GameObject& original = engine::Resources::Current().LoadTemplate("templates/Audio/EffectAudioSource.json");
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) made.push_back(engine::Instantiate(original));
        for (auto* go : made) engine::Destroy(go);
        made.clear();
        w.engine->Step();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

void BM_SynthesiseTheSoundLibrary(benchmark::State& state) {
    std::vector<engine::Json> clips;
    for (const char* folder : {"assets/Audio/Effects", "assets/Audio/Music"}) {
        for (auto& entry : std::filesystem::directory_iterator(engine::ContentRoot() / folder)) {
            engine::Json doc = engine::ReadContentJson(std::string(folder) + "/" + entry.path().filename().string());
            if (doc.contains("fields"))
                for (auto& clip : doc["fields"]["m_audioClips"]) clips.push_back(clip);
            else
                clips.push_back(doc);
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        seconds = 0;
        for (auto& clip : clips) seconds += engine::SynthesizeClip(clip, "bench")->length();
    }
    state.counters["clips"] = static_cast<double>(clips.size());
    state.counters["audio_s"] = seconds;
}

}  // namespace

BENCHMARK(BM_EffectSourcesFromThePool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectSourcesCopiedEachTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynthesiseTheSoundLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
