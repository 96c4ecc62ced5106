#pragma once
// The point-list scheme shared by moving platforms and shooting lava: the authored points
// with the object's own starting position put in front (stop 0 is home), and the step to the
// next stop, either cycling (loop) or going back and forth. Not a component.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

struct StopSequence {
    std::vector<glm::vec3> stops;   // empty until Begin
    bool movingForward = true;
    std::int32_t currentTarget = 0;

    // stops = home, then the authored points; direction forward.
    void Begin(glm::vec3 home, const std::vector<glm::vec3>& authored);
    bool HasStops() const { return !stops.empty(); }
    // The next target: loop cycles 1, 2, ..., n-1, 0, 1; otherwise 1, 2, ..., n-1, n-2, ..., 0, 1.
    // One stop only: the target stays 0.
    void AdvanceTarget(bool loop);
    glm::vec3 Target() const { return stops.at(static_cast<std::size_t>(currentTarget)); }
};
