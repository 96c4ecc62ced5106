// Frame time of the OpenGL renderer on a synthetic level: a 20x20x3 block of tiles, a few
// entities with shadows, a HUD with text. Renders 600 level frames and 600 empty (clear
// only) frames with vsync off, interleaved in blocks so both see the same machine load, and
// prints median and 99th percentile of each and their ratio.
//   bench_render_frames [--screenshot OUT.png]
// Without a display it says so and exits 0.
#include "engine/core/Log.h"
#include "platform/sdl/FrameTimer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "bench/BenchWindow.h"
#include "platform/sdl/Window.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerKind = 600;
// 600 frames in blocks of 100 give six rounds, each an empty block followed by a level block.
constexpr int kBlock = 100;
constexpr int kWarmup = 30;

using engine::PrimitiveMesh;

// Leaves isStatic at its default, so the tile loop sets it for itself.
engine::DrawItem Item(PrimitiveMesh mesh, glm::mat4 model, glm::vec4 color, glm::vec3 emission = glm::vec3(0.0f)) {
    engine::DrawItem item;
    item.mesh = mesh;
    item.model = model;
    item.color = color;
    item.emission = emission;
    return item;
}

// Scales first and then moves, so p is not scaled: with p (0, 0.5, 0) and scale (0.5, 0.4, 0.5),
// the point (0, 1, 0) lands at (0, 0.9, 0).
glm::mat4 Place(glm::vec3 p, glm::vec3 scale = glm::vec3(1.0f)) { return glm::scale(glm::translate(glm::mat4(1.0f), p), scale); }

// Keeps one render list with the tiles as a fixed front part and the moving items behind them.
// Frame returns a reference to that list and the next call rewrites it, so draw or read a frame
// before asking for another.
class Level {
public:
    Level() {
        m_list.clearColor = {0.10f, 0.11f, 0.16f, 1.0f};
        // Stays at 1 because no tile changes after the constructor.
        m_list.staticVersion = 1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 20; ++x)
                for (int z = 0; z < 20; ++z) {
                    // A checkerboard that lightens with height: 0.52 and 0.46 on the bottom layer,
                    // 0.60 and 0.54 on the top one.
                    const float shade = ((x + z) % 2 == 0 ? 0.52f : 0.46f) + 0.04f * static_cast<float>(y);
                    engine::DrawItem tile = Item(PrimitiveMesh::Cube, Place({x, y, z}), {shade, shade * 1.05f, shade * 0.9f, 1.0f});
                    tile.isStatic = true;
                    m_list.items.push_back(tile);
                }
        // 20 x 20 x 3 = 1200, the length Frame cuts the list back to. Static tiles must therefore
        // all be added before this line.
        m_staticCount = m_list.items.size();
        const glm::vec3 eye(9.5f, 13.0f, -4.0f), target(9.5f, 2.5f, 9.0f);
        // Left-handed view, looking towards +z from in front of the block. An x of 9.5 is the
        // middle of tile centres 0 to 19.
        m_list.camera.worldToCamera = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
        m_list.camera.position = eye;
        // The first two rectangles lie behind the texts that Frame places at (32, 664) and (32,
        // 24), so move each pair together.
        m_list.rects.push_back({{16, 640}, {420, 704}, {0.0f, 0.0f, 0.0f, 0.45f}});
        m_list.rects.push_back({{16, 12}, {330, 54}, {0.0f, 0.0f, 0.0f, 0.45f}});
        m_list.rects.push_back({{1180, 16}, {1264, 100}, {0.85f, 0.7f, 0.3f, 0.9f}});
    }

    // The hero and four enemies bob and turn with time, so their instances change every frame.
    const engine::RenderList& Frame(double seconds) {
        // Drops the previous frame's moving items and keeps the tiles, which are never rebuilt.
        m_list.items.resize(m_staticCount);
        m_list.shadows.clear();
        m_list.texts.clear();
        const auto t = static_cast<float>(seconds);
        // The top layer's centres are at y = 2, and half a tile more is the surface the entities
        // stand on.
        const float top = 2.5f;
        // Also adds the entity's shadow, which stays at surface height while the returned
        // transform bobs by up to 0.05. The rotation applies before the placement, so an entity
        // turns about its own axis, and phase keeps the entities out of step.
        auto entity = [&](glm::vec3 ground, float phase) {
            m_list.shadows.push_back({ground + glm::vec3(0, top, 0), 0.42f, 0.55f});
            return glm::rotate(Place(ground + glm::vec3(0, top + 0.05f * std::sin(3 * t + phase), 0)), t + phase, glm::vec3(0, 1, 0));
        };
        const glm::mat4 hero = entity({9, 0, 8}, 0.0f);
        // Parts are placed in the hero's own space, so they bob and turn with him; the small
        // sphere, set off to the side, circles the body.
        m_list.items.push_back(Item(PrimitiveMesh::Capsule, hero * Place({0, 0.5f, 0}, {0.5f, 0.4f, 0.5f}), {0.25f, 0.35f, 0.7f, 1}));
        m_list.items.push_back(Item(PrimitiveMesh::Sphere, hero * Place({0, 1.15f, 0}, glm::vec3(0.4f)), {0.9f, 0.75f, 0.6f, 1}));
        m_list.items.push_back(Item(PrimitiveMesh::Sphere, hero * Place({0.3f, 0.6f, 0.2f}, glm::vec3(0.15f)), {1, 0.8f, 0.4f, 1},
                                    {0.9f, 0.6f, 0.2f}));
        for (int i = 0; i < 4; ++i) {
            // Gives x = 4, 7, 10, 13 and z = 12, 7, 12, 7 for the four enemies.
            const glm::mat4 enemy = entity({4.0f + 3.0f * static_cast<float>(i), 0, 12.0f - static_cast<float>(i % 2) * 5.0f}, static_cast<float>(i));
            m_list.items.push_back(Item(PrimitiveMesh::Cylinder, enemy * Place({0, 0.35f, 0}, {0.6f, 0.35f, 0.6f}), {0.6f, 0.12f, 0.1f, 1}));
            m_list.items.push_back(Item(PrimitiveMesh::Cone, enemy * Place({0, 1.0f, 0}, {0.5f, 0.6f, 0.5f}), {0.75f, 0.2f, 0.1f, 1},
                                        {0.15f, 0.02f, 0.0f}));
        }
        m_list.texts.push_back({"Level 3 - The Sunken Stair", {32, 664}, 30, {1, 1, 1, 1}});
        m_list.texts.push_back({"Arrows 2   Fiend charges 1", {32, 24}, 22, {0.95f, 0.9f, 0.8f, 1}});
        // Time advances by 1/60 s a frame, more than the 0.01 s shown, so this string differs from
        // one measured frame to the next.
        m_list.texts.push_back({fmt::format("t = {:.2f} s", seconds), {1040, 690}, 18, {0.8f, 0.8f, 0.9f, 1}});
        return m_list;
    }

    std::size_t StaticCount() const { return m_staticCount; }

private:
    engine::RenderList m_list;
    std::size_t m_staticCount = 0;
};

// Seconds on a steady clock with an arbitrary start: only differences between two calls mean
// anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        // The flag needs a path after it; given last, it falls through to the usage message and
        // exit code 2.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
        else {
            fmt::print(stderr, "usage: {} [--screenshot OUT.png]\n", argv[0]);
            return 2;
        }
    }

    std::unique_ptr<platform::Window> window = OpenBenchWindow("render_frames");
    if (!window) return 0;

    // OpenGL calls need the window's context, so the window comes first. Being declared later, the
    // renderer is also destroyed before it.
    platform::GlRenderer renderer(platform::Font::Load(platform::LocateDefaultFont()));
    const glm::ivec2 size = window->DrawableSize();
    Level level;
    engine::RenderList empty;
    // The same clear colour for both kinds leaves the level's contents as the difference.
    empty.clearColor = level.Frame(0).clearColor;

    struct NoEvents : platform::WindowEvents {} ignore;
    double clock = 0.0;
    // Times event pumping, drawing and the buffer swap, in milliseconds. The list is an argument,
    // so level.Frame has finished before the clock starts and its cost is not counted.
    auto frame = [&](const engine::RenderList& list) {
        const double start = Now();
        window->PumpEvents(ignore);
        renderer.Draw(list, size.x, size.y);
        window->SwapBuffers();
        return (Now() - start) * 1000.0;
    };
    // 30 frames of each kind go untimed, so first-use costs stay out of the samples.
    for (int i = 0; i < kWarmup; ++i) {
        frame(empty);
        frame(level.Frame(clock += 1.0 / 60.0));
    }
    std::vector<double> emptyMs, levelMs;
    int drawCalls = 0;
    // Quitting is checked between rounds only, so a round once begun is completed and both kinds
    // keep equal sample counts.
    while (static_cast<int>(levelMs.size()) < kFramesPerKind && !window->QuitRequested()) {
        for (int i = 0; i < kBlock; ++i) emptyMs.push_back(frame(empty));
        // The scene clock takes fixed steps instead of following real time, so the animation goes
        // through the same poses on a fast or slow machine.
        for (int i = 0; i < kBlock; ++i) levelMs.push_back(frame(level.Frame(clock += 1.0 / 60.0)));
        // Read right after the level block, so the count belongs to a level frame and not to an
        // empty one.
        drawCalls = renderer.LastFrame().drawCalls;
    }

    if (!screenshot.empty()) {
        // Drawn again and saved before the swap, since the back buffer's contents are undefined
        // after it. A failed save is reported but does not change the exit code.
        renderer.Draw(level.Frame(clock), size.x, size.y);
        std::string error;
        if (!platform::SaveScreenshot(screenshot, size.x, size.y, error)) fmt::print(stderr, "render_frames: {}\n", error);
        window->SwapBuffers();
    }

    const platform::FrameStats e = platform::SummarizeFrameTimes(emptyMs), l = platform::SummarizeFrameTimes(levelMs);
    // Rebuilt just for the counts: 3 hero parts and 4 x 2 enemy parts make 11 other items, with 5
    // shadows.
    const engine::RenderList& shown = level.Frame(clock);
    fmt::print("render_frames: {}x{} drawable, renderer {}, vsync {}\n", size.x, size.y, window->RendererName(), window->Vsync() ? "on" : "off");
    fmt::print("level: {} tiles, {} other items, {} shadows, {} texts, {} rects; {} draw calls per frame\n", level.StaticCount(),
               shown.items.size() - level.StaticCount(), shown.shadows.size(), shown.texts.size(), shown.rects.size(), drawCalls);
    fmt::print("empty frame (clear only): median {:.3f} ms, 99th percentile {:.3f} ms ({} frames)\n", e.medianMs, e.p99Ms, e.frames);
    fmt::print("level frame:              median {:.3f} ms, 99th percentile {:.3f} ms ({} frames)\n", l.medianMs, l.p99Ms, l.frames);
    fmt::print("ratio level / empty: median {:.2f}x, 99th percentile {:.2f}x\n", l.medianMs / e.medianMs, l.p99Ms / e.p99Ms);
    return 0;
}
