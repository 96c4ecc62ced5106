#pragma once
// A picture drawn from shapes (a data asset): rectangles, rounded boxes, ellipses and
// triangles placed in a unit square (0,0 bottom-left, 1,1 top-right). An image shows it fitted
// into its rectangle, centred, keeping it square, tinted by the image's colour. The game's
// icons and portraits are made this way, so the repository holds no bitmaps.
//
//   {"type": "Sprite", "fields": {"m_Shapes": [
//     {"m_Shape": "Ellipse", "m_Min": [0.2, 0.2], "m_Max": [0.8, 0.8], "m_Color": [1, 0.8, 0.3, 1]},
//     {"m_Shape": "Triangle", "m_Min": [0.4, 0.6], "m_Max": [0.6, 0.9], "m_Rotation": 0}]}}
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/RenderList.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

template <>
struct engine::EnumNames<engine::RectShape> {
    static constexpr std::pair<engine::RectShape, std::string_view> values[] = {
        {engine::RectShape::Box, "Box"}, {engine::RectShape::Ellipse, "Ellipse"}, {engine::RectShape::Triangle, "Triangle"}};
};

namespace engine {

struct SpriteShape {
    RectShape m_Shape = RectShape::Box;
    glm::vec2 m_Min{0.0f};
    glm::vec2 m_Max{1.0f};
    glm::vec4 m_Color{1.0f};
    float m_Radius = 0.0f;     // Box corners, as a fraction of the square's side
    int m_Rotation = 0;        // Triangle: quarter turns clockwise from pointing up

    template <class F>
    void Fields(F& f) {
        f("m_Shape", m_Shape);
        f("m_Min", m_Min);
        f("m_Max", m_Max);
        f("m_Color", m_Color);
        f("m_Radius", m_Radius);
        f("m_Rotation", m_Rotation);
    }
};

class Sprite : public Object {
public:
    const std::vector<SpriteShape>& shapes() const { return m_Shapes; }
    void SetShapes(std::vector<SpriteShape> shapes) { m_Shapes = std::move(shapes); }

    template <class F>
    void Fields(F& f) {
        f("m_Shapes", m_Shapes);
    }

private:
    std::vector<SpriteShape> m_Shapes;
};

}  // namespace engine

