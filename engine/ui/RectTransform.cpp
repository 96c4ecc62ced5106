/*
 * Turns anchors, offsets and pivot into a pixel rectangle.
 */
#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>

namespace engine {

ScreenRect RectTransform::PlacedIn(const ScreenRect& parent, float scale) const {
    const glm::vec2 lo = parent.min + parent.size() * m_AnchorMin;
    const glm::vec2 hi = parent.min + parent.size() * m_AnchorMax;
    const glm::vec2 size = glm::max(hi - lo + m_SizeDelta * scale, glm::vec2(0.0f));
    // Across an 800 pixel parent at scale 1.5, the default anchors and size give lo = hi = 400,
    // size 150 and pivot 400, so the element spans 325 to 475.
    const glm::vec2 pivot = lo + (hi - lo) * m_Pivot + m_AnchoredPosition * scale;
    const glm::vec2 min = pivot - size * m_Pivot;
    return {min, min + size};
}

}  // namespace engine
