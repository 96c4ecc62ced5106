#pragma once
// `quenvale run --headless`: loads a scene or level source into a headless engine stepped at
// 60 frames a second, feeds it an input script and optionally prints the trace.
#include "app/Cli.h"

#include <ostream>

namespace app {

inline constexpr float kHeadlessFrameLength = 1.0f / 60.0f;
inline constexpr int kHeadlessScreenWidth = 1280;
inline constexpr int kHeadlessScreenHeight = 720;

// 0 when the script ran to its end (or to quit); otherwise 1 with one line on err: a bad
// script line, a settle time-out, a scene that failed to load.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
