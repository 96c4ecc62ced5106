// The input manager: touches become buffered input events, swipes walk the hero, taps are cast
// into the scene, the time scale hurries a waiting touch, and blocks drop touches.
#include "game/input/InputManager.h"

#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/bow/BowTarget.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/level/IInteractable.h"
#include "game/levers/Lever_Manager.h"
#include "game/player/PlayerController.h"
#include "game/input/PointerHandler.h"
#include "game/player/PlayerInventory.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using D = InputDirections;

// Notes its name in a shared journal when tapped; a pickup takes itself away.
class Sign : public engine::Component, public IInteractable {
public:
    std::vector<std::string>* journal = nullptr;
    engine::GameObject* removes = nullptr;
    void Interact() override {
        journal->push_back(name());
        if (removes) engine::Destroy(removes);
    }
};

class InputManagerTest : public HeroWorld {
protected:
    void SetUp() override {
        AddRow({-3, 0, 0}, {3, 0, 0});
        AddRow({0, 0, -3}, {0, 0, 3});
        AddHero({0, 0, 0});
        AddCameraAbove({0, 0, 0});
        Step();   // the input manager subscribes before its first frame
    }

    glm::ivec3 HeroCell() const { return glm::ivec3(glm::round(grid->CurrentTile()->transform().position())); }

    // A box on a tappable layer where the ray through the screen point is at the distance.
    engine::GameObject& AddTappable(std::string name, glm::vec2 screenPoint, float distance, int layer) {
        engine::Ray ray = engine::Camera::main()->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
        engine::GameObject& go = engine().CreateObject(std::move(name));
        go.SetLayer(layer);
        go.transform().SetPosition(ray.GetPoint(distance));
        go.AddComponent<engine::BoxCollider>().SetSize(glm::vec3(0.2f));
        return go;
    }
};

TEST_F(InputManagerTest, ADiagonalSwipeWalksTheHeroAndIsRemembered) {
    Drag({60, -60});
    EXPECT_EQ(HeroCell(), glm::ivec3(1, 0, 0));
    EXPECT_EQ(input->GetLatestInputDirection(), D::East);
    for (int i = 0; i < 4; ++i) Drag({-60, 60});
    EXPECT_EQ(HeroCell(), glm::ivec3(-3, 0, 0));
    EXPECT_EQ(input->GetLatestInputDirection(), D::West);
    Drag({60, 60});   // North of the row's end: nothing to walk or climb onto
    EXPECT_EQ(HeroCell(), glm::ivec3(-3, 0, 0));
    EXPECT_EQ(input->GetLatestInputDirection(), D::West) << "a refused swipe is not recorded";
}

TEST_F(InputManagerTest, AStraightSwipeOnTopMovesNothingAndIsNoTap) {
    std::vector<std::string> journal;
    AddTappable("sign", ScreenCentre(), 5.0f, engine::Layers::Interactables).AddComponent<Sign>().journal = &journal;
    Drag({50, 0});
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0));
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputManagerTest, A49PixelDragIsATapWhereTheFingerWentDown) {
    std::vector<std::string> journal;
    const glm::vec2 press = ScreenCentre() + glm::vec2(-200, 100);
    AddTappable("at press", press, 5.0f, engine::Layers::Interactables).AddComponent<Sign>().journal = &journal;
    AddTappable("at release", press + glm::vec2(49, 0), 5.0f, engine::Layers::Interactables)
        .AddComponent<Sign>()
        .journal = &journal;
    Drag(press, {49, 0});
    EXPECT_EQ(journal, std::vector<std::string>{"at press"});
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0));
}

TEST_F(InputManagerTest, TapsSeeOnlyInteractablesAndEnemies) {
    std::vector<std::string> journal;
    for (auto [name, layer] : {std::pair{"default", engine::Layers::Default}, std::pair{"enemy", engine::Layers::Enemies},
                               std::pair{"interactable", engine::Layers::Interactables}})
        AddTappable(name, ScreenCentre(), 3.0f + static_cast<float>(journal.size()), layer)
            .AddComponent<Sign>()
            .journal = &journal;
    Drag({0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"enemy", "interactable"}));
}

TEST_F(InputManagerTest, ATapStopsAtWhatAnEarlierHitRemoved) {
    std::vector<std::string> journal;
    auto& front = AddTappable("front", ScreenCentre(), 3.0f, engine::Layers::Interactables).AddComponent<Sign>();
    auto& back = AddTappable("back", ScreenCentre(), 4.0f, engine::Layers::Interactables);
    back.AddComponent<Sign>().journal = &journal;
    front.journal = &journal;
    front.removes = &back;
    Drag({0, 0});
    EXPECT_EQ(journal, std::vector<std::string>{"front"});
}

TEST_F(InputManagerTest, APointerHandlerLogsPressesAndReleases) {
    auto& handler = engine().CreateObject("Button").AddComponent<PointerHandler>();
    handler.OnPointerDown("pointer 0");
    handler.OnPointerUp("pointer 0");
    EXPECT_EQ(log.Count("OnPointerDown: pointer 0, Object: Button"), 1);
    EXPECT_EQ(log.Count("OnPointerUp: pointer 0, Object: Button"), 1);
}

TEST_F(InputManagerTest, ALeverThatAcceptsEndsTheTapBeforeATargetBehindIt) {
    std::vector<std::string> journal;
    // Over a cell without a tile, so the lever has no tile of its own to be pulled on by hand.
    const glm::vec2 at = ScreenCentre() + glm::vec2(250, 250);
    AddTappable("sign", at, 3.0f, engine::Layers::Interactables).AddComponent<Sign>().journal = &journal;
    auto& lever = AddTappable("lever", at, 4.0f, engine::Layers::Interactables).AddComponent<Lever_Manager>();
    engine::GameObject& demon = AddTappable("demon", at, 5.0f, engine::Layers::Enemies);
    demon.AddComponent<TestDemon>();
    auto& target = demon.AddComponent<BowTarget>();
    Step();   // lever and target find the hero before their first frame
    ASSERT_EQ(lever.HostTile(), nullptr);
    player->SetCompanionChargesLeft(2);
    inventory->CollectArrow();
    lever.canSendDevilCompanionTo = true;
    target.SetCanShoot(true);

    Drag(at, {0, 0});
    EXPECT_EQ(journal, std::vector<std::string>{"sign"});
    EXPECT_EQ(player->CompanionChargesLeft(), 1) << "the lever sent the fiend";
    EXPECT_EQ(inventory->GetNumberOfArrows(), 1) << "no shot at the target behind the lever";

    // An unmarked lever declines, and the tap goes on to the marked target behind it.
    lever.canSendDevilCompanionTo = false;
    Drag(at, {0, 0});
    EXPECT_EQ(player->CompanionChargesLeft(), 1);
    EXPECT_EQ(inventory->GetNumberOfArrows(), 0);
    EXPECT_EQ(input->InputBlockingCount(), 1) << "the shot blocks input";
}

TEST_F(InputManagerTest, WhileBusyTheFirstSwipeWaitsAndTheSecondIsDropped) {
    input->ToggleInput(false);
    Drag({60, 60});     // North: buffered
    Drag({60, -60});    // East: dropped
    EXPECT_TRUE(input->HasBufferedInputs());
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0));

    input->ToggleInput(true);
    Step(3);            // the next fixed step interprets it
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 1));
    EXPECT_FALSE(input->HasBufferedInputs());
    Step(10);
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 1)) << "the dropped swipe never comes back";
    EXPECT_EQ(grid->GetForwardDirection(), InputDirections::North) << "the waiting one, not the dropped East";
}

TEST_F(InputManagerTest, TimeRunsFasterWhileATouchWaitsAndReturnsToOne) {
    input->ToggleInput(false);
    Drag({60, 60});
    ASSERT_TRUE(input->HasBufferedInputs());
    const float start = engine::Time::realtimeSinceStartup();
    float last = engine::Time::timeScale();
    while (engine::Time::realtimeSinceStartup() - start < 0.5f) {
        Step();
        EXPECT_GE(engine::Time::timeScale(), last);
        last = engine::Time::timeScale();
    }
    // One rate (1 per real second) for half a second, give or take a frame.
    EXPECT_NEAR(engine::Time::timeScale(), 1.5f, 0.05f);
    Step(120);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f) << "never above double speed";

    // The end of a move with the touch still waiting keeps the speed...
    input->OnFinishedMove();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    Settle();
    // ...and the first fixed step after the touch was used brings it back.
    input->ToggleInput(true);
    Step(3);
    EXPECT_FALSE(input->HasBufferedInputs());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(InputManagerTest, TheEndOfAMoveWithNothingWaitingRestoresNormalTime) {
    engine::Time::SetTimeScale(1.7f);
    input->OnFinishedMove();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    Settle();
}

TEST_F(InputManagerTest, ABlockDiscardsTheWaitingTouchAndDropsNewOnes) {
    input->ToggleInput(false);
    Drag({60, 60});
    ASSERT_TRUE(input->HasBufferedInputs());
    input->AddInputBlocker();
    EXPECT_FALSE(input->HasBufferedInputs());

    input->ToggleInput(true);
    Drag({60, 60});
    Step(3);
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0)) << "touches during a block are lost";

    input->RemoveInputBlocker();
    input->RemoveInputBlocker();   // unbalanced: the count goes below zero and still blocks
    EXPECT_EQ(input->InputBlockingCount(), -1);
    Drag({60, 60});
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0));

    input->AddInputBlocker();
    Drag({60, 60});
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 1));
}

TEST_F(InputManagerTest, AWaitingTapThatStartsAShotLeavesNothingToRemove) {
    auto& demon = AddTappable("demon", ScreenCentre(), 5.0f, engine::Layers::Enemies);
    demon.AddComponent<TestDemon>();
    auto& target = demon.AddComponent<BowTarget>();
    Step();
    inventory->CollectArrow();
    inventory->CollectArrow();
    target.SetCanShoot(true);

    input->ToggleInput(false);
    Drag({0, 0});
    ASSERT_TRUE(input->HasBufferedInputs());
    input->ToggleInput(true);
    Step(3);
    EXPECT_EQ(inventory->GetNumberOfArrows(), 1);
    EXPECT_EQ(input->InputBlockingCount(), 1);
    EXPECT_FALSE(input->HasBufferedInputs());
    EXPECT_EQ(CountPlaying(AudioTag::BowShoot), 1);

    // The shot's block lasts 1.3 s of game time.
    engine().StepSeconds(1.2f);
    EXPECT_EQ(input->InputBlockingCount(), 1);
    engine().StepSeconds(0.2f);
    EXPECT_EQ(input->InputBlockingCount(), 0);
}

TEST_F(InputManagerTest, AFinishedMoveAnnouncesTheTurnInOrder) {
    TurnRecorder& recorder = AddRecorder();
    Drag({-60, 60});
    input->OnFinishedMove();
    Settle();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero West", "End Hero"}));
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_TRUE(input->IsReadyForInput());
}

TEST_F(InputManagerTest, DisablingWithAFingerDownIsNoRelease) {
    // Disabling the actions cancels the press while the finger still rests on the screen, and
    // the position then reads as the screen origin: taken for a release, that would be a long
    // swipe nobody made (walked at once when ready, buffered when busy).
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready" : "busy");
        input->ToggleInput(ready);
        auto& touch = engine().GetService<engine::Touchscreen>();
        touch.FingerDown(0, ScreenCentre());
        Step();
        input->SetEnabled(false);
        EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 0));
        EXPECT_FALSE(input->HasBufferedInputs());
        touch.FingerUp(0, ScreenCentre());
        input->SetEnabled(true);
        Step();
    }
    input->ToggleInput(true);
    Drag({60, 60});
    EXPECT_EQ(HeroCell(), glm::ivec3(0, 0, 1)) << "a release after re-enabling still walks";
}

}  // namespace
