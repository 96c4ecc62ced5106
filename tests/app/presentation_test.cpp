// What the board shows of itself, read off shipped levels played headless: the demons' sight
// marks on the tiles they watch (none over a gap, brighter once one follows), the lava's next
// landing, a lever's reach glow, the switches in the player's options, the bump of a refused
// swipe and the ripple of a tap on nothing, the settings' Done button. Nothing here may add a
// line to a trace: the stored traces prove that.
#include "app/GameSession.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Errors.h"
#include "engine/core/Find.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "game/enemies/MovingEnemy.h"
#include "game/levers/Lever_Manager.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/presentation/DemonSightWarning.h"
#include "game/presentation/LavaWarning.h"
#include "game/presentation/LeverReachWarning.h"
#include "game/presentation/MoveFeedback.h"
#include "game/presentation/PresentationOptions.h"
#include "game/presentation/WarningMark.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class PresentationTest : public ::testing::Test {
protected:
    PresentationTest() {
        dir = fs::temp_directory_path() / fmt::format("quenvale-look-{}-{}", ::getpid(),
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Reopen();
    }
    ~PresentationTest() override {
        session.reset();
        fs::remove_all(dir);
    }
    // As a new run would: the store reads its file again.
    void Reopen() { engine::PreferenceStore::SetCurrent(std::make_unique<engine::PreferenceStore>(dir / "preferences.json")); }

    void Open(const std::string& level) {
        session->engine().GetService<engine::Screen>().SetSize(1280, 720);
        ASSERT_TRUE(session->LoadScene("assets/levels/" + level + ".json"));
        session->engine().StepFrames(2);
    }
    void Play(const std::string& script) {
        app::ScriptPlayer player(app::ParseScript(script, "test"), "test");
        for (int frame = 0; frame < 60 * 60; ++frame) {
            const app::ScriptPlayer::State state = player.Frame(*session);
            ASSERT_NE(state, app::ScriptPlayer::State::Failed) << player.Error();
            if (state != app::ScriptPlayer::State::Running) return;
            session->engine().Step();
        }
        FAIL() << "the script did not end";
    }
    DemonSightWarning* Sight(const std::string& demon) {
        engine::GameObject* go = engine::FindObjectByName(demon);
        return go ? go->GetComponent<DemonSightWarning>() : nullptr;
    }

    fs::path dir;
    std::unique_ptr<app::GameSession> session = std::make_unique<app::GameSession>(engine::EngineConfig{1.0f / 60.0f, false});
};

TEST_F(PresentationTest, ADemonMarksTheTilesItWatchesAndNoneOverAGap) {
    Open("demon_corridor");
    // The gate demon looks East along the top row, both tiles there; the ledge demon looks
    // West over the gap at (4, 0, 0) to the tile beyond.
    DemonSightWarning* gate = Sight("Demon of the Gate");
    DemonSightWarning* ledge = Sight("Demon of the Ledge");
    ASSERT_TRUE(gate && ledge);
    EXPECT_TRUE(gate->SightMark(0)->Drawn());
    EXPECT_TRUE(gate->SightMark(1)->Drawn());
    EXPECT_FALSE(ledge->SightMark(0)->Drawn()) << "no tile to watch over the gap";
    EXPECT_TRUE(ledge->SightMark(1)->Drawn());
    EXPECT_NEAR(gate->SightMark(0)->transform().position().x, 2.0f, 1e-4f);
    EXPECT_LT(gate->SightMark(0)->Strength(), 0.5f);
    EXPECT_FALSE(gate->SeenMark()->activeSelf());

    // Three steps East and the ledge demon sees the hero two tiles off: it follows, its marks
    // brighten and the seen mark pops up over its head.
    Play("swipe 60 -60\nsettle\nswipe 60 -60\nsettle\nswipe 60 -60\nsettle\n");
    ASSERT_TRUE(engine::FindObjectByName("Demon of the Ledge")->GetComponent<MovingEnemy>()->IsFollowingPlayer());
    EXPECT_FLOAT_EQ(ledge->SightMark(1)->Strength(), 1.0f);
    EXPECT_TRUE(ledge->SeenMark()->activeSelf());
    session->engine().StepSeconds(DemonSightWarning::kSeenSeconds + 0.2f);
    EXPECT_FALSE(ledge->SeenMark()->activeSelf()) << "a moment, not a label";
}

TEST_F(PresentationTest, EachWarningGoesWithItsSwitchAndShapesChangeTheMark) {
    Open("demon_corridor");
    const WarningMark* mark = Sight("Demon of the Gate")->SightMark(0);
    auto parts = [&] { return mark->GetComponent<engine::MeshRenderer>()->parts().size(); };
    const std::size_t withShapes = parts();
    PresentationOptions& options = PresentationOptions::Current();
    options.SetWarningShapes(false);
    session->engine().Step();
    EXPECT_LT(parts(), withShapes) << "without shapes a plain square";
    options.SetShowWarning(WarningKind::Sight, false);
    session->engine().Step();
    EXPECT_FALSE(mark->Drawn());
    options.SetShowWarning(WarningKind::Sight, true);
    session->engine().Step();
    EXPECT_TRUE(mark->Drawn());

    // Kept for the next run.
    options.SetAnimationSpeed(1.4f);
    options.SetReducedMotion(true);
    options.SetShowWarning(WarningKind::Lava, false);
    session.reset();
    session = std::make_unique<app::GameSession>(engine::EngineConfig{1.0f / 60.0f, false});
    Reopen();
    const PresentationOptions& again = session->engine().GetService<PresentationOptions>();
    EXPECT_EQ(again.AnimationSpeed(), 1.5f) << "the nearest of 1x, 1.5x, 2x";
    EXPECT_TRUE(again.ReducedMotion());
    EXPECT_FALSE(again.WarningShapes());
    EXPECT_FALSE(again.ShowWarning(WarningKind::Lava));
    EXPECT_TRUE(again.ShowWarning(WarningKind::Sight));
}

TEST_F(PresentationTest, AnimationSpeedStepsRoundAndABrokenStoredValueIsOneTimes) {
    engine::PreferenceStore::Current().SetFloat("AnimationSpeed", 7.0f);
    PresentationOptions& options = session->engine().GetService<PresentationOptions>();
    EXPECT_EQ(options.AnimationSpeed(), 2.0f);
    options.CycleAnimationSpeed();
    EXPECT_EQ(options.AnimationSpeed(), 1.0f);
    options.CycleAnimationSpeed();
    EXPECT_EQ(options.AnimationSpeed(), 1.5f);
    EXPECT_THROW(options.ShowWarning(static_cast<WarningKind>(9)), engine::ArgumentOutOfRange);
}

TEST_F(PresentationTest, TheLavaMarksWhereItLandsNextOnlyOverATile) {
    Open("lava_crossing");
    auto* lava = engine::FindObjectOfType<LavaWarning>();
    ASSERT_NE(lava, nullptr);
    // Its first stop hangs over the void beside the path: nothing to mark.
    ASSERT_TRUE(lava->NextLanding());
    EXPECT_EQ(*lava->NextLanding(), glm::vec3(2, 1, 1));
    EXPECT_FALSE(lava->LandingMark()->Drawn());
    EXPECT_FALSE(lava->Shadow()->activeSelf());
    Play("swipe 60 -60\nsettle\n");
    ASSERT_TRUE(lava->NextLanding());
    EXPECT_EQ(*lava->NextLanding(), glm::vec3(2, 1, 0));
    EXPECT_TRUE(lava->LandingMark()->Drawn());
    EXPECT_NEAR(lava->LandingMark()->transform().position().y, 0.5f, 1e-3f) << "on the tile's top";
}

TEST_F(PresentationTest, ALeverGlowsOnlyWhileTheFiendCanBeSent) {
    Open("fiend_bridge");
    auto* lever = engine::FindObjectOfType<Lever_Manager>();
    auto* warning = engine::FindObjectOfType<LeverReachWarning>();
    ASSERT_TRUE(lever && warning);
    ASSERT_FALSE(warning->TileMarks().empty()) << "the bridge's tiles";
    EXPECT_FALSE(lever->canSendDevilCompanionTo);
    EXPECT_FALSE(warning->Glowing());
    // Two steps and the lever is within the fiend's three tiles.
    Play("swipe 60 -60\nsettle\nwait 5.5\nswipe 60 -60\nsettle\n");
    ASSERT_TRUE(lever->canSendDevilCompanionTo);
    EXPECT_TRUE(warning->Glowing());
    for (const auto& mark : warning->TileMarks()) EXPECT_TRUE(mark->Drawn());
    PresentationOptions::Current().SetShowWarning(WarningKind::Lever, false);
    session->engine().Step();
    EXPECT_FALSE(warning->Glowing());
}

TEST_F(PresentationTest, ARefusedSwipeBumpsATapOnNothingRipplesAStepDoesNeither) {
    Open("demon_corridor");
    auto* feedback = engine::FindObjectOfType<MoveFeedback>();
    ASSERT_NE(feedback, nullptr);
    Play("swipe -60 60\nsettle\n");   // West of the start: off the board
    EXPECT_EQ(feedback->Bumps(), 1);
    Play("swipe 60 -60\nsettle\n");   // East: a step
    EXPECT_EQ(feedback->Bumps(), 1);
    Play("tap 60 600\nsettle\n");     // the void in the corner
    EXPECT_EQ(feedback->Ripples(), 1);
    EXPECT_EQ(feedback->Bumps(), 1);
}

TEST_F(PresentationTest, TheInLevelSettingsCloseWithDone) {
    Open("tower");
    Play("settle\npress Menu\nwait 1\npress Settings\nwait 0.5\n");
    auto* display = engine::FindObjectOfType<HeadsUpDisplay>();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->OptionsPanel()->activeSelf());
    Play("press Done\nwait 0.5\n");
    EXPECT_FALSE(display->OptionsPanel()->activeSelf());
    Play("swipe 60 -60\nsettle\n");   // and the hero walks again
}

}  // namespace
