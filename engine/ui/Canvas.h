#pragma once
// The root of a screen of user interface. Its object and every descendant with a
// RectTransform are drawn over the 3D scene, parents before children; canvases with a higher
// sort order are drawn later and take touches first. Canvas units become pixels by the screen's
// shorter side over m_ReferenceShortSide, so a layout made for 1280x720 keeps its proportions
// on a 1080x1920 phone (1.5 px a unit) and on a 3840x2160 screen (3 px a unit).
#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    int sortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order) { m_SortOrder = order; }
    float referenceShortSide() const { return m_ReferenceShortSide; }
    // Pixels per canvas unit on a screen of that size.
    float ScaleFor(int screenWidth, int screenHeight) const;

    template <class F>
    void Fields(F& f) {
        f("m_SortOrder", m_SortOrder);
        f("m_ReferenceShortSide", m_ReferenceShortSide);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_SortOrder = 0;
    float m_ReferenceShortSide = 720.0f;
};

}  // namespace engine
