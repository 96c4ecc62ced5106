#pragma once
// Which grid direction a screen drag or a direction key asks for, by the face of its tile the
// hero stands on.
//
// The follow camera looks down from above the south-east, so on a top face screen up-right
// runs along world +z, down-right along +x, up-left along -x and down-left along -z: only
// diagonal drags count there. On a wall, straight up and down climb that wall and straight
// left and right move along it, so straight drags count as well.
#include "game/grid/InputDirections.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

// delta = release position - press position, in screen pixels (y up). A drag shorter than
// the threshold is a tap and is never passed here. No direction: std::nullopt.
// An orientation outside the enum throws engine::ArgumentOutOfRange.
std::optional<InputDirections> SwipeToDirection(glm::vec2 delta, EntityOrientation orientation,
                                                float threshold);

namespace engine {
class Camera;
}

// The step whose way on screen, as camera draws it, runs most nearly along screenDirection
// (pixels, y up; any length) for an entity at position on face orientation: how a direction
// key is read. Nullopt when no step shows on screen (each runs straight at the camera or
// behind it). An orientation outside the enum throws engine::ArgumentOutOfRange.
std::optional<InputDirections> ScreenDirectionToStep(glm::vec2 screenDirection, const engine::Camera& camera,
                                                     glm::vec3 position, EntityOrientation orientation);
