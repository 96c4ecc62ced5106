#pragma once
// A value between a minimum and a maximum, set by touching or dragging along the slider's
// width, or stepped by a tenth of the range with Left and Right while focused. The fill
// rectangle stretches to the value and the handle sits at it. onValueChanged hears every
// change made by the player or by SetValue, never one made by SetValueWithoutNotify.
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable {
public:
    float value() const { return m_Value; }
    float minValue() const { return m_MinValue; }
    float maxValue() const { return m_MaxValue; }
    // Clamped to the range; notifies when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    UIEvent<float>& onValueChanged() { return m_onValueChanged; }

    void OnPointerDown(glm::vec2 pixel) override;
    void OnDrag(glm::vec2 pixel) override;
    bool OnMove(UINavigation direction) override;

    template <class F>
    void Fields(F& f) {
        Selectable::Fields(f);
        f("m_MinValue", m_MinValue);
        f("m_MaxValue", m_MaxValue);
        f("m_Value", m_Value);
        f("m_FillRect", m_FillRect);
        f("m_HandleRect", m_HandleRect);
    }

protected:
    void Awake() override;

private:
    void SetFromPixel(glm::vec2 pixel);
    void UpdateVisuals();

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    float m_Value = 0.0f;
    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    UIEvent<float> m_onValueChanged;
};

}  // namespace engine
