/*
 * Works out how many columns a layout uses.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

int LayoutGroup::ColumnsFor(int count, float contentWidth) const {
    if (count <= 0) return 1;
    switch (m_Layout) {
        case LayoutKind::Vertical: return 1;
        case LayoutKind::Horizontal: return count;
        case LayoutKind::Grid: break;
    }
    const float pitch = m_CellSize.x + m_Spacing.x;
    // The last column needs no gap after it, so one spacing is added first: width 620 with cells
    // of 200 and gaps of 10 gives 630 / 210 = 3.
    const int fit = pitch > 0.0f ? static_cast<int>(std::floor((contentWidth + m_Spacing.x) / pitch)) : count;
    return std::clamp(fit, 1, count);
}

}  // namespace engine
