// Frame time of the game itself: the sandbox level, the hero walking back and forth along its
// floor through the touch screen, stepped on the real clock and drawn in a window with vsync
// off. 600 level frames and 600 empty frames (clear and swap only) are interleaved in blocks
// so both see the same machine load. Prints the median and 99th percentile of each, the game
// logic's share of a level frame (engine step / whole frame) and the level / empty ratio.
// Without a display it says so and exits 0.
#include "engine/content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/RenderCollector.h"
#include "game/GameInit.h"
#include "game/input/InputManager.h"
#include "platform/sdl/FrameTimer.h"
#include "platform/sdl/GlRenderer.h"
#include "bench/BenchWindow.h"
#include "bench/HeroWalker.h"
#include "bench/InterleavedFrames.h"
#include "platform/sdl/Window.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerKind = 600;
constexpr int kBlock = 100;
constexpr int kWarmup = 30;
constexpr const char* kLevel = "assets/levels/sandbox.json";

}  // namespace

int main() {
    engine::Log::SetConsoleMinimum(engine::LogType::Warning);   // not a line per turn
    std::unique_ptr<platform::Window> window = OpenBenchWindow("sandbox_frames");
    if (!window) return 0;
    platform::GlRenderer renderer(platform::Font::Load(platform::LocateDefaultFont()));
    const glm::ivec2 size = window->DrawableSize();

    QuenvaleGameInit();
    engine::Engine engine(engine::EngineConfig{.realClock = true});
    if (engine::Status listed = engine::LoadBuildList(engine); !listed) {
        fmt::print(stderr, "sandbox_frames: {}\n", listed.error().Message());
        return 1;
    }
    int level = -1;
    for (std::size_t i = 0; i < engine.buildList().size(); ++i)
        if (engine.buildList()[i].path == kLevel) level = static_cast<int>(i);
    if (level < 0 || !engine.LoadScene(level)) {
        fmt::print(stderr, "sandbox_frames: {} is not in the build list or failed to load\n", kLevel);
        return 1;
    }
    engine.GetService<engine::Touchscreen>().SetScreenSize(size);

    struct NoEvents : platform::WindowEvents {} ignore;
    engine::RenderCollector collector;
    engine::RenderList list, empty;
    HeroWalker walker;
    double stepMs = 0.0;
    auto levelFrame = [&] {
        const double start = NowMs();
        window->PumpEvents(ignore);
        walker.Feed(engine);
        const double stepStart = NowMs();
        engine.Step();
        stepMs = NowMs() - stepStart;
        collector.Collect(engine, list);
        renderer.Draw(list, size.x, size.y);
        window->SwapBuffers();
        return NowMs() - start;
    };
    auto emptyFrame = [&] { return DrawEmptyFrame(*window, ignore, renderer, empty, size); };
    WarmUp(kWarmup, emptyFrame, levelFrame);
    empty.clearColor = list.clearColor;
    const int stepsBefore = walker.Steps();

    std::vector<double> stepsMs, shares;
    const InterleavedTimes times = MeasureInterleaved(*window, kFramesPerKind, kBlock, emptyFrame, levelFrame, [&](double frame) {
        stepsMs.push_back(stepMs);
        shares.push_back(stepMs / frame);
    });

    const platform::FrameStats e = platform::SummarizeFrameTimes(times.emptyMs), l = platform::SummarizeFrameTimes(times.levelMs),
                               s = platform::SummarizeFrameTimes(stepsMs), share = platform::SummarizeFrameTimes(shares);
    fmt::print("sandbox_frames: {}x{} drawable, renderer {}, vsync {}\n", size.x, size.y, window->RendererName(),
               window->Vsync() ? "on" : "off");
    fmt::print("level: {} items, {} shadows, {} draw calls; the hero took {} steps while measured\n", list.items.size(),
               list.shadows.size(), renderer.LastFrame().drawCalls, walker.Steps() - stepsBefore);
    fmt::print("empty frame (clear + swap): median {:.3f} ms, 99th percentile {:.3f} ms ({} frames)\n", e.medianMs, e.p99Ms, e.frames);
    fmt::print("level frame:                median {:.3f} ms, 99th percentile {:.3f} ms ({} frames)\n", l.medianMs, l.p99Ms, l.frames);
    fmt::print("game logic (engine step):   median {:.3f} ms, 99th percentile {:.3f} ms; share of the frame: median {:.1f} %, mean {:.1f} %\n",
               s.medianMs, s.p99Ms, 100.0 * share.medianMs, 100.0 * share.meanMs);
    fmt::print("ratio level / empty: median {:.2f}x, 99th percentile {:.2f}x\n", l.medianMs / e.medianMs, l.p99Ms / e.p99Ms);
    return 0;
}
