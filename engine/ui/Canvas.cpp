/*
 * Lists the canvas with the UI system while enabled and works out its pixel scale. Both sides of
 * that division are held to at least 1, so neither a zero screen nor a zero reference breaks it.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

float Canvas::ScaleFor(int screenWidth, int screenHeight) const {
    const float shortSide = static_cast<float>(std::max(1, std::min(screenWidth, screenHeight)));
    return shortSide / std::max(1.0f, m_ReferenceShortSide);
}

void Canvas::OnEnable() { UISystem::Current().Add(*this); }
void Canvas::OnDisable() { UISystem::Current().Remove(*this); }

}  // namespace engine
