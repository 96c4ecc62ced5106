#pragma once
// One playable level (asset menu "Level Asset"): the icon and name its button shows, the scene
// to load, and the number variable that holds the furthest checkpoint reached in it during
// this run. The scene loader keeps the levels in play order.
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"
#include "game/levels/SceneReference.h"
#include "game/variables/IntVariable.h"

#include <string>
#include <string_view>

class LevelAsset : public engine::Object {
public:
    static constexpr std::string_view MenuName = "Level Asset";
    static constexpr std::string_view DefaultName = "LevelAsset";

    engine::Sprite* Icon() const { return m_icon.get(); }
    const std::string& LevelName() const { return m_levelName; }
    const Quenvale::Utility::SceneReference& SceneReference() const { return m_sceneReference; }
    // A level authored without a scene (build index below 0) cannot be loaded.
    bool HasSceneReference() const { return m_sceneReference.BuildIndex() >= 0; }
    IntVariable* LastCheckpoint() const { return m_lastCheckpoint.get(); }

    // Starts the level from its beginning: the stored checkpoint goes back to its default (no
    // notification), then LoadLevelEvent is dispatched with this level as sender and level.
    void LoadLevel();

    std::string ToString() const override { return m_levelName; }

    // Refuses a scene reference that cannot name a scene: a build index below -1 (-1 is "no
    // scene"), a scene path that names no content file, or a build index whose scene in the
    // build list is another file than the path says.
    void OnLoaded() const;

    template <class F>
    void Fields(F& f) {
        f("m_icon", m_icon);
        f("m_levelName", m_levelName);
        f("m_sceneReference", m_sceneReference);
        f("m_lastCheckpoint", m_lastCheckpoint);
    }

private:
    engine::Ref<engine::Sprite> m_icon;
    std::string m_levelName;
    Quenvale::Utility::SceneReference m_sceneReference;
    engine::Ref<IntVariable> m_lastCheckpoint;
};
