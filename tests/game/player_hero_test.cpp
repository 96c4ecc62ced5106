// The hero template, and the hero walking the sandbox level: swipes through the touch screen,
// his step animations, and the turn that follows every move.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Find.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/ShadowCaster.h"
#include "engine/time/Time.h"
#include "game/grid/GridEntity.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerDeathScript.h"
#include "game/player/PlayerInventory.h"
#include "game/player/PlayerMoveAnimationListener.h"
#include "game/player/TurnController.h"
#include "support/HeroWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using engine::Json;

constexpr const char* kHeroTemplate = "templates/hero.json";
// These names are written out by hand and not taken from the controller, so a step trigger missing
// from the list would go without the check below that it leads to one listening state.
constexpr const char* kStepTriggers[] = {"StartClimbingUp", "StartClimbingDown", "StopClimbingUp", "StopClimbingDown",
                                         "Move", "Attack", "ClimbUp", "ClimbDown", "ClimbLeft", "ClimbRight"};

class HeroTemplateTest : public HeroWorld {};

TEST_F(HeroTemplateTest, CarriesEverythingTheHeroNeeds) {
    // The one tile this test adds, so the CurrentTile comparison further down has a single right
    // answer.
    AddTile({0, 0, 0});
    engine::GameObject* copy = engine::Instantiate(kHeroTemplate, glm::vec3(0, 0.5f, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->CompareTag("Player"));
    EXPECT_EQ(copy->layer(), engine::LayerMask::NameToLayer("Player"));
    // Plain expectations and no assertions, so one absent component does not hide the state of the
    // others.
    for (bool found : {copy->GetComponent<GridEntity>() != nullptr, copy->GetComponent<InputManager>() != nullptr,
                       copy->GetComponent<TurnController>() != nullptr, copy->GetComponent<PlayerController>() != nullptr,
                       copy->GetComponent<PlayerInventory>() != nullptr,
                       copy->GetComponent<PlayerDeathScript>() != nullptr})
        EXPECT_TRUE(found);
    auto* shape = copy->GetComponent<engine::Collider>();
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->isTrigger());

    auto* animation = copy->GetComponentInChildren<PlayerAnimationController>();
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->GetComponent<engine::Animator>(), nullptr) << "beside its state machine";
    ASSERT_NE(animation->Armature(), nullptr);
    EXPECT_TRUE(animation->Armature()->transform().IsChildOf(animation->transform()));
    EXPECT_EQ(copy->GetComponent<GridEntity>()->CurrentTile(), engine::FindObjectOfType<Tile>());
    // A template can load and still complain on the way, so the log is checked along with the
    // objects.
    EXPECT_EQ(log.CountType(engine::LogType::Error), 0);
    EXPECT_EQ(log.CountType(engine::LogType::Warning), 0);
}

// The template's lantern is the one the controller shows, and the state machine hears of it.
TEST_F(HeroTemplateTest, TheLanternShowsAndTheAnimatorKnowsWhenHeHoldsIt) {
    AddTile({0, 0, 0});
    engine::GameObject* copy = engine::Instantiate(kHeroTemplate, glm::vec3(0, 0.5f, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    Step();
    auto* controller = copy->GetComponent<PlayerController>();
    auto* animator = copy->GetComponentInChildren<engine::Animator>();
    // A depth-first search where the first match wins. It is a std::function because the lambda
    // has to call itself through the captured name.
    std::function<engine::Transform*(engine::Transform&)> find = [&](engine::Transform& t) -> engine::Transform* {
        if (t.gameObject().name() == "Lantern") return &t;
        for (auto* child : t.children())
            if (auto* found = find(*child)) return found;
        return nullptr;
    };
    engine::Transform* lantern = find(copy->transform());
    ASSERT_NE(lantern, nullptr);
    // On, off and on again, so both directions of the switch are seen. No frame runs between the
    // setter and the checks: getter, lantern object and animator parameter must agree as soon as
    // the call returns.
    for (bool holds : {true, false, true}) {
        controller->SetHasSoulLantern(holds);
        EXPECT_EQ(controller->HasSoulLantern(), holds);
        EXPECT_EQ(lantern->gameObject().activeSelf(), holds);
        EXPECT_EQ(animator->GetBool("HoldingLantern"), holds);
    }
}

TEST_F(HeroTemplateTest, EveryStepTriggerLeavesThroughOneListeningState) {
    auto* controller = engine::Resources::Load<engine::AnimatorController>("animators/hero");
    ASSERT_NE(controller, nullptr);
    auto compiled = controller->Compile();
    std::set<std::string> parameters;
    for (const auto& p : controller->parameters) parameters.insert(p.name);
    // The code sets triggers by these names while the asset declares them, so a rename on either
    // side alone shows up here.
    for (const char* name : PlayerAnimationController::kTriggerNames) EXPECT_TRUE(parameters.count(name)) << name;
    EXPECT_TRUE(parameters.count("Shoot"));
    EXPECT_TRUE(parameters.count("HoldingLantern"));

    const auto& layer = controller->layers.at(0);
    // Gives the end iterator for an unknown name, so a caller has to compare with states.end()
    // before dereferencing the result.
    auto state = [&](const std::string& name) {
        return std::find_if(layer.states.begin(), layer.states.end(), [&](auto& s) { return s.name == name; });
    };
    auto listens = [](const engine::AnimatorState& s) {
        return std::count(s.behaviours.begin(), s.behaviours.end(), "PlayerMoveAnimationListener") > 0;
    };
    for (const char* trigger : kStepTriggers) {
        SCOPED_TRACE(trigger);
        // Takes one entry per matching condition, so a size of 1 means a single any-state
        // transition tests this trigger, and tests it once. Two transitions sharing a trigger
        // would give 2 and leave the destination to their order.
        std::vector<std::string> destinations;
        for (const auto& t : layer.anyStateTransitions)
            for (const auto& c : t.conditions)
                if (c.parameter == trigger) destinations.push_back(t.destinationState);
        ASSERT_EQ(destinations.size(), 1u);
        auto target = state(destinations[0]);
        ASSERT_NE(target, layer.states.end());
        EXPECT_TRUE(listens(*target));
        // Left once, for a state that does not listen: one announcement per step.
        ASSERT_EQ(target->transitions.size(), 1u);
        auto next = state(target->transitions[0].destinationState);
        ASSERT_NE(next, layer.states.end());
        EXPECT_FALSE(listens(*next));
        EXPECT_TRUE(target->transitions[0].hasExitTime);
    }
}

// The sandbox level with the hero template standing on its starting tile.
class SandboxWalkTest : public HeroWorld {
protected:
    void SetUp() override {
        const std::string file = "assets/levels/sandbox.json";
        std::ifstream in(engine::ResolveContentPath(file));
        ASSERT_TRUE(in) << file;
        Json source = Json::parse(in);
        // An object without a tag reads as "" and is skipped. The player's entry is replaced
        // whole, so nothing from its own description mixes with the template; only the starting
        // tile (0, 0, 0) is given anew.
        for (Json& object : source["objects"])
            if (object.value("tag", "") == "Player") object = {{"id", "hero"}, {"template", kHeroTemplate}, {"on", {0, 0, 0}}};
        LevelSource level = ReadLevelSource(source, file);
        // The builder holds level and file by reference, so it has to run before SetUp returns.
        // The tag lookup after the load counts on that as well.
        engine::SceneEntry entry{"Sandbox", file, [&](engine::Scene& scene) { BuildLevel(scene, level, file); }};
        ASSERT_TRUE(engine().LoadScene(entry, 1));
        hero = engine::FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        grid = hero->GetComponent<GridEntity>();
        input = hero->GetComponent<InputManager>();
        turns = hero->GetComponent<TurnController>();
        Step();
    }

    // This is the cell of the tile he belongs to, not of the space he fills: clinging to the south
    // face of the tile at (2, 1, 1) he still reports (2, 1, 1). Rounding absorbs float error in
    // the tile's position. He must be on a tile, since the pointer is followed unchecked.
    glm::ivec3 HeroCell() const { return glm::ivec3(glm::round(grid->CurrentTile()->transform().position())); }
    // Runs until no turn is open and input is ready again.
    bool RunUntilSettled(int maxFrames = 600) {
        // Both conditions are needed. While a step is still animating its turn may not have opened
        // yet, so the turn check alone could pass too early. The result is false when maxFrames
        // run out first.
        return engine().RunUntil([&] { return !turns->HasOpenTurns() && input->IsReadyForInput(); }, maxFrames);
    }
};

TEST_F(SandboxWalkTest, TheHeroWalksUpTheWallAndBackWithATurnAfterEveryMove) {
    struct Move {
        // On top of a tile the directions are diagonal drags, (60, 60) for North and (-60, -60)
        // for South. On the wall's face they are vertical ones, (0, 60) and (0, -60).
        glm::vec2 swipe;
        D direction;
        // Where he belongs after the move. Mounting the wall goes from (2, 0, 0) to (2, 1, 1);
        // climbing onto its top keeps that tile and changes only the face, which is why both are
        // compared.
        glm::ivec3 tile;
        O face;
    };
    const Move moves[] = {
        {{60, -60}, D::East, {1, 0, 0}, O::OnTile},
        {{60, -60}, D::East, {2, 0, 0}, O::OnTile},
        {{60, 60}, D::North, {2, 1, 1}, O::SouthOfTile},   // mounts the wall ahead
        {{0, 60}, D::North, {2, 1, 1}, O::OnTile},         // climbs onto its top
        {{-60, -60}, D::South, {2, 1, 1}, O::SouthOfTile}, // back over the edge
        {{0, -60}, D::South, {2, 0, 0}, O::OnTile},        // and down onto the floor
        {{-60, 60}, D::West, {1, 0, 0}, O::OnTile},
        {{-60, 60}, D::West, {0, 0, 0}, O::OnTile},
    };
    TurnRecorder& recorder = AddRecorder();
    int move = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(fmt::format("move {}", ++move));
        recorder.lines.clear();
        // The recorder is emptied for each move but the log runs on, so the count is compared with
        // its value before the swipe.
        const int endedBefore = log.Count("All Turns Ended");
        Drag(m.swipe);
        EXPECT_FALSE(input->IsReadyForInput()) << "the step animation holds input";
        ASSERT_TRUE(RunUntilSettled());
        EXPECT_EQ(HeroCell(), m.tile);
        EXPECT_EQ(grid->CurrentOrientation(), m.face);
        EXPECT_EQ(input->GetLatestInputDirection(), m.direction);
        // The enum's value is the index into its name table, so the table has to keep the order of
        // the values. Building the string from a bare pointer also needs each name to end in a
        // zero.
        const std::string direction = engine::EnumNames<D>::values[static_cast<int>(m.direction)].second.data();
        // The whole list is compared, so an extra event, a second turn or a changed order fails as
        // surely as a missing line.
        EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero " + direction,
                                                           "End Hero"}));
        EXPECT_EQ(log.Count("All Turns Ended"), endedBefore + 1);
        auto* animation = hero->GetComponentInChildren<PlayerAnimationController>();
        EXPECT_LT(glm::length(animation->Armature()->transform().localPosition()), 1e-4f) << "the body is back at rest";
    }
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(log.CountType(engine::LogType::Error), 0);
}

TEST_F(SandboxWalkTest, ASwipeMadeDuringAStepIsPlayedAfterItsTurn) {
    TurnRecorder& recorder = AddRecorder();
    Drag({60, -60});
    Drag({60, -60});   // while the first step plays: waits, and hurries the first
    // Shows that the second swipe was kept and neither dropped nor played at once; without this
    // the waits below would prove little.
    ASSERT_TRUE(input->HasBufferedInputs());
    ASSERT_TRUE(RunUntilSettled());
    // Between the two steps there can be a moment when no turn is open and input is ready while
    // the swipe still waits. The next settling wait could end right there, so the buffer has to
    // empty first.
    ASSERT_TRUE(engine().RunUntil([&] { return !input->HasBufferedInputs(); }, 10));
    ASSERT_TRUE(RunUntilSettled());
    // Two steps East from (0, 0, 0); a lost second swipe would leave him at (1, 0, 0).
    EXPECT_EQ(HeroCell(), glm::ivec3(2, 0, 0));
    EXPECT_EQ(log.Count("All Turns Ended"), 2);
    EXPECT_EQ(std::count(recorder.lines.begin(), recorder.lines.end(), "Moved Hero East"), 2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SandboxWalkTest, ARefusedSwipeAnnouncesNoTurn) {
    TurnRecorder& recorder = AddRecorder();
    Drag({-60, 60});   // West of the starting tile there is nothing to walk or climb onto
    // A fixed number of frames, because RunUntilSettled could return at once when nothing has
    // started and would miss a turn announced late.
    Step(30);
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0));
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(input->IsReadyForInput());
}

}  // namespace

namespace {

// On a side face the rules stand the hero in the cell beside the tile, half a tile out; he is
// drawn at the face, gripping it, with no shadow under feet that hang over nothing. No step
// makes his body jump, not even the one that turns him round off the wall.
TEST_F(SandboxWalkTest, OnAWallHeIsDrawnAgainstTheFaceGrippingIt) {
    auto* animation = hero->GetComponentInChildren<PlayerAnimationController>();
    engine::Transform* armsTransform = animation->Armature()->transform().Find("Climbing arms");
    ASSERT_NE(armsTransform, nullptr);
    engine::GameObject* arms = &armsTransform->gameObject();
    auto* shadow = animation->Armature()->GetComponent<engine::ShadowCaster>();
    ASSERT_NE(shadow, nullptr);
    engine::Transform& model = animation->transform();

    struct Move {
        D direction;
        O face;
        // Left at zero in the rows that end on top, where it is not read.
        glm::vec3 towardFace;   // world direction from the hero to the face he is on
    };
    const Move moves[] = {
        {D::East, O::OnTile, {}},
        {D::East, O::OnTile, {}},
        {D::North, O::SouthOfTile, {0, 0, 1}},   // mounts the wall ahead
        {D::North, O::OnTile, {}},               // climbs onto its top
        {D::South, O::SouthOfTile, {0, 0, 1}},   // back over the edge
        {D::South, O::OnTile, {}},               // off the wall, turning round
    };
    int move = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(fmt::format("move {}", ++move));
        // Taken in world space and compared right after the walk begins, before another frame
        // runs. However the walk moves the hero's own transform, the body must still be drawn
        // where it was and be carried over by the animation.
        const glm::vec3 before = animation->Armature()->transform().position();
        // Walks through the grid directly, without a swipe, so only the drawing is under test
        // here.
        ASSERT_TRUE(grid->WalkInDirection(m.direction));
        EXPECT_LT(glm::distance(animation->Armature()->transform().position(), before), 1e-4f) << "no jump";
        ASSERT_TRUE(RunUntilSettled());
        // Extra frames let the drawn pose come to rest before its offset is measured, as the end
        // of the turn does not itself promise that.
        Step(30);
        ASSERT_EQ(grid->CurrentOrientation(), m.face);
        const bool onWall = m.face != O::OnTile;
        // The hero's transform is where the rules put him and the model is where he is seen, so
        // their difference is the shift toward the wall.
        const glm::vec3 offset = model.position() - hero->transform().position();
        if (onWall) {
            EXPECT_GT(glm::dot(offset, m.towardFace), 0.2f) << "up against the face, not half a tile out";
            // Takes away the part along towardFace and expects nothing to be left. With (0, 0, 1),
            // an offset of (0, 0, 0.3) passes, while (0.1, 0, 0.3) leaves 0.1 sideways and fails.
            EXPECT_LT(glm::length(offset - glm::dot(offset, m.towardFace) * m.towardFace), 1e-4f);
        } else {
            EXPECT_LT(glm::length(offset), 1e-4f) << "on top he stands where the rules put him";
        }
        EXPECT_EQ(arms->activeSelf(), onWall);
        EXPECT_EQ(shadow->enabled(), !onWall);
    }
}

}  // namespace
