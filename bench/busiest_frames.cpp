// Frame time of the busiest shipped level against an empty frame, in one run: every level of
// the build list is opened and its frame counted (items drawn, shadows, lights, warnings and
// all), the one with the most items is played with the hero walking through the touch screen,
// and 600 of its frames are interleaved in blocks with 600 empty ones (clear and swap only) so
// both see the same machine load. Prints the median and 99th percentile of each and their
// ratio, and fails (exit 1) when the level's 99th percentile is more than 3x the empty one's.
// Drawn in a window with vsync off; under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 that is the
// software renderer. Without a display it says so and exits 0.
#include "bench/BenchWindow.h"
#include "bench/HeroWalker.h"
#include "bench/InterleavedFrames.h"
#include "engine/content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderCollector.h"
#include "game/GameInit.h"
#include "platform/sdl/FrameTimer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Window.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerKind = 600;
constexpr int kBlock = 100;
constexpr int kWarmup = 60;
constexpr double kAllowedRatio = 3.0;

}  // namespace

int main() {
    engine::Log::SetConsoleMinimum(engine::LogType::Error);   // not a line per turn
    std::unique_ptr<platform::Window> window = OpenBenchWindow("busiest_frames");
    if (!window) return 0;
    platform::GlRenderer renderer(platform::Font::Load(platform::LocateDefaultFont()));
    const glm::ivec2 size = window->DrawableSize();

    QuenvaleGameInit();
    engine::Engine engine(engine::EngineConfig{.realClock = true});
    if (engine::Status listed = engine::LoadBuildList(engine); !listed) {
        fmt::print(stderr, "busiest_frames: {}\n", listed.error().Message());
        return 1;
    }
    engine.GetService<engine::Touchscreen>().SetScreenSize(size);
    engine::RenderCollector collector;
    engine::RenderList list, empty;

    // The busiest level: the most items in a frame once it has started.
    int busiest = -1;
    std::size_t most = 0;
    for (std::size_t i = 1; i < engine.buildList().size(); ++i) {
        if (!engine.LoadScene(static_cast<int>(i))) continue;
        for (int f = 0; f < 10; ++f) engine.Step();
        list.Clear();
        collector.Collect(engine, list);
        fmt::print("  {:<16} {:4} items, {:2} shadows, {} lights\n", engine.buildList()[i].name, list.items.size(),
                   list.shadows.size(), list.lights.size());
        if (list.items.size() > most) {
            most = list.items.size();
            busiest = static_cast<int>(i);
        }
    }
    if (busiest < 0 || !engine.LoadScene(busiest)) {
        fmt::print(stderr, "busiest_frames: no level could be opened\n");
        return 1;
    }

    struct NoEvents : platform::WindowEvents {} ignore;
    HeroWalker walker;
    auto levelFrame = [&] {
        const double start = NowMs();
        window->PumpEvents(ignore);
        walker.Feed(engine);
        engine.Step();
        list.Clear();
        collector.Collect(engine, list);
        renderer.Draw(list, size.x, size.y);
        window->SwapBuffers();
        return NowMs() - start;
    };
    auto emptyFrame = [&] { return DrawEmptyFrame(*window, ignore, renderer, empty, size); };
    WarmUp(kWarmup, emptyFrame, levelFrame);
    empty.clearColor = list.clearColor;
    const int stepsBefore = walker.Steps();

    const InterleavedTimes times = MeasureInterleaved(*window, kFramesPerKind, kBlock, emptyFrame, levelFrame, [](double) {});

    const platform::FrameStats e = platform::SummarizeFrameTimes(times.emptyMs), l = platform::SummarizeFrameTimes(times.levelMs);
    const double ratio = l.p99Ms / e.p99Ms;
    fmt::print("busiest_frames: {}x{} drawable, renderer {}, vsync {}\n", size.x, size.y, window->RendererName(),
               window->Vsync() ? "on" : "off");
    fmt::print("busiest level: {} ({} items, {} shadows, {} draw calls); the hero took {} steps while measured\n",
               engine.buildList()[static_cast<std::size_t>(busiest)].name, list.items.size(), list.shadows.size(),
               renderer.LastFrame().drawCalls, walker.Steps() - stepsBefore);
    fmt::print("empty frame (clear + swap): median {:.3f} ms, 99th percentile {:.3f} ms ({} frames)\n", e.medianMs, e.p99Ms, e.frames);
    fmt::print("level frame:                median {:.3f} ms, 99th percentile {:.3f} ms ({} frames)\n", l.medianMs, l.p99Ms, l.frames);
    fmt::print("ratio level / empty: median {:.2f}x, 99th percentile {:.2f}x (allowed {:.0f}x): {}\n", l.medianMs / e.medianMs,
               ratio, kAllowedRatio, ratio <= kAllowedRatio ? "within" : "OVER");
    return ratio <= kAllowedRatio ? 0 : 1;
}
