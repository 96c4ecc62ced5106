#pragma once
// An engine's clock: scaled and real time, the frame and fixed-step counts. The engine
// advances it once per frame; engine::Time (engine/time/Time.h) reads it for the game.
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
    float playSpeed = 1;              // the player's animation speed; multiplies timeScale
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedTimeStep = false;
    double fixedAccumulator = 0;
};

}  // namespace engine
