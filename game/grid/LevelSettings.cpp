/*
 * Applies a level's look: the atmosphere goes to the render world on enable and is reset on
 * disable, and SetColor tints the tiles. Tint keeps recoloured materials in m_tinted, so renderers
 * with the same source material and colour share one copy. CheckFields tests the field values and
 * reports bad ones through the read context. OnEnable does not call SetColor, so tinting needs a
 * call of its own.
 */
#include "game/grid/LevelSettings.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "game/grid/Tile.h"

#include <fmt/format.h>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

// Moving platforms are found by their registered type name, so the grid does not depend on
// the level objects that carry tiles around.
std::vector<engine::Component*> FindMovingPlatforms() {
    std::vector<engine::Component*> platforms;
    const engine::ComponentType* type = engine::FindComponentType("MovingPlatform");
    if (!type) return platforms;
    // As FindObjectsOfType would find them, without listing every component of the level first.
    for (auto* go : engine::Engine::Current().AllObjects()) {
        if (go->IsBeingDestroyed() || !go->activeInHierarchy()) continue;
        go->ForEachComponent<engine::Component>([&](engine::Component* c) {
            // Matches the exact type, so a component of a class derived from it is not found.
            if (typeid(*c) == *type->type && c->enabled()) platforms.push_back(c);
            return false;
        });
    }
    return platforms;
}

}  // namespace

LevelSettings::~LevelSettings() = default;

// A level's tiles mostly draw one material: a copy per tile would cost each of thousands of
// tiles a material of its own for the same colour.
void LevelSettings::Tint(engine::MeshRenderer& renderer, glm::vec4 color) {
    if (renderer.hasOwnMaterial()) {
        renderer.material().SetColor(color);
        return;
    }
    const engine::Material* from = renderer.sharedMaterial();
    // For 1000 renderers that share one material and get one colour, the first makes the copy and
    // the other 999 find it. Colours are compared exactly, and a null source is a key too, giving
    // a default material.
    auto it = std::find_if(m_tinted.begin(), m_tinted.end(),
                           [&](const Tinted& t) { return t.from == from && t.color == color; });
    if (it == m_tinted.end()) {
        auto material = from ? from->Clone() : std::make_unique<engine::Material>();
        material->SetColor(color);
        it = m_tinted.insert(m_tinted.end(), Tinted{from, color, std::move(material)});
    }
    // The renderer gets a plain pointer while m_tinted keeps ownership, so an entry must stay as
    // long as a renderer draws with it.
    renderer.SetSharedMaterial(it->material.get());
}

void LevelSettings::SetColor() {
    auto platforms = FindMovingPlatforms();
    auto tintTile = [this](Tile& tile, glm::vec4 color) {
        for (auto* renderer : tile.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) Tint(*renderer, color);
    };
    // All tiles come first and platforms second: a tile under a platform can be in both sets and
    // must end in the platform colour.
    for (Tile* tile : engine::FindObjectsOfType<Tile>()) tintTile(*tile, m_tileColor);
    for (engine::Component* platform : platforms)
        for (Tile* tile : platform->gameObject().GetComponentsInChildren<Tile>(false)) tintTile(*tile, m_movingPlatformColor);
}

void LevelSettings::OnEnable() {
    engine::Atmosphere air;
    air.skyTop = m_skyTopColor;
    air.skyBottom = m_skyBottomColor;
    air.fogColor = m_fogColor;
    air.fogDensity = m_fogDensity;
    // The conversion to vec3 drops the alpha channel.
    air.lightColor = glm::vec3(m_lightColor);
    air.lightDirection = m_lightDirection;
    engine::RenderWorld::Current().SetAtmosphere(air);
}

void LevelSettings::OnDisable() { engine::RenderWorld::Current().ResetAtmosphere(); }

void LevelSettings::CheckFields(engine::ReadContext& ctx) const {
    auto checkColor = [&ctx](std::string_view name, glm::vec4 color) {
        for (int i = 0; i < 4; ++i) {
            // Written as a test for being inside the range, so NaN, which fails both comparisons,
            // is reported too. The negated fog and light tests below have the same effect.
            if (color[i] >= 0.0f && color[i] <= 1.0f) continue;
            engine::FieldScope scope(ctx, name);
            ctx.Fail(fmt::format("colour channel {} is {}, outside 0 to 1", i, color[i]));
        }
    };
    checkColor("m_tileColor", m_tileColor);
    checkColor("m_movingPlatformColor", m_movingPlatformColor);
    checkColor("m_skyTopColor", m_skyTopColor);
    checkColor("m_skyBottomColor", m_skyBottomColor);
    checkColor("m_fogColor", m_fogColor);
    checkColor("m_lightColor", m_lightColor);
    if (!(m_fogDensity >= 0.0f && m_fogDensity <= 1.0f)) {
        engine::FieldScope scope(ctx, "m_fogDensity");
        ctx.Fail(fmt::format("fog density {} is outside 0 to 1 (per metre)", m_fogDensity));
    }
    // length2 is the squared length, so 1e-6 rejects directions no longer than about 0.001.
    if (!(glm::length2(m_lightDirection) > 1e-6f)) {
        engine::FieldScope scope(ctx, "m_lightDirection");
        ctx.Fail("the light direction cannot be zero");
    }
}
