#pragma once
// Game time. Scaled time drives the game; real time is wall-clock since start-up (in a
// headless engine it advances by the fixed frame length, so runs are deterministic).
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;                  // scaled seconds since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedTimeStep = false;
    double fixedAccumulator = 0;
};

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
