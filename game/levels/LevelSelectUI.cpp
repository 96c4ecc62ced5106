#include "game/levels/LevelSelectUI.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/levels/LevelButton.h"
#include "game/levels/SceneLoader.h"

void LevelSelectUI::OnEnable() {
    if (!m_sceneLoader) m_sceneLoader = SceneLoader::Instance() ? SceneLoader::Instance() : engine::FindObjectOfType<SceneLoader>();
    if (!m_levelButtonContainer) {
        engine::Log::Error("Level select has no button container");
        return;
    }
    for (engine::Transform* child : m_levelButtonContainer->children()) engine::Destroy(&child->gameObject());
    // A menu shown without the persistent loader has no levels to offer.
    if (!m_sceneLoader) {
        engine::Log::Error("Did not find a scene loader");
        return;
    }
    if (!m_levelButtonTemplate) {
        engine::Log::Error("Level select has no button template");
        return;
    }
    for (const auto& level : m_sceneLoader->Levels()) {
        if (!level) continue;
        engine::GameObject* copy = engine::Instantiate(*m_levelButtonTemplate, m_levelButtonContainer.get());
        auto* button = copy ? copy->GetComponent<LevelButton>() : nullptr;
        if (button) button->Initialize(level.get());
    }
}
