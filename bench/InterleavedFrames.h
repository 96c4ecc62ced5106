#pragma once
// The measuring loop the frame-time benchmarks share: blocks of empty frames and of level
// frames in turn, so both kinds see the same machine load, until enough level frames are in.
#include "platform/sdl/Window.h"

#include <chrono>
#include <vector>

inline double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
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
