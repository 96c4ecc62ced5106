// Level colours: every active tile takes the tile colour, tiles carried by a moving
// platform the platform colour, through each renderer's own material copy.
#include "engine/content/Fields.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/grid/LevelSettings.h"
#include "game/grid/Tile.h"
#include "support/EngineFixture.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::Json;

// Stands in for the moving platform where the game has not registered its own.
class StandInPlatform : public engine::Component {};

class LevelSettingsTest : public EngineTest {
protected:
    engine::MeshRenderer& AddTile(const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject& go = engine().CreateObject(name, parent);
        go.AddComponent<Tile>();
        auto& renderer = go.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(&shared);
        return renderer;
    }
    engine::GameObject& AddPlatform() {
        const engine::ComponentType* type = engine::FindComponentType("MovingPlatform");
        if (!type) {
            engine::RegisterComponent<StandInPlatform>("MovingPlatform");
            type = engine::FindComponentType("MovingPlatform");
        }
        engine::GameObject& go = engine().CreateObject("platform");
        type->add(go);
        return go;
    }
    // The level's objects exist; its settings wake up last, as in a loaded scene.
    void StartLevel() {
        engine::GameObject& go = engine().CreateObject("level");
        go.SetActive(false);
        auto& settings = go.AddComponent<LevelSettings>();
        AuthorFields(settings, Json{{"m_tileColor", {0.1, 0.2, 0.3, 1}}, {"m_movingPlatformColor", {0.9, 0.8, 0.7, 1}}});
        go.SetActive(true);
    }

    engine::Material shared;
    const glm::vec4 tileColor{0.1f, 0.2f, 0.3f, 1.0f};
    const glm::vec4 platformColor{0.9f, 0.8f, 0.7f, 1.0f};
};

TEST_F(LevelSettingsTest, TilesTakeTheTileColourAndPlatformTilesThePlatformColour) {
    engine::MeshRenderer& ground = AddTile("ground");
    engine::GameObject& platform = AddPlatform();
    engine::MeshRenderer& carried = AddTile("carried", &platform.transform());
    // A renderer below a tile, switched off: tinted all the same.
    engine::GameObject& decoration = engine().CreateObject("decoration", &ground.transform());
    auto& hidden = decoration.AddComponent<engine::MeshRenderer>();
    decoration.SetActive(false);
    engine::MeshRenderer& untouched = AddTile("inactive");
    untouched.gameObject().SetActive(false);
    // Not a tile: keeps its look.
    auto& prop = engine().CreateObject("prop").AddComponent<engine::MeshRenderer>();

    StartLevel();

    EXPECT_EQ(ground.material().color(), tileColor);
    EXPECT_EQ(hidden.material().color(), tileColor);
    EXPECT_EQ(carried.material().color(), platformColor);
    EXPECT_FALSE(untouched.hasOwnMaterial());
    EXPECT_FALSE(prop.hasOwnMaterial());
    EXPECT_EQ(shared.color(), glm::vec4(1.0f)) << "the shared material is never altered";
}

TEST_F(LevelSettingsTest, TilesMadeLaterKeepTheirColours) {
    StartLevel();
    engine::MeshRenderer& late = AddTile("late");
    EXPECT_FALSE(late.hasOwnMaterial());
}

}  // namespace
