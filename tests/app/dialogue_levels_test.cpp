// The prologue's opening dialogue played headless through its choice and on into the level.
#include "played_level.h"

#include <gtest/gtest.h>

namespace {

// Plays the prologue by script and reads the outcome from the logged lines, the events and the end
// state. Between them the two tests take both options of the same choice, and each checks that its
// own branch is told and the other's is not. A run that exits with an error stops the test at
// once, before its trace is read.
TEST(DialogueLevelsTest, ThePrologueIsToldThroughTheSecondOptionAndThenPlayedToItsEnd) {
    PlayedLevel p = PlayLevel("prologue", "prologue_choice");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Logged("Dialogue sentence 4: The Fiend: Only to come along. So… do we climb, or do we talk?"));
    EXPECT_TRUE(p.Logged("Dialogue choice offered: 1 \"We climb.\", 2 \"Who are you?\""));
    EXPECT_TRUE(p.Logged("Dialogue choice taken: 2"));
    EXPECT_TRUE(p.Logged("Dialogue sentence 8: The Hero: Then stay close. We climb."));
    EXPECT_FALSE(p.Logged("Dialogue sentence 6: The Fiend: Ha! Swipe to walk, and go up the walls where you must. "
                          "I'll be right behind you."))
        << "the first option's branch is not shown";
    EXPECT_TRUE(p.Logged("Dialogue ended"));
    EXPECT_NE(p.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(p.State()["hero"]["tile"], engine::Json::parse("[3, 0, 2]"));
    EXPECT_TRUE(p.State()["dialogue"].is_null()) << "the end of the level takes the dialogue";
}

TEST(DialogueLevelsTest, FromTheMainMenuThePrologueLeadsOnToTheNextLevel) {
    // Starting from the menu scene rather than the level itself lets the end of the prologue lead
    // on to another scene.
    PlayedLevel p = PlayScene("scenes/MainMenu.json", "prologue_from_menu");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Logged("Dialogue choice taken: 1"));
    EXPECT_TRUE(p.Logged("Dialogue sentence 6: The Fiend: Ha! Swipe to walk, and go up the walls where you must. "
                         "I'll be right behind you."));
    EXPECT_FALSE(p.Logged("Dialogue sentence 8: The Hero: Then stay close. We climb.")) << "the second option's branch";
    EXPECT_NE(p.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(p.State()["scene"], "FirstClimb") << "the prologue leads to the next level in the list";
    // A dialogue is open here too, so its name is what tells the new level's from the prologue's.
    EXPECT_EQ(p.State()["dialogue"]["name"], "Fiend's hint") << "the prologue's dialogue went with its level";
}

}  // namespace
