#pragma once
// Text in a user-interface rectangle, aligned in it and wrapped at word boundaries to its
// width; <color=#RRGGBBAA>...</color> spans colour parts of it (engine/ui/TextMarkup.h). Sizes
// are canvas units. The window's font renderer measures and draws it; headless, it is data.
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextAnchor> {
    using A = engine::TextAnchor;
    static constexpr std::pair<A, std::string_view> values[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"},
    };
};

namespace engine {

class Text : public Component {
public:
    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    glm::vec4 color() const { return m_Color; }
    void SetColor(glm::vec4 color) { m_Color = color; }
    float fontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor anchor) { m_Alignment = anchor; }
    bool wrap() const { return m_Wrap; }
    bool richText() const { return m_RichText; }

    template <class F>
    void Fields(F& f) {
        f("m_Text", m_Text);
        f("m_Color", m_Color);
        f("m_FontSize", m_FontSize);
        f("m_Alignment", m_Alignment);
        f("m_Wrap", m_Wrap);
        f("m_RichText", m_RichText);
    }

private:
    std::string m_Text;
    glm::vec4 m_Color{1.0f};
    float m_FontSize = 28.0f;
    TextAnchor m_Alignment = TextAnchor::MiddleCenter;
    bool m_Wrap = true;
    bool m_RichText = true;
};

}  // namespace engine
