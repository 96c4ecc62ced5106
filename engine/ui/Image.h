#pragma once
// A filled shape in a user-interface rectangle: a plain or rounded box, an ellipse, or a
// sprite drawn from shapes, in one colour (display values, alpha for translucency), with an
// optional ring around it. An image that is a raycast target takes the touches that land on
// it, so a panel shields what lies under it; a full-screen fade image is not one.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Sprite.h"

#include <glm/vec4.hpp>

namespace engine {

class Image : public Component {
public:
    glm::vec4 color() const { return m_Color; }
    void SetColor(glm::vec4 color) { m_Color = color; }
    Sprite* sprite() const { return m_Sprite.get(); }
    void SetSprite(Sprite* sprite) { m_Sprite = sprite; }
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }
    RectShape shape() const { return m_Shape; }
    float cornerRadius() const { return m_CornerRadius; }
    float outlineWidth() const { return m_OutlineWidth; }
    glm::vec4 outlineColor() const { return m_OutlineColor; }
    // Colour multiplier set by a button or slider for its pressed, highlighted or disabled look.
    glm::vec4 tint() const { return m_tint; }
    void SetTint(glm::vec4 tint) { m_tint = tint; }

    template <class F>
    void Fields(F& f) {
        f("m_Color", m_Color);
        f("m_Shape", m_Shape);
        f("m_CornerRadius", m_CornerRadius);
        f("m_Sprite", m_Sprite);
        f("m_OutlineWidth", m_OutlineWidth);
        f("m_OutlineColor", m_OutlineColor);
        f("m_RaycastTarget", m_RaycastTarget);
    }

private:
    glm::vec4 m_Color{1.0f};
    RectShape m_Shape = RectShape::Box;
    float m_CornerRadius = 0.0f;       // canvas units
    Ref<Sprite> m_Sprite;
    float m_OutlineWidth = 0.0f;       // canvas units; 0 for none
    glm::vec4 m_OutlineColor{1.0f};
    bool m_RaycastTarget = true;
    glm::vec4 m_tint{1.0f};
};

}  // namespace engine
