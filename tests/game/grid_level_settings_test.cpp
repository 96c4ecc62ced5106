// Level colours: every active tile takes the tile colour, tiles carried by a moving
// platform the platform colour, through each renderer's own material copy; a palette out of
// range fails the level's load naming the field.
#include "engine/content/Fields.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/grid/LevelSettings.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "support/EngineFixture.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Json;

// Stands in for the moving platform where the game has not registered its own.
class StandInPlatform : public engine::Component {};

// The tests build the tiles and platforms first and call StartLevel last. Each renderer starts on
// the one material held here, so a test can tell a renderer that got its own tinted copy from one
// that was left alone.
class LevelSettingsTest : public EngineTest {
protected:
    // Returns the renderer, from which a test can reach both the material and the game object.
    // Passing a platform's transform as parent is what makes the tile a carried one.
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
        // The component is added through the type entry because the C++ class behind the name may
        // be either of the two.
        type->add(go);
        return go;
    }
    // The level's objects exist; its settings wake up last, as in a loaded scene.
    void StartLevel() {
        engine::GameObject& go = engine().CreateObject("level");
        // The object stays inactive while the component is added and its fields are written.
        // Activating it afterwards lets the settings wake with the colours already in place
        // instead of their defaults.
        go.SetActive(false);
        auto& settings = go.AddComponent<LevelSettings>();
        // These numbers repeat tileColor and platformColor below. The tests compare colours
        // exactly, so change both together.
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
    // Only the decoration is switched off here and the tile above it stays active. That differs
    // from the next renderer, whose tile is itself inactive and must not be tinted.
    decoration.SetActive(false);
    engine::MeshRenderer& untouched = AddTile("inactive");
    untouched.gameObject().SetActive(false);
    // Not a tile: keeps its look.
    auto& prop = engine().CreateObject("prop").AddComponent<engine::MeshRenderer>();

    // Tiles, parents and active flags must all be set before this call, because the colours are
    // handed out when the settings wake.
    StartLevel();

    EXPECT_EQ(ground.material().color(), tileColor);
    EXPECT_EQ(hidden.material().color(), tileColor);
    EXPECT_EQ(carried.material().color(), platformColor);
    // Asking for an own copy is stricter than comparing colours: a needless copy that was still
    // white would fail here too.
    EXPECT_FALSE(untouched.hasOwnMaterial());
    EXPECT_FALSE(prop.hasOwnMaterial());
    EXPECT_EQ(shared.color(), glm::vec4(1.0f)) << "the shared material is never altered";
}

TEST_F(LevelSettingsTest, TilesMadeLaterKeepTheirColours) {
    StartLevel();
    engine::MeshRenderer& late = AddTile("late");
    EXPECT_FALSE(late.hasOwnMaterial());
}

TEST_F(LevelSettingsTest, APaletteLeftOutIsTheLookLevelsHadBefore) {
    // No object and no authored fields, so the getters return the built-in defaults. The sky's
    // lower colour equals its upper one, which gives a plain sky without a gradient.
    LevelSettings settings;
    EXPECT_EQ(settings.SkyTopColor(), glm::vec4(0.08f, 0.08f, 0.12f, 1.0f));
    EXPECT_EQ(settings.SkyBottomColor(), settings.SkyTopColor());
    EXPECT_EQ(settings.FogDensity(), 0.0f);
    EXPECT_EQ(settings.LightDirection(), glm::vec3(-0.4f, -1.0f, -0.3f));
}

TEST_F(LevelSettingsTest, APaletteOutOfRangeFailsTheLoadNamingTheField) {
    struct Case {
        const char* field;
        Json value;
        const char* reason;
    };
    // Channels count from 0, so 1.5 as the third value is reported as channel 2, and the fourth
    // value is checked like the others. Fog density is tried on both sides of its range.
    const Case cases[] = {
        {"m_skyTopColor", {0.1, 0.2, 1.5, 1}, "colour channel 2 is 1.5"},
        {"m_tileColor", {-0.1, 0.2, 0.3, 1}, "colour channel 0 is -0.1"},
        {"m_fogColor", {0.1, 0.2, 0.3, 2}, "colour channel 3 is 2"},
        {"m_fogDensity", 1.5, "fog density 1.5 is outside"},
        {"m_fogDensity", -0.01, "fog density -0.01 is outside"},
        {"m_lightDirection", {0, 0, 0}, "cannot be zero"},
    };
    for (const Case& c : cases) {
        // Names the field in each failure below. The two fog cases share a field, so there the
        // reason text tells them apart.
        SCOPED_TRACE(c.field);
        const Json source = {{"layers", {{"S#E"}}},
                             {"objects", {{{"id", "level"}, {"components", {{{"type", "LevelSettings"}, {"fields", {{c.field, c.value}}}}}}}}}};
        try {
            // The reader must accept the bad value. The range is checked later, while the scene
            // loads, and that failure comes back as a result and not as an exception.
            const LevelSource level = ReadLevelSource(source, "palette.json");
            // The builder captures the level by reference, so the level must outlive each call of
            // it. Here it lives until the end of the try block.
            auto loaded = engine().LoadScene(
                engine::SceneEntry{"palette", "palette.json", [&](engine::Scene& s) { BuildLevel(s, level, "palette.json"); }});
            // Must be an ASSERT, since the error is read next and exists only after a failed load.
            // It leaves the whole test, so later cases do not run after it fails.
            ASSERT_FALSE(loaded.ok());
            const std::string message = loaded.error().Message();
            EXPECT_NE(message.find("palette.json"), std::string::npos) << message;
            // The quotes are part of the search, so a longer field name that merely contains this
            // one does not match.
            EXPECT_NE(message.find(std::string("field '") + c.field + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        } catch (const engine::ContentError& e) {
            ADD_FAILURE() << "the source itself was refused: " << e.what();
        }
    }
}

// The counterpart of the test above: six fields with values in range load together. The light
// direction (0.3, -1, 0.2) is about 1.06 long, so it need not have unit length, and the two tile
// colours may be left out.
TEST_F(LevelSettingsTest, AFullPaletteLoads) {
    const Json source = {{"layers", {{"S#E"}}},
                         {"objects",
                          {{{"id", "level"},
                            {"components",
                             {{{"type", "LevelSettings"},
                               {"fields",
                                {{"m_skyTopColor", {0.2, 0.3, 0.5, 1}}, {"m_skyBottomColor", {0.6, 0.5, 0.4, 1}},
                                 {"m_fogColor", {0.5, 0.45, 0.4, 1}}, {"m_fogDensity", 0.04},
                                 {"m_lightColor", {0.9, 0.8, 0.6, 1}}, {"m_lightDirection", {0.3, -1, 0.2}}}}}}}}}}};
    const LevelSource level = ReadLevelSource(source, "palette.json");
    auto loaded = engine().LoadScene(
        engine::SceneEntry{"palette", "palette.json", [&](engine::Scene& s) { BuildLevel(s, level, "palette.json"); }});
    ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
}

}  // namespace
