/*
 * Maps input to a grid direction according to the face the hero stands on. A swipe is sorted by
 * comparing its two axes with a threshold, without a camera; a direction key is matched against
 * how the grid directions look through the camera. Both give no value when nothing fits.
 */
#include "game/input/SwipeMapping.h"

#include "engine/core/Errors.h"
#include "engine/render/Camera.h"
#include "game/grid/GridGeometry.h"

#include <glm/geometric.hpp>

namespace {

// The top face takes diagonal drags, so both axes must reach the threshold. With t = 50, (60, 55)
// is North and (60, 10) is nothing.
std::optional<InputDirections> OnTopFace(float dx, float dy, float t) {
    if (dx >= t && dy >= t) return InputDirections::North;
    if (dx >= t && dy <= -t) return InputDirections::East;
    if (dx <= -t && dy >= t) return InputDirections::West;
    if (dx <= -t && dy <= -t) return InputDirections::South;
    return std::nullopt;
}

// The two walls differ only in what a straight drag means: on the east face the wall runs
// north-south, on the south face east-west, and "up the wall" is West or North respectively.
std::optional<InputDirections> OnSideFace(float dx, float dy, float t, bool eastFace) {
    using D = InputDirections;
    // A diagonal means the same on both walls. With t = 50, (60, -70) is East on either, while the
    // straight drag (60, -20) is North on the east face and East on the south face.
    if (dx >= t) {
        if (dy < -t) return D::East;
        if (dy > t) return D::North;
        return eastFace ? D::North : D::East;
    }
    if (dx <= -t) {
        if (dy < -t) return D::South;
        if (dy > t) return D::West;
        return eastFace ? D::South : D::West;
    }
    if (dy > t) return eastFace ? D::West : D::North;
    if (dy < -t) return eastFace ? D::East : D::South;
    return std::nullopt;
}

}  // namespace

std::optional<InputDirections> SwipeToDirection(glm::vec2 delta, EntityOrientation orientation,
                                                float threshold) {
    switch (orientation) {
        case EntityOrientation::OnTile:
            return OnTopFace(delta.x, delta.y, threshold);
        case EntityOrientation::EastOfTile:
            return OnSideFace(delta.x, delta.y, threshold, true);
        case EntityOrientation::SouthOfTile:
            return OnSideFace(delta.x, delta.y, threshold, false);
    }
    // Reached with a value outside the enumeration, since each case above returns.
    throw engine::ArgumentOutOfRange("orientation");
}

std::optional<InputDirections> ScreenDirectionToStep(glm::vec2 screenDirection, const engine::Camera& camera,
                                                     glm::vec3 position, EntityOrientation orientation) {
    // A vector of no length cannot be normalized.
    if (glm::length(screenDirection) < 1e-6f) return std::nullopt;
    const glm::vec2 wanted = glm::normalize(screenDirection);
    const glm::vec3 origin = camera.WorldToScreenPoint(position);
    if (origin.z <= 0.0f) return std::nullopt;
    std::optional<InputDirections> best;
    // Below -1, the lowest dot product of two unit vectors, so the first usable direction is taken
    // even if it points the opposite way.
    float bestScore = -2.0f;
    for (InputDirections d : GridGeometry::allDirections) {
        const glm::vec3 end = camera.WorldToScreenPoint(position + glm::vec3(GridGeometry::RayStep(orientation, d)));
        const glm::vec2 onScreen = glm::vec2(end) - glm::vec2(origin);
        // Skips a direction whose end has no positive depth or falls on nearly the same screen
        // point as the origin, where normalizing would mean nothing.
        if (end.z <= 0.0f || glm::length(onScreen) < 1e-3f) continue;
        const float score = glm::dot(glm::normalize(onScreen), wanted);
        // Strictly greater, so on a tie the direction earlier in the grid's order wins.
        if (score > bestScore) {
            best = d;
            bestScore = score;
        }
    }
    return best;
}
