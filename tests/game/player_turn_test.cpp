// The turn protocol: the input manager's turn and the participants that answer a hero move,
// counted by sender, with "All Turns Ended" once the last open turn closes.
#include "game/player/TurnController.h"

#include "engine/core/Routine.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/input/InputManager.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quenvale::Events;

// A demon-like participant: answers a hero move with a turn of its own, ended inside its
// handler or some frames later.
class Participant : public engine::Component {
public:
    int endAfterFrames = 0;   // 0: inside the handler

    void OnPlayerMoved(const PlayerMovedEvent&) {
        EventDispatcher::Dispatch(BeginTurnEvent(this));
        if (endAfterFrames == 0) EventDispatcher::Dispatch(EndTurnEvent(this));
        else StartCoroutine(EndLater());
    }

protected:
    void OnEnable() override {
        EventDispatcher::AddListener<PlayerMovedEvent>(
            EventDispatcher::Action<PlayerMovedEvent>::Bind<&Participant::OnPlayerMoved>(this));
    }
    void OnDisable() override {
        EventDispatcher::RemoveListener<PlayerMovedEvent>(
            EventDispatcher::Action<PlayerMovedEvent>::Bind<&Participant::OnPlayerMoved>(this));
    }

private:
    engine::Routine EndLater() {
        for (int i = 0; i < endAfterFrames; ++i) co_await engine::NextFrame{};
        EventDispatcher::Dispatch(EndTurnEvent(this));
    }
};

class TurnTest : public HeroWorld {
protected:
    void SetUp() override {
        AddTile({0, 0, 0});
        AddHero({0, 0, 0});
        Step();
    }
    Participant& AddParticipant(std::string name, int endAfterFrames) {
        auto& p = engine().CreateObject(std::move(name)).AddComponent<Participant>();
        p.endAfterFrames = endAfterFrames;
        return p;
    }
};

TEST_F(TurnTest, AParticipantEndingInsideItsHandlerNeverEmptiesTheList) {
    AddParticipant("Demon", 0);
    TurnRecorder& recorder = AddRecorder();
    input->OnFinishedMove();
    Settle();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero East", "Begin Demon", "End Demon",
                                                       "End Hero"}));
    // The recorder hears each event after the turn controller: input opens only at the last end.
    EXPECT_EQ(recorder.readyAt, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_FALSE(turns->HasOpenTurns());
}

TEST_F(TurnTest, AParticipantEndingLaterKeepsInputBlockedUntilItEnds) {
    AddParticipant("Demon", 10);
    TurnRecorder& recorder = AddRecorder();
    input->OnFinishedMove();
    Settle();
    ASSERT_EQ(recorder.lines.back(), "End Hero");
    EXPECT_EQ(log.Count("All Turns Ended"), 0);
    EXPECT_FALSE(input->IsReadyForInput());
    EXPECT_EQ(turns->blockingObjects().size(), 1u);

    Step(12);
    Settle();
    EXPECT_EQ(recorder.lines.back(), "End Demon");
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_TRUE(input->IsReadyForInput());
}

TEST_F(TurnTest, SendersAreCountedOneByOneNoneIncluded) {
    struct Case {
        const char* name;
        bool none;   // two turns with no sender, or two by the same sender
    };
    for (Case c : {Case{"no sender", true}, Case{"same sender", false}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        engine::Ref<engine::Object> sender = c.none ? nullptr : hero;
        EventDispatcher::Dispatch(BeginTurnEvent(sender));
        EventDispatcher::Dispatch(BeginTurnEvent(sender));
        EventDispatcher::Dispatch(EndTurnEvent(sender));
        Settle();
        EXPECT_EQ(turns->blockingObjects().size(), 1u);
        EXPECT_FALSE(input->IsReadyForInput());
        EXPECT_EQ(log.Count("All Turns Ended"), 0);
        EventDispatcher::Dispatch(EndTurnEvent(sender));
        Settle();
        EXPECT_FALSE(turns->HasOpenTurns());
        EXPECT_TRUE(input->IsReadyForInput());
        EXPECT_EQ(log.Count("All Turns Ended"), 1);
    }
}

TEST_F(TurnTest, AnEndFromASenderWithNoOpenTurn) {
    // With another turn open it changes nothing...
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EventDispatcher::Dispatch(EndTurnEvent(hero));
    Settle();
    EXPECT_EQ(turns->blockingObjects().size(), 1u);
    EXPECT_EQ(log.Count("All Turns Ended"), 0);
    // ...with none open it re-enables input.
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
    EventDispatcher::Dispatch(EndTurnEvent(hero));
    Settle();
    EXPECT_EQ(log.Count("All Turns Ended"), 2);
    EXPECT_TRUE(input->IsReadyForInput());
}

TEST_F(TurnTest, ADisabledControllerStopsCountingAndKeepsItsList) {
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    Settle();
    turns->SetEnabled(false);
    Settle();
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
    Settle();
    EXPECT_EQ(turns->blockingObjects().size(), 1u);
    EXPECT_EQ(log.Count("All Turns Ended"), 0);
}

}  // namespace
