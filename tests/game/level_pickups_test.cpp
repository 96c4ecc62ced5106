// Checkpoints, arrow and lantern pickups, the tappable sign and the tutorial trigger.
#include "game/level/Checkpoint.h"

#include "engine/core/Find.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/level/ArrowPickup.h"
#include "game/level/LanternPickup.h"
#include "game/level/PickUp.h"
#include "game/level/TutorialTrigger.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInventory.h"
#include "support/HeroWorld.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

namespace {

using namespace Quenvale::Events;
using D = InputDirections;

// Walks a hero along a row of four tiles into trigger volumes and checks what each leaves behind:
// events, sounds, log lines, an inventory change or a removed object. Volume builds a trigger with
// its authored fields, a Step lets the scene start, and Enter and Leave then move the hero one
// tile at a time. Events are gathered by EventLog components, which are added before the moves
// they have to hear. The sign works differently: it is tapped through Interact, and the hero's
// tile decides whether it answers.
class PickupTest : public HeroWorld {
protected:
    void SetUp() override {
        AddRow({0, 0, 0}, {3, 0, 0});
        AddHero({0, 0, 0}, EntityOrientation::OnTile, [](engine::GameObject& go) { AddBody(go); });
    }
    // In and out again, a fixed step each way for the volumes to see it.
    void Enter(D there) {
        // A failed ASSERT returns from this helper only, so the calling test runs on and its later
        // checks may fail as a consequence.
        ASSERT_TRUE(grid->WalkInDirection(there));
        Step(2);
    }
    void Leave(D back) {
        ASSERT_TRUE(grid->WalkInDirection(back));
        Step(2);
    }
    template <class C>
    C& Volume(glm::ivec3 cell, const engine::Json& fields = engine::Json::object()) {
        engine::GameObject& go = AddTriggerBox(engine(), "Volume", cell);
        // The object is off while the component is added and its fields are set, so it becomes
        // active with its authored values already in place.
        go.SetActive(false);
        C& c = go.AddComponent<C>();
        AuthorFields(c, fields);
        go.SetActive(true);
        return c;
    }
};

TEST_F(PickupTest, ACheckpointEnteredTwiceAnnouncesItselfTwiceSoundsOnceAndShowsItIsReached) {
    engine::Material reached;
    Checkpoint& checkpoint = Volume<Checkpoint>({1, 0, 0});
    engine::GameObject& model = engine().CreateObject("Model", &checkpoint.transform());
    auto& stone = model.AddComponent<engine::MeshRenderer>();
    // The model has to be a child of the checkpoint, so these fields are set after Volume has
    // returned, but still before the first Step. Each reference field takes its own call, with the
    // target object as the last argument.
    AuthorFields(checkpoint, {{"m_checkpointIndex", 2}, {"m_respawnCharges", 1}, {"m_respawnArrows", 3}});
    AuthorFields(checkpoint, {{"m_model", "Model"}}, &model);
    AuthorFields(checkpoint, {{"m_triggedMaterial", "reached"}}, &reached);
    auto& events = engine().CreateObject("Log").AddComponent<EventLog<CheckpointEvent>>();
    Step();

    Enter(D::East);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.events[0].CheckpointIndex(), 2);
    EXPECT_EQ(events.events[0].LanternCharges(), 1);
    EXPECT_EQ(events.events[0].Arrows(), 3);
    EXPECT_EQ(events.events[0].Sender().get(), &checkpoint);
    EXPECT_EQ(log.Count("Player reached checkpoint 2!"), 1);
    EXPECT_EQ(CountPlaying(AudioTag::Checkpoint), 1);
    EXPECT_TRUE(checkpoint.triggered());
    // The address is compared: the renderer must share this very material.
    EXPECT_EQ(stone.sharedMaterial(), &reached);

    Leave(D::West);
    engine().StepSeconds(3.0f);   // the first sound is over
    Enter(D::East);
    EXPECT_EQ(events.size(), 2u);
    // Sounds still playing are what is counted, so 0 after the wait means the second entry started
    // none. Without the wait the first sound could still be counted here.
    EXPECT_EQ(CountPlaying(AudioTag::Checkpoint), 0);
}

TEST_F(PickupTest, ACheckpointMarkedBeforeIsSilentButStillAnnouncesItself) {
    Checkpoint& checkpoint = Volume<Checkpoint>({1, 0, 0});
    auto& events = engine().CreateObject("Log").AddComponent<EventLog<CheckpointEvent>>();
    Step();
    checkpoint.SetTriggered(true);   // what the player spawn does for a passed checkpoint
    Enter(D::East);
    // The mark silences the sound but does not hold back the event, just as on a second entry.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(events.events[0].CheckpointIndex(), 1) << "the default index";
    EXPECT_EQ(CountPlaying(AudioTag::Checkpoint), 0);
}

TEST_F(PickupTest, PickupsGiveTheHeroAnArrowOrTheLanternAndAreGone) {
    Volume<ArrowPickup>({1, 0, 0});
    Volume<LanternPickup>({2, 0, 0});
    Step();
    Enter(D::East);
    EXPECT_EQ(inventory->GetNumberOfArrows(), 1);
    EXPECT_EQ(engine::FindObjectOfType<ArrowPickup>(), nullptr);
    Enter(D::East);
    EXPECT_TRUE(player->HasSoulLantern());
    EXPECT_EQ(engine::FindObjectOfType<LanternPickup>(), nullptr);
    // The way back crosses both pickup tiles again, from 2 to 1 to 0, and the arrow count must
    // stay at 1.
    Leave(D::West);
    Leave(D::West);
    EXPECT_EQ(inventory->GetNumberOfArrows(), 1);
}

TEST_F(PickupTest, AHeroWithTwoCollidersCollectsAnArrowOnce) {
    // AddHero has already given the hero one body, so this is his second. Two entries into one
    // pickup must still give 1 arrow, not 2.
    AddBody(player->gameObject());   // both boxes enter the volume in the same step
    Volume<ArrowPickup>({1, 0, 0});
    Step();
    Enter(D::East);
    EXPECT_EQ(inventory->GetNumberOfArrows(), 1);
    EXPECT_EQ(engine::FindObjectOfType<ArrowPickup>(), nullptr);
}

TEST_F(PickupTest, PickupsStayForABodyThatCannotTakeThem) {
    Volume<ArrowPickup>({3, 0, 0});
    Volume<LanternPickup>({3, 0, 0});
    engine::GameObject& decoy = engine().CreateObject("Decoy");
    // The decoy carries the hero's tag but has neither his inventory nor his controller, while the
    // crate has no tag at all.
    decoy.SetTag("Player");
    decoy.transform().SetPosition({3, 0.5f, 0});
    AddBody(decoy);
    engine::GameObject& crate = engine().CreateObject("Crate");
    crate.transform().SetPosition({3, 0.5f, 0});
    AddBody(crate);
    Step(2);
    // Two bodies stand in two pickups, which makes four meetings, and just one of them logs this
    // line.
    EXPECT_EQ(log.Count("Player does not have inventory script"), 1);
    EXPECT_NE(engine::FindObjectOfType<ArrowPickup>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<LanternPickup>(), nullptr);
}

TEST_F(PickupTest, ASignShowsItsMessageWhenTappedWithTheHeroOnItsTileAndNeverElsewhere) {
    // Pairs a sign's authored fields with the time its message is expected to carry. Showing until
    // pressed wins over the duration: the second sign is authored with 2.5 and still sends -1.
    struct Case {
        engine::Json fields;
        float time;
    };
    auto& messages = engine().CreateObject("Log").AddComponent<EventLog<DisplayMessageEvent>>();
    for (const Case& c : {Case{{{"m_message", "Mind the gap"}, {"m_duration", 2.5f}}, 2.5f},
                          Case{{{"m_message", "Mind the gap"}, {"m_duration", 2.5f}, {"m_showUntilPressed", true}}, -1.0f}}) {
        engine::GameObject& go = engine().CreateObject("Sign");
        go.SetActive(false);
        go.transform().SetPosition({1, 0.5f, 0});
        go.AddComponent<GridEntity>();
        PickUp& sign = go.AddComponent<PickUp>();
        AuthorFields(sign, c.fields);
        go.SetActive(true);
        Step();
        // Both rounds share one event log and one text log, so they are emptied here for the
        // counts of 2 below to hold in each round.
        messages.events.clear();
        log.Clear();
        sign.Interact();   // the hero is not on its tile
        Settle();
        EXPECT_TRUE(messages.events.empty());
        Enter(D::East);
        sign.Interact();
        sign.Interact();   // not used up
        Settle();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages.events[0].Message(), "Mind the gap");
        EXPECT_EQ(messages.events[0].Time(), c.time);
        EXPECT_EQ(log.Count("Pick up"), 2);
        // The hero goes back to tile 0 and the sign is removed, so the next round starts from the
        // same position with a single sign on tile 1.
        Leave(D::West);
        engine::Destroy(&go);
        Step();
    }
}

TEST_F(PickupTest, ATutorialShownOnceIsShownOnTheFirstEntryOnlyAndOnlyForTheHero) {
    Volume<TutorialTrigger>({1, 0, 0});
    Volume<TutorialTrigger>({2, 0, 0}, {{"m_showOnce", false}, {"m_showUntilPressed", true}});
    auto& shown = engine().CreateObject("Log").AddComponent<EventLog<ShowTutorialEvent>>();
    engine::GameObject& crate = engine().CreateObject("Crate");
    // The crate stands in the show-once volume before the hero arrives, so this also proves that
    // an untagged body does not use up the one showing.
    crate.transform().SetPosition({1, 0.5f, 0});
    AddBody(crate);
    Step(2);
    EXPECT_EQ(shown.size(), 0u) << "not for an untagged body";
    Enter(D::East);
    Leave(D::West);
    Enter(D::East);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.events[0].Duration(), 5.0f);
    Enter(D::East);
    Leave(D::West);
    Enter(D::East);
    // One showing from the first volume and two from the second make 3. The step back west enters
    // the first volume once more and adds nothing.
    ASSERT_EQ(shown.size(), 3u) << "the second one shows on every entry";
    // Showing until pressed is sent as a duration of -1, where the first trigger, left at its
    // defaults, sent 5.
    EXPECT_EQ(shown.events[2].Duration(), -1.0f);
}

}  // namespace
