// Cost of collecting one frame's render list from a level of 2000 tile renderers plus a few
// moving entities with composed meshes, printed against copying the same number of finished
// draw items (the least any collector must do), both measured in this run.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/ShadowCaster.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median over rounds of the mean time per call, in microseconds.
double MedianMicros(const std::function<void()>& work, int calls = 200, int rounds = 15) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) work();
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        samples.push_back(took.count() / calls);
    }
    std::nth_element(samples.begin(), samples.begin() + rounds / 2, samples.end());
    return samples[static_cast<std::size_t>(rounds / 2)];
}

}  // namespace

int main() {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::Material stone;

    constexpr int kSide = 45;   // 45 x 45 = 2025 tiles
    engine::GameObject& level = engine.CreateObject("Level");
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) {
            engine::GameObject& tile = engine.CreateObject("Tile", &level.transform());
            tile.transform().SetLocalPosition({x, 0, z});
            auto& r = tile.AddComponent<engine::MeshRenderer>();
            r.SetSharedMaterial(&stone);
            r.SetStatic(true);
            r.material().SetColor({0.5f, 0.5f, 0.6f, 1});   // tinted, as a level's settings do
        }
    std::vector<engine::GameObject*> movers;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& e = engine.CreateObject("Entity");
        auto& r = e.AddComponent<engine::MeshRenderer>();
        r.SetParts({{engine::PrimitiveMesh::Capsule, {0, 0.5f, 0}}, {engine::PrimitiveMesh::Sphere, {0, 1.2f, 0}},
                    {engine::PrimitiveMesh::Cone, {0, 1.6f, 0}}});
        e.AddComponent<engine::ShadowCaster>();
        movers.push_back(&e);
    }
    engine::GameObject& cam = engine.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();

    engine::RenderCollector collector;
    engine::RenderList list;
    collector.Collect(engine, list);
    const std::vector<engine::DrawItem> finished = list.items;

    std::vector<engine::DrawItem> copy;
    double baseline = MedianMicros([&] { copy.assign(finished.begin(), finished.end()); });
    float t = 0;
    double frame = MedianMicros([&] {
        t += 0.01f;
        for (auto* m : movers) m->transform().SetPosition({t, 1, 0});
        collector.Collect(engine, list);
    });
    double everythingMoved = MedianMicros(
        [&] {
            t += 0.01f;
            level.transform().SetPosition({0, t, 0});   // a platform carrying every tile
            collector.Collect(engine, list);
        },
        50);

    std::printf("render list of %zu items, %zu shadows\n", list.items.size(), list.shadows.size());
    std::printf("copy finished items:        %8.1f us\n", baseline);
    std::printf("collect, entities moving:   %8.1f us  (%.2fx the copy)\n", frame, frame / baseline);
    std::printf("collect, every tile moved:  %8.1f us  (%.2fx the copy)\n", everythingMoved, everythingMoved / baseline);
    return 0;
}
