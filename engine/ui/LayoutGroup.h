#pragma once
// Arranges the active children of its rectangle in cells of one size: a column, a row, or a
// grid that fits as many columns as the width allows (so a menu of level buttons is three
// across on a laptop and one or two on a phone in portrait). The block of cells is centred in
// the padded rectangle; the children's own anchors and positions are not used.
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class LayoutKind : std::uint8_t { Vertical, Horizontal, Grid };

}  // namespace engine

template <>
struct engine::EnumNames<engine::LayoutKind> {
    static constexpr std::pair<engine::LayoutKind, std::string_view> values[] = {
        {engine::LayoutKind::Vertical, "Vertical"}, {engine::LayoutKind::Horizontal, "Horizontal"}, {engine::LayoutKind::Grid, "Grid"}};
};

namespace engine {

class LayoutGroup : public Component {
public:
    LayoutKind kind() const { return m_Layout; }
    glm::vec2 cellSize() const { return m_CellSize; }
    glm::vec2 spacing() const { return m_Spacing; }
    glm::vec4 padding() const { return m_Padding; }
    void SetKind(LayoutKind kind) { m_Layout = kind; }
    void SetCellSize(glm::vec2 size) { m_CellSize = size; }
    void SetSpacing(glm::vec2 spacing) { m_Spacing = spacing; }
    // Columns a grid of `count` cells gets in a content width (canvas units).
    int ColumnsFor(int count, float contentWidth) const;

    template <class F>
    void Fields(F& f) {
        f("m_Layout", m_Layout);
        f("m_CellSize", m_CellSize);
        f("m_Spacing", m_Spacing);
        f("m_Padding", m_Padding);
    }

private:
    LayoutKind m_Layout = LayoutKind::Vertical;
    glm::vec2 m_CellSize{200.0f, 60.0f};
    glm::vec2 m_Spacing{10.0f};
    glm::vec4 m_Padding{0.0f};   // left, right, top, bottom
};

}  // namespace engine
