#pragma once
// Where a user-interface element sits: a rectangle anchored to its parent's. The anchors are
// fractions of the parent rectangle (0,0 its bottom-left, 1,1 its top-right); with both
// anchors at one point the element keeps its size (sizeDelta) and sits at anchoredPosition
// from that point, measured to its pivot; with anchors apart it stretches with the parent,
// sizeDelta then adding to the anchored span. Offsets and sizes are canvas units, which the
// canvas scales to pixels, so one layout holds on a phone in portrait, a laptop and a 4K
// screen. The root of a canvas spans the whole screen.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

// Pixels, origin bottom-left, as touches and the renderer use them.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return m_AnchorMin; }
    glm::vec2 anchorMax() const { return m_AnchorMax; }
    glm::vec2 anchoredPosition() const { return m_AnchoredPosition; }
    glm::vec2 sizeDelta() const { return m_SizeDelta; }
    glm::vec2 pivot() const { return m_Pivot; }
    void SetAnchorMin(glm::vec2 v) { m_AnchorMin = v; }
    void SetAnchorMax(glm::vec2 v) { m_AnchorMax = v; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) { m_AnchorMin = min, m_AnchorMax = max; }
    void SetAnchoredPosition(glm::vec2 v) { m_AnchoredPosition = v; }
    void SetSizeDelta(glm::vec2 v) { m_SizeDelta = v; }
    void SetPivot(glm::vec2 v) { m_Pivot = v; }

    // The rectangle on screen as of the last layout pass (UISystem::UpdateLayout).
    const ScreenRect& screenRect() const { return m_screenRect; }
    // Where it sits in a parent rectangle at `scale` pixels a unit: what the layout pass does,
    // for an element that is hidden (so not laid out) or for another screen size.
    ScreenRect PlacedIn(const ScreenRect& parent, float scale) const;

    template <class F>
    void Fields(F& f) {
        f("m_AnchorMin", m_AnchorMin);
        f("m_AnchorMax", m_AnchorMax);
        f("m_AnchoredPosition", m_AnchoredPosition);
        f("m_SizeDelta", m_SizeDelta);
        f("m_Pivot", m_Pivot);
    }

private:
    friend class UISystem;
    glm::vec2 m_AnchorMin{0.5f};
    glm::vec2 m_AnchorMax{0.5f};
    glm::vec2 m_AnchoredPosition{0.0f};
    glm::vec2 m_SizeDelta{100.0f};
    glm::vec2 m_Pivot{0.5f};
    ScreenRect m_screenRect;
};

}  // namespace engine
