// The shipped level list against the build list: adding a level is one entry in each, and a
// missing step fails here naming it (content/README.md, "Adding a level").
#include "support/EngineFixture.h"

#include "engine/content/BuildList.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Find.h"
#include "game/levels/SceneLoader.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/player/PlayerStart.h"

#include <set>

namespace {

class ShippedLevelsTest : public EngineTest {};

// Checks both directions. The first loop goes from each level asset to its scene and collects the
// indices; the second goes from each scene after the menu back to that set. Together they pair
// levels and scenes one to one.
TEST_F(ShippedLevelsTest, EveryLevelSceneIsListedOnceWithItsOwnCheckpointAndCarriesTheStartAndTheDisplay) {
    ASSERT_TRUE(engine::LoadBuildList(engine()));
    const auto& scenes = engine().buildList();
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0].name, "MainMenu") << "the main menu comes first in scenes/build.json";
    engine::GameObject* loaderObject = engine::Instantiate("templates/SceneLoader.json");
    ASSERT_NE(loaderObject, nullptr);
    // Refers into the loader's component and is read to the end before the second loop starts
    // loading scenes.
    const auto& levels = loaderObject->GetComponent<SceneLoader>()->Levels();

    std::set<int> listed;
    // Compares addresses, not values: two levels must not point at the same variable.
    std::set<const IntVariable*> checkpoints;
    for (const auto& level : levels) {
        ASSERT_TRUE(level) << "templates/SceneLoader.json lists a level asset that does not load";
        SCOPED_TRACE(level->LevelName());
        const int index = level->SceneReference().BuildIndex();
        // An ASSERT, because the index is used as a subscript just below. Index 0 is refused as
        // the main menu's.
        ASSERT_TRUE(index > 0 && index < static_cast<int>(scenes.size())) << "its build index names no level of scenes/build.json";
        EXPECT_EQ(level->SceneReference().ScenePath(), scenes[static_cast<std::size_t>(index)].path)
            << "its build index and its scene path name different scenes";
        EXPECT_TRUE(listed.insert(index).second) << "listed twice";
        EXPECT_FALSE(level->LevelName().empty());
        EXPECT_NE(level->Icon(), nullptr) << "no icon";
        ASSERT_NE(level->LastCheckpoint(), nullptr) << "no checkpoint variable";
        EXPECT_TRUE(checkpoints.insert(level->LastCheckpoint()).second) << "shares its checkpoint variable";
    }
    for (int i = 1; i < static_cast<int>(scenes.size()); ++i) {
        SCOPED_TRACE(scenes[static_cast<std::size_t>(i)].path);
        EXPECT_TRUE(listed.count(i)) << "in scenes/build.json but in no level asset of templates/SceneLoader.json";
        // Stops on failure, since the searches below would otherwise not be looking at this scene.
        ASSERT_TRUE(engine().LoadScene(i));
        // Passing true includes inactive objects in the search.
        EXPECT_NE(engine::FindObjectOfType<PlayerStart>(true), nullptr) << "the level has no player start";
        EXPECT_NE(engine::FindObjectOfType<HeadsUpDisplay>(true), nullptr) << "the level has no templates/HeadsUpDisplay.json";
    }
}

}  // namespace
