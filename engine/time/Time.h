#pragma once
// Game time as the game reads it: the clock of the engine current on this thread (zero when
// none is). Scaled time drives the game; real time is wall-clock since start-up (in a
// headless engine it advances by the fixed frame length, so runs are deterministic).
#include <cstdint>

namespace engine {

class Time {
public:
    // Inside a fixed step deltaTime is the fixed step length.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);   // clamped at 0
    static float maximumDeltaTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static std::uint64_t frameCount();
    static bool inFixedTimeStep();
};

}  // namespace engine
