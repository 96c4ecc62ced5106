/*
 * Builds a list of stops and walks an index along it, with movingForward carrying the direction
 * from one step to the next.
 */
#include "game/level/StopSequence.h"

#include <algorithm>

void StopSequence::Begin(glm::vec3 home, const std::vector<glm::vec3>& authored) {
    stops.clear();
    stops.reserve(authored.size() + 1);
    stops.push_back(home);
    stops.insert(stops.end(), authored.begin(), authored.end());
    movingForward = true;
}

void StopSequence::AdvanceTarget(bool loop) {
    const auto n = static_cast<std::int32_t>(stops.size());
    if (n == 0) return;
    if (loop) {
        // The remainder keeps the dividend's sign; the clamp below takes -1 back to 0.
        currentTarget = (currentTarget + (movingForward ? 1 : -1)) % n;
    } else {
        // The direction flips at either end before the step: with three stops, index 2 turns back
        // to 1. With a single stop both tests hold, the step gives -1, and the clamp returns it to
        // 0.
        if (currentTarget == 0) movingForward = true;
        if (currentTarget + 1 == n) movingForward = false;
        currentTarget += movingForward ? 1 : -1;
    }
    currentTarget = std::clamp(currentTarget, 0, n - 1);
}
