#pragma once
// The level's palette. Its tile colours are given to the tiles when the level's objects are
// created: every tile takes the tile colour, then every tile carried by a moving platform the
// platform colour (each renderer changes its own material copy; shared materials stay as they
// are). Sky, fog and light are handed to the render world for as long as the level is enabled.
//
// Colours: tile colours are material colours (linear); the sky and fog colours are what the
// screen shows (display values, like the camera's background); the light colour is linear and
// carries its strength. The defaults are the look every level had before it had a palette.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
}

class LevelSettings : public engine::Component {
public:
    LevelSettings() = default;
    ~LevelSettings() override;

    template <class F>
    void Fields(F& f) {
        f("m_tileColor", m_tileColor);
        f("m_movingPlatformColor", m_movingPlatformColor);
        f("m_skyTopColor", m_skyTopColor);
        f("m_skyBottomColor", m_skyBottomColor);
        f("m_fogColor", m_fogColor);
        f("m_fogDensity", m_fogDensity);
        f("m_lightColor", m_lightColor);
        f("m_lightDirection", m_lightDirection);
    }
    // Fails naming the field when a colour channel lies outside 0..1, the fog density outside
    // 0..1 (per metre) or the light direction is too short to have one.
    void CheckFields(engine::ReadContext& ctx) const;

    glm::vec4 TileColor() const { return m_tileColor; }
    glm::vec4 MovingPlatformColor() const { return m_movingPlatformColor; }
    glm::vec4 SkyTopColor() const { return m_skyTopColor; }
    glm::vec4 SkyBottomColor() const { return m_skyBottomColor; }
    glm::vec4 FogColor() const { return m_fogColor; }
    float FogDensity() const { return m_fogDensity; }
    glm::vec4 LightColor() const { return m_lightColor; }
    glm::vec3 LightDirection() const { return m_lightDirection; }

protected:
    void Awake() override { SetColor(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetColor();
    void Tint(engine::MeshRenderer& renderer, glm::vec4 color);

    // The tinted copies: what each was made from and in which colour.
    struct Tinted {
        const engine::Material* from;
        glm::vec4 color;
        std::unique_ptr<engine::Material> material;
    };
    std::vector<Tinted> m_tinted;

    glm::vec4 m_tileColor{1.0f};
    glm::vec4 m_movingPlatformColor{1.0f};
    glm::vec4 m_skyTopColor{0.08f, 0.08f, 0.12f, 1.0f};
    glm::vec4 m_skyBottomColor{0.08f, 0.08f, 0.12f, 1.0f};
    glm::vec4 m_fogColor{0.08f, 0.08f, 0.12f, 1.0f};
    float m_fogDensity = 0.0f;
    glm::vec4 m_lightColor{0.72f, 0.6696f, 0.5904f, 1.0f};
    glm::vec3 m_lightDirection{-0.4f, -1.0f, -0.3f};   // from the light toward the scene
};
