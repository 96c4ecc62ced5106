#include "game/grid/LevelSettings.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/render/MeshRenderer.h"
#include "game/grid/Tile.h"

#include <typeinfo>
#include <vector>

namespace {

// Moving platforms are found by their registered type name, so the grid does not depend on
// the level objects that carry tiles around.
std::vector<engine::Component*> FindMovingPlatforms() {
    std::vector<engine::Component*> platforms;
    const engine::ComponentType* type = engine::FindComponentType("MovingPlatform");
    if (!type) return platforms;
    for (auto* c : engine::FindObjectsOfType<engine::Component>())
        if (typeid(*c) == *type->type) platforms.push_back(c);
    return platforms;
}

void Tint(Tile& tile, glm::vec4 color) {
    for (auto* renderer : tile.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        renderer->material().SetColor(color);
}

}  // namespace

void LevelSettings::SetColor() {
    auto platforms = FindMovingPlatforms();
    for (Tile* tile : engine::FindObjectsOfType<Tile>()) Tint(*tile, m_tileColor);
    for (engine::Component* platform : platforms)
        for (Tile* tile : platform->gameObject().GetComponentsInChildren<Tile>(false)) Tint(*tile, m_movingPlatformColor);
}
