#pragma once
// Whether the board reads on a screen: projects, through the view the level camera heads for,
// the drawn bounds of everything the player must see (the tiles of the area in play, the
// ending tile, every living enemy, the levers, signs and pickups, the hero) and reports each
// that leaves the screen's safe area or lies under a part of the display. The screen size is
// an argument, so one position is judged for many screen shapes without touching the window.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

struct ScreenShape {
    std::string name;     // "16:9"
    glm::vec2 size;       // pixels
};

// 16:9 (1280x720), 4:3 (1024x768) and phones held upright, 9:16 (720x1280) and 9:19.5 (720x1560).
const std::vector<ScreenShape>& CheckedScreenShapes();

struct FramingFinding {
    std::string object;   // the object's name
    std::string why;      // "off screen at the left", "under the display", "behind the camera"
};

// The axis-aligned box around what an object (and, withChildren, its active descendants)
// draws; none when it draws nothing.
struct WorldBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};
std::optional<WorldBox> DrawnBounds(engine::GameObject& object, bool withChildren = true);

// The findings for the active scene on a screen of that size; "no camera" when the level has
// no camera manager.
std::vector<FramingFinding> CheckFraming(glm::vec2 screen);
