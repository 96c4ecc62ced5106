#pragma once
// The measuring loop the frame-time benchmarks share: blocks of empty frames and of level
// frames in turn, so both kinds see the same machine load, until enough level frames are in.
#include "engine/render/RenderList.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Window.h"

#include <glm/vec2.hpp>

#include <chrono>
#include <vector>

inline double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One frame that draws only the clear colour: the baseline a level frame is measured against.
inline double DrawEmptyFrame(platform::Window& window, platform::WindowEvents& events, platform::GlRenderer& renderer,
                             const engine::RenderList& empty, glm::ivec2 size) {
    const double start = NowMs();
    window.PumpEvents(events);
    renderer.Draw(empty, size.x, size.y);
    window.SwapBuffers();
    return NowMs() - start;
}

// Both kinds of frame drawn a few times first, so shaders and buffers exist before timing.
template <class EmptyFrame, class LevelFrame>
void WarmUp(int frames, EmptyFrame emptyFrame, LevelFrame levelFrame) {
    for (int i = 0; i < frames; ++i) {
        emptyFrame();
        levelFrame();
    }
}

struct InterleavedTimes {
    std::vector<double> emptyMs, levelMs;
};

// emptyFrame() and levelFrame() draw one frame each and return its milliseconds; afterLevel(ms)
// is told of every measured level frame. Stops early when the window is closed.
template <class EmptyFrame, class LevelFrame, class AfterLevel>
InterleavedTimes MeasureInterleaved(platform::Window& window, int framesPerKind, int block, EmptyFrame emptyFrame,
                                    LevelFrame levelFrame, AfterLevel afterLevel) {
    InterleavedTimes times;
    while (static_cast<int>(times.levelMs.size()) < framesPerKind && !window.QuitRequested()) {
        for (int i = 0; i < block; ++i) times.emptyMs.push_back(emptyFrame());
        for (int i = 0; i < block; ++i) {
            times.levelMs.push_back(levelFrame());
            afterLevel(times.levelMs.back());
        }
    }
    return times;
}
