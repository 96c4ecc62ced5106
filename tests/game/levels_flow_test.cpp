// The level flow on the shipped main menu, loader, display and settings screen, with two test
// levels in the build list in place of the shipped ones: the fade and load timing, the level
// list and its buttons, checkpoints remembered across a restart and the spawn that resumes
// there, the end of a level, a second loader, the slide-out menu, messages, the options
// panel and the settings screen.
#include "support/EngineFixture.h"

#include "engine/content/BuildList.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/board/Board.h"
#include "game/camera/ScreenFurniture.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/level/Checkpoint.h"
#include "game/levels/LevelButton.h"
#include "game/levels/LevelResult.h"
#include "game/levels/SceneLoader.h"
#include "game/levels/SettingsManager.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/narrative/MessageBox.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInventory.h"
#include "support/HeroWorld.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace Quenvale::Events;

namespace {

// A row of four tiles with checkpoints 1 to 3 on the last three. The hero comes before the
// start in the file, so he is awake (and standing on his tile) when the start moves him.
const char* kCheckpointLevel = R"({
  "layers": [["S###"]],
  "objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [5, 6, -5], "rotation": [35, -45, 0]},
     "components": [{"type": "Camera"}, {"type": "FollowCamera"}, {"type": "PlayerCameraManager"}]},
    {"id": "hero", "template": "templates/hero.json", "on": [0, 0, 0]},
    {"id": "cp1", "name": "Checkpoint 1", "on": [1, 0, 0], "components": [{"type": "Checkpoint", "fields": {"m_checkpointIndex": 1, "m_respawnArrows": 1}}]},
    {"id": "cp2", "name": "Checkpoint 2", "on": [2, 0, 0], "components": [{"type": "Checkpoint", "fields": {"m_checkpointIndex": 2, "m_respawnCharges": 2, "m_respawnArrows": 3}}]},
    {"id": "cp3", "name": "Checkpoint 3", "on": [3, 0, 0], "components": [{"type": "Checkpoint", "fields": {"m_checkpointIndex": 3, "m_respawnCharges": 5, "m_respawnArrows": 5}}]},
    {"id": "start", "name": "Player Start", "on": [0, 0, 0], "components": [{"type": "PlayerStart", "fields": {"m_CompanionCharges": 1}}]},
    {"id": "hud", "template": "templates/HeadsUpDisplay.json"}
  ]})";

// Two tiles; the hero is made by the start from the template.
const char* kTemplateLevel = R"({
  "layers": [["SE"]],
  "objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": "start", "name": "Player Start", "on": [0, 0, 0], "components": [{"type": "PlayerStart", "fields": {"playerTemplate": "templates/hero.json", "m_Arrows": 2}}]},
    {"id": "hud", "template": "templates/HeadsUpDisplay.json"}
  ]})";

engine::SceneEntry LevelEntry(std::string name, const char* source) {
    return {name, "", [name, source](engine::Scene& s) {
                const std::string file = "test/" + name + ".json";
                BuildLevel(s, ReadLevelSource(engine::Json::parse(source), file), file);
            }};
}

class FlowTest : public EngineTest {
protected:
    FlowTest() {
        prefsDir = fs::temp_directory_path() / fmt::format("quenvale-flow-{}-{}", ::getpid(),
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(prefsDir);
        engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>(prefsDir / "preferences.json"));
        // The shipped level list with two test levels in place of the scenes of First Climb and
        // Around the Tower; the other levels' scenes are empty.
        auto indexOf = [](const char* asset) { return engine::Resources::Load<LevelAsset>(asset)->SceneReference().BuildIndex(); };
        firstClimb = indexOf("LevelAssets/FirstClimb");
        tower = indexOf("LevelAssets/Tower");
        std::vector<engine::SceneEntry> scenes{{"MainMenu", "scenes/MainMenu.json", [](engine::Scene& s) { engine::BuildSceneFile(s, "scenes/MainMenu.json"); }}};
        const int shipped = static_cast<int>(engine::ReadBuildList().size());
        for (int i = 1; i < shipped; ++i)
            scenes.push_back(i == firstClimb ? LevelEntry("Checkpoints", kCheckpointLevel)
                             : i == tower    ? LevelEntry("Template", kTemplateLevel)
                                             : engine::SceneEntry{"Level" + std::to_string(i), "", [](engine::Scene&) {}});
        engine().SetBuildList(std::move(scenes));
        EXPECT_TRUE(engine().LoadScene(0));
        Step();
    }
    ~FlowTest() override {
        engine::PreferenceStore::SetCurrent(nullptr);
        fs::remove_all(prefsDir);
    }

    SceneLoader& Loader() { return *SceneLoader::Instance(); }
    // Runs until the loader's scene change is over.
    void Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && (Loader().IsChangingScene() || !EventDispatcher::IsIdle()); ++i) Step();
        ASSERT_FALSE(Loader().IsChangingScene());
    }
    template <class T = engine::Button>
    T& Widget(std::string_view name) {
        for (engine::GameObject* go : engine().AllObjects())
            if (go->name() == name && go->activeInHierarchy())
                if (auto* widget = go->GetComponent<T>()) return *widget;
        ADD_FAILURE() << "no widget " << name;
        throw std::runtime_error("no widget");
    }
    void Choose(std::string_view level) {
        ASSERT_TRUE(Widget(level).Press());
        Settle();
    }
    HeadsUpDisplay& Display() { return *engine::FindObjectOfType<HeadsUpDisplay>(); }
    engine::GameObject& Hero() { return *engine::FindWithTag("Player"); }
    glm::ivec3 HeroTile() {
        glm::vec3 p = Hero().GetComponent<GridEntity>()->CurrentTileObject()->transform().position();
        return glm::ivec3(glm::round(p));
    }
    Checkpoint& CheckpointNumber(int n) {
        for (auto* c : engine::FindObjectsOfType<Checkpoint>())
            if (c->Index() == n) return *c;
        throw std::runtime_error("no checkpoint");
    }
    // Every chapter's buttons, or with `shownOnly` those of the chapter on show.
    std::vector<std::string> LevelButtons(bool shownOnly = false) {
        std::vector<std::string> names;
        for (auto* b : engine::FindObjectsOfType<LevelButton>(!shownOnly))
            if (!b->gameObject().IsBeingDestroyed()) names.push_back(b->gameObject().name());
        return names;
    }

    fs::path prefsDir;
    int firstClimb = -1, tower = -1;
};

TEST_F(FlowTest, TheMenuOffersOneButtonPerLevelInListOrderRebuiltAtEachShowing) {
    std::vector<std::string> levels;
    for (const auto& level : Loader().Levels()) levels.push_back(level->LevelName());
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(LevelButtons(), levels);
    engine::GameObject& list = *engine::FindObjectByName("Levels");
    list.SetActive(false);
    list.SetActive(true);
    Step();
    EXPECT_EQ(LevelButtons(), levels);   // the buttons of the first showing are gone
    AuthorFields(Loader(), {{"m_levels", engine::Json::array()}});
    list.SetActive(false);
    list.SetActive(true);
    Step();
    EXPECT_TRUE(LevelButtons().empty());
}

TEST_F(FlowTest, TheMenuShowsOneChapterAtATimeAndATabShowsAnother) {
    std::vector<std::string> levels;
    for (const auto& level : Loader().Levels()) levels.push_back(level->LevelName());
    ASSERT_EQ(levels.size(), 31u);
    const std::vector<std::string> first(levels.begin(), levels.begin() + 9);
    EXPECT_EQ(LevelButtons(true), first);
    ASSERT_TRUE(Widget("Chapter 4").Press());
    Step();
    const std::vector<std::string> last(levels.begin() + 23, levels.end());
    EXPECT_EQ(LevelButtons(true), last);
    Choose(levels.back());   // a level of a later chapter opens as any other
    EXPECT_EQ(engine().activeSceneBuildIndex(), Loader().Levels().back()->SceneReference().BuildIndex());
}

TEST_F(FlowTest, TheFadeIsOpaqueAtAThirdOfItsTimeAndTheLoadBeginsWhenItEnds) {
    engine::Image& fade = *Loader().FadeImage();
    ASSERT_TRUE(Widget("First Climb").Press());
    EXPECT_EQ(log.Count("Clicked on First Climb"), 1);
    EXPECT_EQ(Loader().CurrentLevel()->LevelName(), "First Climb");
    engine().StepSeconds(0.5f);
    EXPECT_NEAR(fade.color().a, 0.75f, 0.03f);
    engine().StepSeconds(0.25f);   // 0.75 s
    EXPECT_FLOAT_EQ(fade.color().a, 1.0f);
    EXPECT_EQ(engine::UISystem::Current().Raycast({10, 10}), &fade.gameObject());   // covered: touches go nowhere
    engine().StepSeconds(1.2f);   // 1.95 s: still the menu
    EXPECT_EQ(engine().activeSceneBuildIndex(), 0);
    engine().StepSeconds(0.1f);
    EXPECT_EQ(engine().activeSceneBuildIndex(), firstClimb);
    EXPECT_GT(fade.color().a, 0.9f);   // the new scene is made while the screen is covered
    Settle();
    EXPECT_FLOAT_EQ(fade.color().a, 0.0f);
    EXPECT_EQ(engine::UISystem::Current().Raycast({10, 10}), nullptr);
}

TEST_F(FlowTest, ARestartResumesAtTheHighestCheckpointAndTheLevelChosenAgainStartsFromItsBeginning) {
    Choose("First Climb");
    EXPECT_EQ(HeroTile(), glm::ivec3(0, 0, 0));
    EXPECT_EQ(Hero().GetComponent<PlayerController>()->CompanionChargesLeft(), 1);
    EventDispatcher::Dispatch(CheckpointEvent(nullptr, 2, 2, 3));
    EventDispatcher::Dispatch(CheckpointEvent(nullptr, 1, 0, 1));
    Step();
    EXPECT_EQ(Loader().GetLevelCheckpoint(), 2);
    EXPECT_EQ(log.Count("Checkpoint loaded: 2"), 1);

    Display().OnRestartButtonClicked();
    Settle();
    // At checkpoint 2 with its equipment, registered on its tile (not the one he was made on),
    // and his steps start from there.
    EXPECT_EQ(HeroTile(), glm::ivec3(2, 0, 0));
    Tile& origin = *engine::FindObjectByName(TileName({0, 0, 0}))->GetComponent<Tile>();
    EXPECT_TRUE(origin.GetObjectsOnTile().empty());
    EXPECT_EQ(Hero().GetComponent<PlayerController>()->CompanionChargesLeft(), 2);
    EXPECT_EQ(Hero().GetComponent<PlayerInventory>()->GetNumberOfArrows(), 3);
    EXPECT_EQ(Display().ArrowCounterText()->text(), "3");
    EXPECT_TRUE(CheckpointNumber(1).triggered());
    EXPECT_TRUE(CheckpointNumber(2).triggered());   // shown reached, so it does not greet him again
    EXPECT_FALSE(CheckpointNumber(3).triggered());
    EXPECT_TRUE(Hero().GetComponent<GridEntity>()->WalkInDirection(InputDirections::East));
    EXPECT_EQ(HeroTile(), glm::ivec3(3, 0, 0));

    Display().OnBackToMainMenuButtonClicked();
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), 0);
    EXPECT_EQ(Loader().CurrentLevel()->LevelName(), "First Climb");   // leaving keeps the level
    Choose("First Climb");
    EXPECT_EQ(Loader().GetLevelCheckpoint(), 0);
    EXPECT_EQ(HeroTile(), glm::ivec3(0, 0, 0));
    EXPECT_FALSE(CheckpointNumber(1).triggered());
    EXPECT_FALSE(Display().ArrowCounterPanel()->activeSelf());   // no arrows: the panel is left alone
}

// The result shows through the fade-out without holding it up; a press in that time picks
// where the level leads, and the level counts as finished either way.
TEST_F(FlowTest, TheResultAtALevelsEndShowsItsFiguresAndItsButtonsPickWhereItLeads) {
    const struct {
        const char* press;   // nothing for the level's own way on
        bool toTower, toMenu;
    } cases[] = {{nullptr, true, false}, {"Next", true, false}, {"Replay", false, false}, {"To the menu", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press ? c.press : "no press");
        Choose("First Climb");
        EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
        Step();
        EXPECT_EQ(Widget<engine::Text>("Result title").text(), "First Climb");
        EXPECT_TRUE(Widget<engine::Text>("Result figures").text().starts_with("Moves 0   Par 16"))
            << Widget<engine::Text>("Result figures").text();
        if (c.press) {
            ASSERT_TRUE(Widget(c.press).Press());
        }
        Settle();
        EXPECT_EQ(engine().activeSceneBuildIndex(), c.toTower ? tower : c.toMenu ? 0 : firstClimb);
        EXPECT_FALSE(engine::FindObjectOfType<LevelResult>(true)->IsShown());
        EXPECT_EQ(engine::PreferenceStore::Current().GetInt("Progress.First Climb.best"), 1);
        if (!c.toMenu) {
            ASSERT_TRUE(engine().LoadScene(0));
            Step();
        }
    }
}

TEST_F(FlowTest, TheEndOfALevelLeadsToTheNextAndTheLastToTheMainMenu) {
    Choose("First Climb");
    EventDispatcher::Dispatch(CheckpointEvent(nullptr, 3, 0, 0));
    EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), tower);
    EXPECT_EQ(Loader().CurrentLevel()->LevelName(), "Around the Tower");
    // The start made the hero from the template, with his arrows on the display.
    EXPECT_EQ(HeroTile(), glm::ivec3(0, 0, 0));
    EXPECT_EQ(Display().ArrowCounterText()->text(), "2");
    // Then each later level in list order, and after the last the menu.
    const auto& levels = Loader().Levels();
    auto at = std::find_if(levels.begin(), levels.end(), [](const auto& l) { return l->LevelName() == "Around the Tower"; });
    std::vector<int> expected, reached;
    for (++at; at != levels.end(); ++at) expected.push_back((*at)->SceneReference().BuildIndex());
    expected.push_back(0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
        const bool last = i + 1 == expected.size();
        if (last) {
            // The last level ends the game: its ending card, with Menu alone, held on the
            // covered screen for its time.
            engine().StepSeconds(4.0f);
            EXPECT_EQ(Widget<engine::Text>("Result title").text(), "The End");
            EXPECT_FALSE(Widget<engine::Text>("Result figures").text().empty());
            EXPECT_TRUE(Widget("To the menu").IsInteractable());
            for (engine::GameObject* go : engine().AllObjects())
                EXPECT_FALSE((go->name() == "Next" || go->name() == "Replay") && go->activeInHierarchy()) << go->name();
            EXPECT_EQ(engine().activeSceneBuildIndex(), reached.empty() ? tower : reached.back());
        }
        Settle(last ? 1200 : 600);
        reached.push_back(engine().activeSceneBuildIndex());
    }
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(Loader().CurrentLevel(), nullptr);
    // With no level chosen, a level's scene still counts as that level (its end leads to the
    // one after it), and a scene that is no level leads to the first.
    EventDispatcher::Dispatch(LoadSceneEvent(nullptr, firstClimb));
    Settle();
    EXPECT_EQ(Loader().CurrentLevel(), nullptr);
    EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), tower);
    EXPECT_EQ(Loader().CurrentLevel()->LevelName(), "Around the Tower");
}

TEST_F(FlowTest, ALevelOfNoLevelAssetPlayedAloneKeepsItsCheckpointAndItsEndLeadsToTheMainMenu) {
    std::vector<engine::SceneEntry> scenes = engine().buildList();
    scenes.push_back(LevelEntry("Mine", kCheckpointLevel));
    const int mine = static_cast<int>(scenes.size()) - 1;
    engine().SetBuildList(std::move(scenes));
    EventDispatcher::Dispatch(LoadSceneEvent(nullptr, mine));
    Settle();
    Loader().PlayActiveSceneAsLevel();
    EXPECT_EQ(Loader().CurrentLevel(), nullptr);
    EventDispatcher::Dispatch(CheckpointEvent(nullptr, 2, 2, 3));
    Display().OnRestartButtonClicked();
    Settle();
    EXPECT_EQ(HeroTile(), glm::ivec3(2, 0, 0));
    EXPECT_EQ(Hero().GetComponent<PlayerInventory>()->GetNumberOfArrows(), 3);
    EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), 0);
    EXPECT_EQ(Loader().GetLevelCheckpoint(), 0) << "done with it";
    Choose("First Climb");
    EXPECT_EQ(HeroTile(), glm::ivec3(0, 0, 0));
}

TEST_F(FlowTest, TheEndOfASceneThatIsNoLevelLeadsToTheFirstLevel) {
    EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), Loader().Levels().front()->SceneReference().BuildIndex());
    EXPECT_EQ(Loader().CurrentLevel(), Loader().Levels().front().get());
}

TEST_F(FlowTest, WithNoLevelsTheEndOfALevelLoadsTheMainMenuAndCheckpointsAreIgnored) {
    AuthorFields(Loader(), {{"m_levels", engine::Json::array()}});
    EventDispatcher::Dispatch(LoadSceneEvent(nullptr, firstClimb));
    Settle();
    EventDispatcher::Dispatch(CheckpointEvent(nullptr, 2, 0, 0));
    Step();
    EXPECT_EQ(Loader().GetLevelCheckpoint(), 0);
    EXPECT_EQ(log.Count("Checkpoint loaded: 0"), 0);   // no current level: no line
    EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), 0);
}

TEST_F(FlowTest, ALoaderArrivingWithALaterSceneDestroysItselfAndTheFirstKeepsItsState) {
    SceneLoader* first = &Loader();
    engine::Image* fade = first->FadeImage();
    Choose("First Climb");
    EventDispatcher::Dispatch(LoadSceneEvent(nullptr, 0));
    Settle();
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<SceneLoader>(true).size(), 1u);
    EXPECT_EQ(&Loader(), first);
    EXPECT_EQ(Loader().FadeImage(), fade);
    EXPECT_EQ(Loader().CurrentLevel()->LevelName(), "First Climb");
    EXPECT_EQ(LevelButtons().size(), Loader().Levels().size());   // the menu found the first loader
}

TEST_F(FlowTest, AFailedLoadKeepsTheSceneAndTheCurrentLevel) {
    Choose("First Climb");
    std::vector<engine::SceneEntry> scenes = engine().buildList();
    scenes[static_cast<std::size_t>(tower)].build = [](engine::Scene&) {
        throw engine::ContentError(engine::Error{.file = "broken.json", .reason = "bad"});
    };
    engine().SetBuildList(std::move(scenes));
    EventDispatcher::Dispatch(EndOfLevelEvent(nullptr));
    Settle();
    EXPECT_EQ(engine().activeSceneBuildIndex(), firstClimb);
    EXPECT_EQ(Loader().CurrentLevel()->LevelName(), "First Climb");
    EXPECT_EQ(Loader().FadeImage()->color().a, 0.0f);
    EXPECT_TRUE(log.Contains("broken.json"));   // the engine said why, once
}

class DisplayTest : public FlowTest {
protected:
    void SetUp() override { Choose("First Climb"); }
    float X(engine::Button* b) { return b->GetComponent<engine::RectTransform>()->anchoredPosition().x; }
};

TEST_F(DisplayTest, TheMenuSlidesOutAndBackAndAReversalMidwayEndsHidden) {
    HeadsUpDisplay& hud = Display();
    engine::Button* restart = hud.RestartButton();
    EXPECT_FALSE(restart->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(X(restart), hud.MenuButtonXPosition());
    hud.OnMenuButtonClicked();
    EXPECT_TRUE(restart->gameObject().activeSelf());   // shown at once
    Step(3);
    const float midway = X(restart);
    EXPECT_LT(midway, hud.MenuButtonXPosition() - 10.0f);
    hud.OnMenuButtonClicked();   // reversed from where it is
    Step();
    EXPECT_GT(X(restart), midway);
    engine().StepSeconds(1.5f);
    EXPECT_FALSE(restart->gameObject().activeSelf());
    EXPECT_LT(std::abs(X(restart) - hud.MenuButtonXPosition()), 10.0f);
    hud.OnMenuButtonClicked();
    engine().StepSeconds(1.5f);
    EXPECT_TRUE(restart->gameObject().activeSelf());
    EXPECT_TRUE(hud.IsMenuOpen());
}

TEST_F(DisplayTest, MessagesStayUntilTappedOrHideAfterTheirTime) {
    MessageBox& box = *Display().Messages();
    EventDispatcher::Dispatch(DisplayMessageEvent(nullptr, "Read me", -1.0f));
    engine().StepSeconds(10.0f);
    EXPECT_TRUE(box.gameObject().activeSelf());
    EXPECT_EQ(box.MessageText(), "Read me");
    ASSERT_TRUE(box.GetComponent<engine::Button>()->Press());
    EXPECT_FALSE(box.gameObject().activeSelf());

    EventDispatcher::Dispatch(DisplayMessageEvent(nullptr, "First", 3.0f));
    engine().StepSeconds(1.0f);
    EventDispatcher::Dispatch(DisplayMessageEvent(nullptr, "", 3.0f));   // empty: the text stays
    Step();
    EXPECT_EQ(box.MessageText(), "First");
    engine().StepSeconds(1.8f);
    EXPECT_TRUE(box.gameObject().activeSelf());
    engine().StepSeconds(0.3f);   // 3 s after the first: the first wait hides it
    EXPECT_FALSE(box.gameObject().activeSelf());

    EventDispatcher::Dispatch(ShowTutorialEvent(nullptr, 2.0f));
    Step();
    MessageBox& tutorial = *Display().TutorialPanel();
    EXPECT_TRUE(tutorial.gameObject().activeSelf());
    EXPECT_NE(tutorial.MessageText().find("fiend"), std::string::npos);   // its authored text stays
    engine().StepSeconds(2.1f);
    EXPECT_FALSE(tutorial.gameObject().activeSelf());
}

TEST_F(DisplayTest, TheOptionsPanelPausesTheHeroAndLocksTheOtherButtons) {
    HeadsUpDisplay& hud = Display();
    InputManager& input = *Hero().GetComponent<InputManager>();
    hud.OnMenuButtonClicked();
    engine().StepSeconds(1.0f);
    hud.OnSettingsButtonClicked();
    EXPECT_TRUE(hud.OptionsPanel()->activeSelf());
    EXPECT_EQ(Board::Current().Gate().Describe(), "menu");
    EXPECT_FALSE(input.IsReadyForInput());
    for (engine::Button* b : {hud.RestartButton(), hud.BackToMainMenuButton(), hud.MenuButton()}) EXPECT_FALSE(b->Press());
    hud.OnSettingsButtonClicked();
    EXPECT_TRUE(Board::Current().Gate().IsOpen());
    EXPECT_TRUE(input.IsReadyForInput());
    EXPECT_TRUE(hud.RestartButton()->interactable());
}

TEST_F(DisplayTest, ASwipeThatStartsOnAButtonNeverMovesTheHero) {
    const glm::ivec3 before = HeroTile();
    engine::Button& menu = *Display().MenuButton();
    const glm::vec2 at = *engine::UISystem::Current().CentreOf(menu);
    auto& touches = engine().GetService<engine::Touchscreen>();
    for (glm::vec2 delta : {glm::vec2(0.0f), glm::vec2(-120.0f, -120.0f)}) {   // a tap, then a drag off it
        touches.FingerDown(3, at);
        Step();
        touches.FingerMove(3, at + delta);
        Step();
        touches.FingerUp(3, at + delta);
        engine().StepSeconds(1.0f);
    }
    EXPECT_TRUE(Display().IsMenuOpen());   // the tap opened the menu
    EXPECT_EQ(HeroTile(), before);
    EXPECT_EQ(log.Count("All Turns Ended"), 0);
}

// The move hint greets the level, stays while the hero is finding his feet and goes after his
// second move; the camera counts it as lying over the board while it shows.
TEST_F(DisplayTest, TheMoveHintGoesAfterTheFirstMoves) {
    HeadsUpDisplay& hud = Display();
    ASSERT_NE(hud.MoveHint(), nullptr);
    EXPECT_TRUE(hud.MoveHint()->activeInHierarchy());
    std::vector<engine::ScreenRect> parts;
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1560)}) {
        parts.clear();
        hud.AppendFurnitureRects(screen, parts);
        ASSERT_GE(parts.size(), 3u);   // the menu row with its slid-out buttons, the counters, the hint
        for (std::size_t i = 0; i + 1 < parts.size(); ++i)
            EXPECT_FALSE(Overlaps(parts.back(), parts[i])) << "the hint covers part " << i << " at " << screen.x;
    }
    parts.clear();
    hud.AppendFurnitureRects({720, 1280}, parts);
    const std::size_t withHint = parts.size();
    auto& touches = engine().GetService<engine::Touchscreen>();
    const glm::vec2 centre(640, 360);
    auto swipeEast = [&] {
        touches.FingerDown(3, centre);
        Step();
        touches.FingerMove(3, centre + glm::vec2(60, -60));
        Step();
        touches.FingerUp(3, centre + glm::vec2(60, -60));
        engine().StepSeconds(1.0f);
    };
    swipeEast();
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_TRUE(hud.MoveHint()->activeInHierarchy()) << "one move is not yet enough";
    swipeEast();
    EXPECT_EQ(log.Count("All Turns Ended"), 2);
    EXPECT_FALSE(hud.MoveHint()->activeInHierarchy());
    parts.clear();
    hud.AppendFurnitureRects({720, 1280}, parts);
    EXPECT_EQ(parts.size(), withHint - 1);
}

TEST_F(DisplayTest, TheMuteToggleLocksTheSlidersAndTheSettingsAreSavedWhenTheScreenCloses) {
    HeadsUpDisplay& hud = Display();
    hud.OnMenuButtonClicked();
    engine().StepSeconds(1.0f);
    hud.OnSettingsButtonClicked();
    auto& master = Widget<engine::Slider>("Master volume");
    auto& mute = Widget<engine::Toggle>("Mute");
    EXPECT_TRUE(master.IsInteractable());
    master.SetValue(0.5f);   // as a drag would
    ASSERT_TRUE(mute.Press());
    EXPECT_FALSE(master.IsInteractable());
    EXPECT_FALSE(Widget<engine::Slider>("Effects volume").IsInteractable());
    ASSERT_TRUE(mute.Press());
    EXPECT_TRUE(master.IsInteractable());
    ASSERT_TRUE(mute.Press());
    hud.OnSettingsButtonClicked();   // closing the screen saves
    auto& prefs = engine::PreferenceStore::Current();
    EXPECT_NEAR(prefs.GetFloat("MasterVolume", -1.0f), 0.5f, 1e-4f);
    EXPECT_EQ(prefs.GetInt("Mute", -1), 1);
    EXPECT_TRUE(SettingsManager::HasLoadedSettings());
    {
        engine::Engine beside;   // another engine reads the settings once of its own
        engine::Engine::Scope running(beside);
        EXPECT_FALSE(SettingsManager::HasLoadedSettings());
    }
    engine::Application::Current().NotifyQuitting();
    EXPECT_FALSE(SettingsManager::HasLoadedSettings());
}

}  // namespace
