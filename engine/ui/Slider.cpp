/*
 * Turns touches and key steps into a value, all through SetValue, which clamps it, moves the fill
 * and handle, and then notifies listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace engine {

void Slider::Awake() {
    Selectable::Awake();
    // Brings a loaded value into range and places the visuals without raising an event.
    SetValueWithoutNotify(m_Value);
}

float Slider::normalizedValue() const {
    const float span = m_MaxValue - m_MinValue;
    return span > 0.0f ? (m_Value - m_MinValue) / span : 0.0f;
}

void Slider::SetValueWithoutNotify(float value) {
    // std::clamp requires its low bound not to exceed its high one, hence the ordering of the two
    // limits.
    m_Value = std::clamp(value, std::min(m_MinValue, m_MaxValue), std::max(m_MinValue, m_MaxValue));
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    const float before = m_Value;
    SetValueWithoutNotify(value);
    // Compared after clamping, so pushing past an end already reached notifies nobody.
    if (m_Value != before) m_onValueChanged.Invoke(m_Value);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    // Only the x anchors follow the value; y keeps what the layout gave it.
    if (m_FillRect) m_FillRect->SetAnchorMax({t, m_FillRect->anchorMax().y});
    if (m_HandleRect) {
        m_HandleRect->SetAnchorMin({t, m_HandleRect->anchorMin().y});
        m_HandleRect->SetAnchorMax({t, m_HandleRect->anchorMax().y});
    }
}

void Slider::SetFromPixel(glm::vec2 pixel) {
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    const ScreenRect& r = rect->screenRect();
    const float width = r.size().x;
    // The rectangle is empty until a layout pass has filled it, and dividing by its width would
    // then fail.
    if (width <= 0.0f) return;
    const float t = std::clamp((pixel.x - r.min.x) / width, 0.0f, 1.0f);
    SetValue(m_MinValue + t * (m_MaxValue - m_MinValue));
}

void Slider::OnPointerDown(glm::vec2 pixel) { SetFromPixel(pixel); }
void Slider::OnDrag(glm::vec2 pixel) { SetFromPixel(pixel); }

bool Slider::OnMove(UINavigation direction) {
    if (direction != UINavigation::Left && direction != UINavigation::Right) return false;
    const float step = (m_MaxValue - m_MinValue) * 0.1f;
    SetValue(m_Value + (direction == UINavigation::Right ? step : -step));
    // Reported as used even at the end of the range, so focus stays on the slider.
    return true;
}

}  // namespace engine
