#pragma once
// A material: a main colour, keywords, and colour and float properties by name
// ("_EmissionColor"). Material files are shared data assets; a renderer changes only its own
// copy (MeshRenderer::material()).
//
//   {"type": "Material", "fields": {"m_Color": [1, 1, 1, 1], "m_Keywords": ["_EMISSION"],
//                                   "m_Colors": {"_EmissionColor": [1, 0, 0, 1]}, "m_Floats": {}}}
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material final : public Object {
public:
    static constexpr std::string_view kMainColor = "_Color";
    static constexpr std::string_view kEmissionKeyword = "_EMISSION";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

    Material() = default;
    // Another material with the same values.
    std::unique_ptr<Material> Clone() const;

    glm::vec4 color() const { return m_Color; }
    void SetColor(glm::vec4 color);
    // "_Color" is the main colour; an unset property reads as transparent black.
    void SetColor(std::string_view property, glm::vec4 color);
    glm::vec4 GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;   // 0 when unset
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return m_Keywords; }

    // What is drawn as glow: "_EmissionColor" while "_EMISSION" is on, else black.
    glm::vec3 emission() const;
    // Changes with every edit: a renderer compares it to see that its look changed.
    std::uint64_t version() const { return m_version; }

    template <class F>
    void Fields(F& f) {
        f("m_Color", m_Color);
        f("m_Keywords", m_Keywords);
        f("m_Colors", m_Colors);
        f("m_Floats", m_Floats);
    }

private:
    glm::vec4 m_Color{1.0f};
    std::vector<std::string> m_Keywords;
    std::map<std::string, glm::vec4, std::less<>> m_Colors;
    std::map<std::string, float, std::less<>> m_Floats;
    std::uint64_t m_version = 0;
};

}  // namespace engine
