/*
 * Holds the edits and lookups behind a material's look. The main colour has its own field, while
 * other colours and floats sit in maps by name, and a missing entry reads as zero. Edits raise
 * m_version, which RenderCollector compares to notice a changed material on a static renderer.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

// The version is not copied: the clone starts at 0, so versions can only be compared within one
// material.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->m_Color = m_Color;
    copy->m_Keywords = m_Keywords;
    copy->m_Colors = m_Colors;
    copy->m_Floats = m_Floats;
    return copy;
}

void Material::SetColor(glm::vec4 color) {
    m_Color = color;
    ++m_version;
}

void Material::SetColor(std::string_view property, glm::vec4 color) {
    // The other overload raises the version, so this path must not do it again, and "_Color" gets
    // no entry in m_Colors here.
    if (property == kMainColor) return SetColor(color);
    auto it = m_Colors.find(property);
    if (it == m_Colors.end()) m_Colors.emplace(std::string(property), color);
    else it->second = color;
    ++m_version;
}

glm::vec4 Material::GetColor(std::string_view property) const {
    if (property == kMainColor) return m_Color;
    auto it = m_Colors.find(property);
    return it == m_Colors.end() ? glm::vec4(0.0f) : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = m_Floats.find(property);
    if (it == m_Floats.end()) m_Floats.emplace(std::string(property), value);
    else it->second = value;
    ++m_version;
}

float Material::GetFloat(std::string_view property) const {
    auto it = m_Floats.find(property);
    return it == m_Floats.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return property == kMainColor || m_Colors.contains(property) || m_Floats.contains(property);
}

void Material::EnableKeyword(std::string_view keyword) {
    // An enabled keyword is not added twice and leaves the version alone, so no static change is
    // reported for it.
    if (IsKeywordEnabled(keyword)) return;
    m_Keywords.emplace_back(keyword);
    ++m_version;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = std::find(m_Keywords.begin(), m_Keywords.end(), keyword);
    if (it == m_Keywords.end()) return;
    m_Keywords.erase(it);
    ++m_version;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(m_Keywords.begin(), m_Keywords.end(), keyword) != m_Keywords.end();
}

glm::vec3 Material::emission() const {
    // Alpha is dropped; with the keyword on but no emission colour set, the result is still black.
    return IsKeywordEnabled(kEmissionKeyword) ? glm::vec3(GetColor(kEmissionColor)) : glm::vec3(0.0f);
}

}  // namespace engine
