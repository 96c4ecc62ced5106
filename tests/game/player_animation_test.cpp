// The hero's step presentations, the attack, the move listener and the lever pull.
#include "game/player/PlayerAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Errors.h"
#include "game/board/Board.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/bow/BowTarget.h"
#include "game/player/PlayerInventory.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMoveAnimationListener.h"
#include "support/HeroWorld.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using Trigger = PlayerAnimationController::Trigger;

// Builds a row of three tiles with the hero on the first, so he can walk East to x = 1. His child
// model carries the animator and the presentation, with the armature below it. Tests then call the
// presentation directly, or go through the grid or the player, and read back the triggers, the
// armature's pose and the input gate.
class AnimationTest : public HeroWorld {
protected:
    void SetUp() override {
        AddRow({0, 0, 0}, {2, 0, 0});
        controller.name = "Hero";
        // Declared from the presentation's own name table, so the controller has a parameter for
        // each trigger that FiredTriggers looks up.
        for (const char* name : PlayerAnimationController::kTriggerNames) controller.parameters.push_back({name});
        controller.parameters.push_back({"Shoot"});
        controller.parameters.push_back({"HoldingLantern", engine::AnimatorControllerParameterType::Bool});
        controller.layers.push_back({});
        controller.layers[0].states.push_back({"Idle"});
        // The model child: state machine and presentation, with the armature below it.
        AddHero({0, 0, 0}, EntityOrientation::OnTile, [&](engine::GameObject& go) {
            engine::GameObject& model = engine().CreateObject("Model", &go.transform());
            engine::GameObject& armature = engine().CreateObject("Armature", &model.transform());
            animator = &model.AddComponent<engine::Animator>();
            animator->SetController(&controller);
            animation = &model.AddComponent<PlayerAnimationController>();
            // The key "armature" stands for the object passed last, which is how a serialized
            // reference is filled in without a scene file.
            AuthorFields(*animation, {{"m_PlayerArmature", "armature"}}, &armature);
        });
        Step();
    }

    glm::vec3 ArmaturePosition() const { return animation->Armature()->transform().localPosition(); }
    glm::quat ArmatureRotation() const { return animation->Armature()->transform().localRotation(); }
    bool Fired(Trigger t) const { return animator->IsTriggerSet(PlayerAnimationController::kTriggers[t]); }
    // Walks the triggers in enum order and returns the names of those still set. Comparing the
    // result with a one-element list therefore also proves that no other trigger in the table
    // fired.
    std::vector<std::string> FiredTriggers() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < PlayerAnimationController::TriggerCount; ++i)
            if (Fired(static_cast<Trigger>(i))) out.push_back(PlayerAnimationController::kTriggerNames[i]);
        return out;
    }
    // Table-driven tests call this before each case; a trigger left set by the previous case would
    // otherwise appear in the next FiredTriggers list.
    void ResetTriggers() {
        for (int id : PlayerAnimationController::kTriggers) animator->ResetTrigger(id);
    }

    TestDemon& AddEnemy(glm::ivec3 cell, O face, std::string tag = "Enemy") {
        engine::GameObject& go = engine().CreateObject(fmt::format("enemy {}", enemies++));
        // Kept inactive until the tag, position and face are in place, so the components only
        // become active on a finished enemy. Cell (1, 0, 0) puts it at (1, 0.5, 0), half a unit
        // above the cell's centre.
        go.SetActive(false);
        go.SetTag(std::move(tag));
        go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
        TestDemon& demon = go.AddComponent<TestDemon>();
        AuthorFields(go.AddComponent<GridEntity>(), {{"myOrientation", static_cast<int>(face)}});
        go.SetActive(true);
        return demon;
    }

    // The animator is given this object's address, so it has to be a fixture member and not a
    // local of SetUp.
    engine::AnimatorController controller;
    engine::Animator* animator = nullptr;
    PlayerAnimationController* animation = nullptr;
    int enemies = 0;
};

// Bounds the length of the whole difference vector, not each component by itself.
void ExpectClose(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f)
        << fmt::format("({}, {}, {}) instead of ({}, {}, {})", actual.x, actual.y, actual.z, expected.x, expected.y,
                       expected.z);
}

// The armature's offset is the opposite of the step, so the body starts where it came from: a
// ClimbDown starts one unit up at (0, 1, 0), a ClimbRight one unit to the left at (-1, 0, 0). Both
// wall faces are tried with all four directions, because the same direction means a different
// climb on each: East is down on EastOfTile but right on SouthOfTile.
TEST_F(AnimationTest, WallStepsOffsetTheBodyBackAndFireTheirTrigger) {
    struct Case {
        O face;
        D direction;
        glm::vec3 armature;
        const char* trigger;
    };
    const Case cases[] = {
        {O::EastOfTile, D::East, {0, 1, 0}, "ClimbDown"},   {O::EastOfTile, D::North, {-1, 0, 0}, "ClimbRight"},
        {O::EastOfTile, D::West, {0, -1, 0}, "ClimbUp"},    {O::EastOfTile, D::South, {1, 0, 0}, "ClimbLeft"},
        {O::SouthOfTile, D::East, {-1, 0, 0}, "ClimbRight"}, {O::SouthOfTile, D::North, {0, -1, 0}, "ClimbUp"},
        {O::SouthOfTile, D::West, {1, 0, 0}, "ClimbLeft"},  {O::SouthOfTile, D::South, {0, 1, 0}, "ClimbDown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("face {} direction {}", static_cast<int>(c.face), static_cast<int>(c.direction)));
        ResetTriggers();
        Board::Current().BeginPlay();   // the gate open again
        // A skewed start, so the identity check below passes only if OnTranslate resets the
        // rotation.
        animation->Armature()->transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
        animation->OnTranslate({c.face, c.direction, grid});
        ExpectClose(ArmaturePosition(), c.armature);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(ArmatureRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
        EXPECT_EQ(FiredTriggers(), std::vector<std::string>{c.trigger});
        EXPECT_FALSE(input->IsReadyForInput());
    }
}

// Mounting and dismounting change only the rotation and leave the armature's position alone.
// Climbing over an edge also moves it: up starts one unit lower and one behind, down one unit
// higher and one ahead.
TEST_F(AnimationTest, ClimbsMountsAndDismounts) {
    struct Case {
        void (PlayerAnimationController::*callback)(IMovable::MovingContext);
        std::optional<glm::vec3> armature;   // unchanged when empty
        float turn;                          // about the vertical axis, radians
        const char* trigger;
    };
    // Matches none of the expected offsets, so a callback that wrongly moved the armature, or
    // failed to move it, would show.
    const glm::vec3 before(0.25f, 0.5f, 0.75f);
    const Case cases[] = {
        {&PlayerAnimationController::OnMounting, std::nullopt, 0, "StartClimbingUp"},
        {&PlayerAnimationController::OnDismounting, std::nullopt, glm::pi<float>(), "StopClimbingDown"},
        {&PlayerAnimationController::OnClimbUp, glm::vec3(0, -1, -1), 0, "StopClimbingUp"},
        {&PlayerAnimationController::OnClimbDown, glm::vec3(0, 1, 1), 0, "StartClimbingDown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        ResetTriggers();
        Board::Current().BeginPlay();   // the gate open again
        animation->Armature()->transform().SetLocalPosition(before);
        (animation->*c.callback)({O::OnTile, D::West, grid});
        ExpectClose(ArmaturePosition(), c.armature.value_or(before));
        // The dismount leaves half a turn behind and the next case expects none, so the rotation
        // has to be set outright and not added to the old one.
        EXPECT_NEAR(std::abs(glm::dot(ArmatureRotation(), glm::angleAxis(c.turn, glm::vec3(0, 1, 0)))), 1.0f, 1e-6f);
        EXPECT_EQ(FiredTriggers(), std::vector<std::string>{c.trigger});
        EXPECT_FALSE(input->IsReadyForInput());
    }
}

// Each call pairs one bad value with one good one, so the face and the direction are each shown to
// be checked.
TEST_F(AnimationTest, AnOrientationOrDirectionOutOfRangeIsRefused) {
    EXPECT_THROW(animation->OnTranslate({static_cast<O>(3), D::East, grid}), engine::ArgumentOutOfRange);
    EXPECT_THROW(animation->OnTranslate({O::EastOfTile, static_cast<D>(4), grid}), engine::ArgumentOutOfRange);
}

// Goes through the grid's own walk instead of calling OnTranslate. The offset is in the armature's
// local space, where one tile behind is (0, 0, -1).
TEST_F(AnimationTest, AWalkOnTopIsAStepFromOneTileBehind) {
    ASSERT_TRUE(grid->WalkInDirection(D::East));
    ExpectClose(ArmaturePosition(), {0, 0, -1});
    EXPECT_EQ(FiredTriggers(), std::vector<std::string>{"Move"});
    auto effects = PlayingEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].tag, AudioTag::FootSteps);
    EXPECT_LE(effects[0].volume, 0.5f);
    EXPECT_FALSE(input->IsReadyForInput());
}

TEST_F(AnimationTest, WalkingOntoALivingEnemyOnTheSameFaceKillsItAtOnce) {
    TurnRecorder& recorder = AddRecorder();
    TestDemon& first = AddEnemy({1, 0, 0}, O::OnTile);
    TestDemon& second = AddEnemy({1, 0, 0}, O::OnTile);
    // Nothing is stepped or settled between the walk and the checks, so they see only what happens
    // inside WalkInDirection itself.
    ASSERT_TRUE(grid->WalkInDirection(D::East));
    EXPECT_FALSE(first.alive) << "killed inside the step, before any turn is announced";
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(second.alive) << "only the first in list order";
    EXPECT_EQ(FiredTriggers(), std::vector<std::string>{"Attack"});
    auto effects = PlayingEffects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].tag, AudioTag::LanternHit);
    // The volume is checked as a range, from 0.8 * 0.7 = 0.56 up to 0.7.
    EXPECT_GE(effects[0].volume, 0.8f * 0.7f);
    EXPECT_LE(effects[0].volume, 0.7f);
}

// Each of the three enemies fails exactly one condition: the first is on another face, the second
// lacks the Enemy tag, the third is already dead. The step then plays as a plain walk.
TEST_F(AnimationTest, EnemiesThatCannotBeAttackedAreWalkedPast) {
    TestDemon& onWall = AddEnemy({1, 0, 0}, O::EastOfTile);
    TestDemon& untagged = AddEnemy({1, 0, 0}, O::OnTile, "Untagged");
    TestDemon& dead = AddEnemy({1, 0, 0}, O::OnTile);
    // Set by hand and not through a kill, so the death count starts at zero and would rise if the
    // walk killed it again.
    dead.alive = false;
    ASSERT_TRUE(grid->WalkInDirection(D::East));
    EXPECT_TRUE(onWall.alive);
    EXPECT_TRUE(untagged.alive);
    EXPECT_EQ(dead.deaths, 0);
    EXPECT_EQ(FiredTriggers(), std::vector<std::string>{"Move"});
}

TEST_F(AnimationTest, DeathAndFallOnlyPlayTheKillHoldsInputForGood) {
    animation->OnDeath();
    EXPECT_TRUE(input->IsReadyForInput()) << "the presentation leaves the gate alone";
    EXPECT_TRUE(Fired(Trigger::Death));
    // The offset a walk leaves behind; the fall has to bring the armature back to the origin.
    animation->Armature()->transform().SetLocalPosition({0, 0, -1});
    animation->OnFall();
    EXPECT_TRUE(input->IsReadyForInput());
    ExpectClose(ArmaturePosition(), {0, 0, 0});
    EXPECT_TRUE(Fired(Trigger::Fall));

    // Only the player's kill closes the gate; the two presentation calls above left it open.
    player->KillPlayer(true);
    EXPECT_EQ(Board::Current().Gate().Describe(), "death");
    Board::Current().EndTurn(nullptr);   // an "All Turns Ended" does not bring him back
    EXPECT_FALSE(input->IsReadyForInput());
}

// The hero's yaw of 90 is 90 degrees from a lever at yaw 0 and 180 degrees from one at 270. An
// unturned lever gives LeverOff in the first case and LeverOn in the second, and a turned lever
// swaps the two.
TEST_F(AnimationTest, TheHeroTurnsToALeverAndPullsItTheWayItPoints) {
    struct Case {
        float leverYaw;
        bool leverTurned;
        const char* trigger;
    };
    // The hero ends up facing East (yaw 90); the angle to the lever's rotation decides.
    for (Case c : {Case{0, false, "LeverOff"}, Case{0, true, "LeverOn"}, Case{270, false, "LeverOn"},
                   Case{270, true, "LeverOff"}}) {
        SCOPED_TRACE(fmt::format("lever at {} turned {}", c.leverYaw, c.leverTurned));
        ResetTriggers();
        engine::GameObject& lever = engine().CreateObject("lever");
        // The straight line from the origin to this point has a yaw of about 76 degrees, so the
        // expected 90 shows that the hero snaps to a grid direction and ignores the height.
        lever.transform().SetPosition({1.2f, 0.8f, 0.3f});   // off the grid lines and higher up
        lever.transform().SetEulerAngles({0, c.leverYaw, 0});
        animation->Armature()->transform().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
        player->TurnLever(c.leverTurned, &lever);
        ExpectClose(hero->transform().eulerAngles(), {0, 90, 0});
        EXPECT_NEAR(std::abs(glm::dot(ArmatureRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
        EXPECT_EQ(FiredTriggers(), std::vector<std::string>{c.trigger});
        // Removed so that the next case starts without an old lever in the world.
        engine::Destroy(&lever);
    }
}

TEST_F(AnimationTest, AShotFacesTheTargetLevelAndHandsItToTheBow) {
    engine::GameObject& bowObject = engine().CreateObject("Bow", &hero->transform());
    // Inactive at first, so the activeSelf check after the shot shows that shooting brings the bow
    // out.
    bowObject.SetActive(false);
    auto& bow = bowObject.AddComponent<BowOfArtemisController>();
    AuthorFields(*player, {{"m_PlayerBow", "bow"}}, &bow);
    engine::GameObject& demon = engine().CreateObject("demon");
    demon.transform().SetPosition({-3, 2.5f, 3});   // north-west of the hero and higher up
    auto& target = demon.AddComponent<BowTarget>();
    inventory->CollectArrow();

    player->ShootEnemy(&target);
    EXPECT_EQ(inventory->GetNumberOfArrows(), 0);
    EXPECT_TRUE(Board::Current().Gate().IsHeld(InputHold::Shot));
    EXPECT_TRUE(animator->IsTriggerSet(PlayerController::ShootTrigger));
    EXPECT_EQ(CountPlaying(AudioTag::BowShoot), 1);
    // Read from the model that carries the animator. The target lies at x = -3, z = 3, which is a
    // yaw of -45, or 315 degrees.
    const glm::vec3 euler = animator->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f) << "no leaning up toward a higher target";
    EXPECT_NEAR(euler.y, 315.0f, 1e-3f);
    EXPECT_TRUE(bowObject.activeSelf());
    EXPECT_EQ(bow.m_CurrentTarget.get(), &target);

    engine().StepSeconds(1.4f);
    EXPECT_FALSE(Board::Current().Gate().IsHeld(InputHold::Shot));
}

// Calls the listener's callbacks by hand with made-up state times, so no animation has to play up
// to the moment under test.
class ListenerTest : public AnimationTest {
protected:
    engine::AnimatorStateInfo At(float normalizedTime) {
        engine::AnimatorStateInfo info;
        info.normalizedTime = normalizedTime;
        return info;
    }
    PlayerMoveAnimationListener listener;
};

TEST_F(ListenerTest, AWaitingSwipeHurriesTheStepFrom70Percent) {
    Board::Current().Gate().Hold(InputHold::Turn, nullptr);   // a turn under way
    // With the gate held, the swipe waits in the buffer instead of starting a step, which is the
    // condition the listener looks for.
    Drag({60, -60});
    ASSERT_TRUE(input->HasBufferedInputs());
    listener.OnStateUpdate(*animator, At(0.69f), 0);
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
    // The threshold is inclusive: 0.69 leaves the speed at 1 and exactly 0.7 raises it to 5.
    listener.OnStateUpdate(*animator, At(0.7f), 0);
    EXPECT_FLOAT_EQ(animator->speed(), 5.0f);
}

TEST_F(ListenerTest, WithNothingWaitingTheStepKeepsItsPace) {
    // Well past the 0.7 threshold, so only the empty input buffer keeps the speed at 1.
    listener.OnStateUpdate(*animator, At(1.5f), 0);   // loops count
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
}

TEST_F(ListenerTest, LeavingTheStateRestoresSpeedAndAnnouncesTheMoveOnce) {
    TurnRecorder& recorder = AddRecorder();
    // The hurried speed, as if a swipe had been waiting; leaving the state must not carry it into
    // the next one.
    animator->SetSpeed(5.0f);
    listener.OnStateExit(*animator, At(1.0f), 0);
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
    Settle();
    // The full list is compared, so a second announcement of the move would fail the test too.
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero East", "End Hero"}));
}

}  // namespace
