// Tile: face permissions, the occupant list and the ending tile's delayed check.
#include "game/grid/Tile.h"

#include "support/EngineFixture.h"
#include "support/HeroWorld.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using engine::Json;

// Sets a tile's authored fields the way a scene file does.
void Author(Tile& tile, const char* fields) { AuthorFields(tile, Json::parse(fields)); }

struct PermissionCase {
    const char* name;
    const char* fields;
    O orientation;
    D direction;
    bool allowed;
    friend void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }
};

class TilePermissions : public EngineTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(TilePermissions, FaceMustBeEnabledAndListTheDirection) {
    const PermissionCase& c = GetParam();
    Tile& tile = engine().CreateObject("tile").AddComponent<Tile>();
    Author(tile, c.fields);
    EXPECT_EQ(tile.IsDirectionValid(c.orientation, c.direction), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, TilePermissions,
    ::testing::Values(
        PermissionCase{"DefaultTop", "{}", O::OnTile, D::East, false},
        PermissionCase{"DefaultEast", "{}", O::EastOfTile, D::West, false},
        PermissionCase{"DefaultSouth", "{}", O::SouthOfTile, D::North, false},
        PermissionCase{"TopListed", R"({"m_topDirections": ["East"]})", O::OnTile, D::East, true},
        PermissionCase{"TopOtherDirection", R"({"m_topDirections": ["East"]})", O::OnTile, D::West, false},
        PermissionCase{"TopDisabled", R"({"m_topEnabled": false, "m_topDirections": ["East"]})", O::OnTile, D::East, false},
        // Each orientation reads its own face only.
        PermissionCase{"TopListNotEast", R"({"m_topDirections": ["East"]})", O::EastOfTile, D::East, false},
        PermissionCase{"EastListed", R"({"m_rightDirections": ["West"]})", O::EastOfTile, D::West, true},
        PermissionCase{"EastDisabled", R"({"m_rightEnabled": false, "m_rightDirections": ["West"]})", O::EastOfTile,
                       D::West, false},
        PermissionCase{"SouthListed", R"({"m_backDirections": ["North"]})", O::SouthOfTile, D::North, true},
        PermissionCase{"SouthDisabled", R"({"m_backEnabled": false, "m_backDirections": ["North"]})", O::SouthOfTile,
                       D::North, false},
        PermissionCase{"OrientationOutOfRange", R"({"m_topDirections": ["East"], "m_rightDirections": ["East"],
                       "m_backDirections": ["East"]})", static_cast<O>(3), D::East, false}),
    [](const auto& info) { return std::string(info.param.name); });

class TileTest : public EngineTest {};

TEST_F(TileTest, OccupantsAreListedInArrivalOrderWithDuplicates) {
    Tile& tile = engine().CreateObject("tile").AddComponent<Tile>();
    engine::GameObject& a = engine().CreateObject("a");
    engine::GameObject& b = engine().CreateObject("b");
    tile.AddObject(&a);
    tile.AddObject(&b);
    tile.AddObject(&a);
    tile.RemoveObject(&a);   // the first occurrence only
    ASSERT_EQ(tile.GetObjectsOnTile().size(), 2u);
    EXPECT_EQ(tile.GetObjectsOnTile()[0].get(), &b);
    EXPECT_EQ(tile.GetObjectsOnTile()[1].get(), &a);
    tile.RemoveObject(&engine().CreateObject("stranger"));   // absent: nothing happens
    EXPECT_EQ(tile.GetObjectsOnTile().size(), 2u);
}

using Quenvale::Events::EndOfLevelEvent;
using Quenvale::Events::EventDispatcher;
using Quenvale::Events::PlayerMovedEvent;

// Notes the scaled time of every end-of-level event.
class EndOfLevelListener : public engine::Component {
public:
    std::vector<float> times;
    std::vector<engine::Object*> senders;
    void OnEndOfLevel(EndOfLevelEvent e) {
        times.push_back(engine::Time::time());
        senders.push_back(e.Sender().get());
    }

protected:
    void OnEnable() override {
        EventDispatcher::AddListener<EndOfLevelEvent>(
            EventDispatcher::Action<EndOfLevelEvent>::Bind<&EndOfLevelListener::OnEndOfLevel>(this));
    }
    void OnDisable() override {
        EventDispatcher::RemoveListener<EndOfLevelEvent>(
            EventDispatcher::Action<EndOfLevelEvent>::Bind<&EndOfLevelListener::OnEndOfLevel>(this));
    }
};

class EndingTileTest : public EngineTest {
protected:
    EndingTileTest() { hero.SetTag("Player"); }
    // A move has just finished: the time it was announced at.
    float PlayerMoved() {
        EventDispatcher::Dispatch(PlayerMovedEvent(nullptr, InputDirections::East));
        return engine::Time::time();
    }
    void StepSeconds(float s) { engine().StepSeconds(s); }

    // Authored before it is enabled, as a level's tiles are.
    Tile& ending = [this]() -> Tile& {
        engine::GameObject& object = engine().CreateObject("ending");
        object.SetActive(false);
        Tile& tile = object.AddComponent<Tile>();
        Author(tile, R"({"m_isEndingTile": true})");
        object.SetActive(true);
        return tile;
    }();
    Tile& plain = engine().CreateObject("plain").AddComponent<Tile>();
    engine::GameObject& hero = engine().CreateObject("hero");
    EndOfLevelListener& listener = engine().CreateObject("listener").AddComponent<EndOfLevelListener>();
};

TEST_F(EndingTileTest, SendsOnceATenthOfAScaledSecondAfterTheMove) {
    // Frames of 1/60 s at time scale 2: 1/30 s of game time each, so the check is due on the
    // third frame after the move, and the real-time equivalent (0.05 s) would be wrong.
    engine::Time::SetTimeScale(2.0f);
    ending.AddObject(&hero);
    float moved = PlayerMoved();
    Step(2);
    EXPECT_TRUE(listener.times.empty());
    Step();
    ASSERT_EQ(listener.times.size(), 1u) << "on the third frame exactly";
    EXPECT_GE(listener.times[0] - moved, 0.1f - 1e-5f);
    EXPECT_LE(listener.times[0] - moved, 0.1f + 1.0f / 30.0f + 1e-5f);
    EXPECT_EQ(listener.senders[0], &ending);

    // Leaving and coming back, more moves: never again.
    ending.RemoveObject(&hero);
    PlayerMoved();
    StepSeconds(0.2f);
    ending.AddObject(&hero);
    PlayerMoved();
    PlayerMoved();
    StepSeconds(0.5f);
    EXPECT_EQ(listener.times.size(), 1u);
}

TEST_F(EndingTileTest, HeroGoneBeforeTheCheckSendsNothingUntilTheNextMove) {
    ending.AddObject(&hero);
    PlayerMoved();
    StepSeconds(0.05f);
    ending.RemoveObject(&hero);   // already on the way to the next tile
    StepSeconds(0.2f);
    EXPECT_TRUE(listener.times.empty());
    ending.AddObject(&hero);
    StepSeconds(0.5f);
    EXPECT_TRUE(listener.times.empty()) << "only a move schedules a check";
    PlayerMoved();
    StepSeconds(0.2f);
    EXPECT_EQ(listener.times.size(), 1u);
}

TEST_F(EndingTileTest, OnlyTheEndingTileChecksAndTheCheckIsByTag) {
    plain.AddObject(&hero);
    PlayerMoved();
    StepSeconds(0.3f);
    EXPECT_TRUE(listener.times.empty());

    engine::GameObject& decoy = engine().CreateObject("not the hero");
    decoy.SetTag("Player");
    ending.AddObject(&engine().CreateObject("bystander"));
    ending.AddObject(&decoy);
    PlayerMoved();
    StepSeconds(0.3f);
    EXPECT_EQ(listener.times.size(), 1u);
}

// Notes each message shown to the player.
class MessageListener : public engine::Component {
public:
    std::vector<std::string> messages;
    void OnMessage(Quenvale::Events::DisplayMessageEvent e) { messages.push_back(e.Message()); }

protected:
    void OnEnable() override {
        EventDispatcher::AddListener<Quenvale::Events::DisplayMessageEvent>(
            EventDispatcher::Action<Quenvale::Events::DisplayMessageEvent>::Bind<&MessageListener::OnMessage>(this));
    }
    void OnDisable() override {
        EventDispatcher::RemoveListener<Quenvale::Events::DisplayMessageEvent>(
            EventDispatcher::Action<Quenvale::Events::DisplayMessageEvent>::Bind<&MessageListener::OnMessage>(this));
    }
};

// A dark way out opens only to the lantern: without it the hero is told so each time he comes,
// the level does not end and nothing waits for it to; with it, the next move ends the level.
TEST_F(EndingTileTest, ADarkEndingTileEndsTheLevelOnlyForTheHeroWithTheLantern) {
    auto& messages = engine().CreateObject("messages").AddComponent<MessageListener>();
    engine::GameObject& object = engine().CreateObject("dark ending");
    object.SetActive(false);
    Tile& dark = object.AddComponent<Tile>();
    Author(dark, R"({"m_isEndingTile": true, "m_needsLantern": true})");
    object.SetActive(true);
    ASSERT_TRUE(dark.NeedsLantern());
    auto& controller = hero.AddComponent<PlayerController>();

    dark.AddObject(&hero);
    for (int move = 0; move < 2; ++move) {
        PlayerMoved();
        StepSeconds(0.3f);
    }
    EXPECT_TRUE(listener.times.empty());
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(dark.BusyReason(), nullptr) << "a hero in the dark is settled";

    controller.SetHasSoulLantern(true);
    EXPECT_NE(dark.BusyReason(), nullptr) << "the end is on its way";
    PlayerMoved();
    StepSeconds(0.3f);
    ASSERT_EQ(listener.times.size(), 1u);
    EXPECT_EQ(listener.senders[0], &dark);
    EXPECT_EQ(messages.messages.size(), 2u);
}

TEST_F(EndingTileTest, ADisabledTileDoesNotListen) {
    ending.AddObject(&hero);
    ending.SetEnabled(false);
    PlayerMoved();
    StepSeconds(0.3f);
    EXPECT_TRUE(listener.times.empty());
    EXPECT_EQ(EventDispatcher::HandlerCount<PlayerMovedEvent>(), 0u);
}

// A tile that cannot answer a move does not listen for one, so a level's tiles cost a move
// nothing; while the bus is busy, its calls still wait their turn in the bus's queue.
TEST_F(EndingTileTest, OnlyTheEndingTileListensAndABusyBusStillQueuesTheOthers) {
    EXPECT_EQ(EventDispatcher::HandlerCount<PlayerMovedEvent>(), 1u);
    EventDispatcher::Dispatch(PlayerMovedEvent(nullptr, InputDirections::East));
    plain.SetEnabled(false);   // outside a delivery, with nothing queued: nothing to do
    EXPECT_TRUE(EventDispatcher::IsIdle());

    struct Busy : engine::Component {
        Tile* tile = nullptr;
        void OnMoved(PlayerMovedEvent) { tile->SetEnabled(!tile->enabled()); }
    };
    Busy& busy = engine().CreateObject("busy").AddComponent<Busy>();
    busy.tile = &plain;
    auto handler = EventDispatcher::Action<PlayerMovedEvent>::Bind<&Busy::OnMoved>(&busy);
    EventDispatcher::AddListener<PlayerMovedEvent>(handler);
    PlayerMoved();   // enabled inside the delivery: its subscription waits in the queue
    EXPECT_FALSE(EventDispatcher::IsIdle());
    Step(1);
    EXPECT_TRUE(EventDispatcher::IsIdle());
    EXPECT_EQ(EventDispatcher::HandlerCount<PlayerMovedEvent>(), 3u);
    PlayerMoved();   // and disabled inside the next: it leaves the set again
    Step(1);
    EXPECT_EQ(EventDispatcher::HandlerCount<PlayerMovedEvent>(), 2u);
    EventDispatcher::RemoveListener<PlayerMovedEvent>(handler);
}

}  // namespace
