/*
 * Stores the drawable size, raising either side to at least 1.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
}

}  // namespace engine
