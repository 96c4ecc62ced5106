/*
 * Builds the boxes that meet in trigger tests. For cell (0, 0, 0) the trigger spans y 0.6 to 1.2,
 * and a body standing on that tile at y 0.5 reaches 1.4, so the two overlap.
 */
#include "support/LevelObjects.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"

void AddBody(engine::GameObject& go) {
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetCenter({0, 0.45f, 0});
    box.SetSize({0.5f, 0.9f, 0.5f});
}

engine::GameObject& AddTriggerBox(engine::Engine& engine, std::string name, glm::ivec3 cell) {
    engine::GameObject& go = engine.CreateObject(std::move(name));
    go.SetLayer(engine::Layers::IgnoreRaycast);
    go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetCenter({0, 0.4f, 0});
    box.SetSize({0.6f, 0.6f, 0.6f});
    return go;
}
