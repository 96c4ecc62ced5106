/*
 * Answers each query from the clock of the current engine, looked up afresh on every call. With no
 * current engine, reads come from one shared default state and SetTimeScale does nothing.
 */
#include "engine/time/Time.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {
namespace {
const TimeState& State() {
    static const TimeState none{};
    auto* e = Engine::TryCurrent();
    return e ? e->time() : none;
}
}  // namespace

float Time::deltaTime() {
    auto& s = State();
    // The same call therefore serves code run in fixed steps and code run once a frame.
    return s.inFixedTimeStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
// Narrowing to float costs precision in long runs: beyond 131072 seconds neighbouring floats are
// 1/64 second apart, which timeAsDouble avoids.
float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
    if (auto* e = Engine::TryCurrent()) e->time().timeScale = std::max(0.0f, scale);
}
float Time::maximumDeltaTime() { return State().maximumDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtimeSinceStartup); }
double Time::realtimeSinceStartupAsDouble() { return State().realtimeSinceStartup; }
std::uint64_t Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedTimeStep; }

}  // namespace engine
