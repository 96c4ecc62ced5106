#include "support/EngineFixture.h"
#include "support/AnonymousNamespace.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quenvale::Events;
using engine::LogType;

namespace {

using Deliveries = std::vector<std::string>;

// Subscribes to the turn events while enabled, as every receiver in the game does, and
// writes "name:Event" for each delivery. `during` runs inside the handler of the next
// delivery it receives, then is cleared.
class Listener : public engine::Component {
public:
    Deliveries* out = nullptr;
    std::function<void()> during;
    std::function<void()> eachMove;   // runs inside every PlayerMovedEvent delivery

    void OnBeginTurn(BeginTurnEvent) { Record("Begin"); }
    void OnPlayerMoved(PlayerMovedEvent e) {
        Record("Moved" + std::to_string(static_cast<int>(e.Direction())));
        if (eachMove) eachMove();
    }
    void OnEndTurn(EndTurnEvent) { Record("End"); }

    void Subscribe() {
        EventDispatcher::AddListener<BeginTurnEvent>(EventDispatcher::Action<BeginTurnEvent>::Bind<&Listener::OnBeginTurn>(this));
        EventDispatcher::AddListener<PlayerMovedEvent>(EventDispatcher::Action<PlayerMovedEvent>::Bind<&Listener::OnPlayerMoved>(this));
        EventDispatcher::AddListener<EndTurnEvent>(EventDispatcher::Action<EndTurnEvent>::Bind<&Listener::OnEndTurn>(this));
    }
    void Unsubscribe() {
        EventDispatcher::RemoveListener<BeginTurnEvent>(EventDispatcher::Action<BeginTurnEvent>::Bind<&Listener::OnBeginTurn>(this));
        EventDispatcher::RemoveListener<PlayerMovedEvent>(EventDispatcher::Action<PlayerMovedEvent>::Bind<&Listener::OnPlayerMoved>(this));
        EventDispatcher::RemoveListener<EndTurnEvent>(EventDispatcher::Action<EndTurnEvent>::Bind<&Listener::OnEndTurn>(this));
    }

    void OnEnable() override { Subscribe(); }
    void OnDisable() override { Unsubscribe(); }

private:
    void Record(const std::string& what) {
        out->push_back(name() + ":" + what);
        if (during) std::exchange(during, nullptr)();
    }
};

PlayerMovedEvent Moved(InputDirections d = InputDirections::East) { return PlayerMovedEvent(nullptr, d); }

class DispatcherTest : public EngineTest {
protected:
    Listener& Make(const std::string& name) {
        auto& l = engine().CreateObject(name).AddComponent<Listener>();
        l.out = &got;
        return l;
    }
    // Turns the handlers on and off without the component lifecycle.
    void SetSubscribed(Listener& l, bool on) { on ? l.Subscribe() : l.Unsubscribe(); }

    Deliveries got;
};

TEST_F(DispatcherTest, OperationsOnAFreeBusTakeEffectBeforeTheyReturn) {
    auto& a = Make("A");
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EXPECT_EQ(got, (Deliveries{"A:Begin"}));

    // The same method on the same receiver twice: still one delivery.
    a.Subscribe();
    EXPECT_EQ(EventDispatcher::HandlerCount<BeginTurnEvent>(), 1u);
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EXPECT_EQ(got.size(), 2u);

    // A freshly bound, equal handler removes the subscribed one, at once.
    a.Unsubscribe();
    EXPECT_EQ(EventDispatcher::HandlerCount<BeginTurnEvent>(), 0u);
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EXPECT_EQ(got.size(), 2u);

    // Removing what is not subscribed is silent.
    a.Unsubscribe();
    EXPECT_TRUE(EventDispatcher::IsIdle());
}

TEST_F(DispatcherTest, NestedDispatchIsDeliveredAfterTheOuterDeliveryHasReachedEveryone) {
    auto& a = Make("A");
    Make("B");
    bool deliveredInside = false;
    a.during = [&] {
        EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
        deliveredInside = got.size() > 1;   // the call returned; nothing was delivered yet
    };
    EventDispatcher::Dispatch(Moved());
    EXPECT_FALSE(deliveredInside);
    EXPECT_EQ(got, (Deliveries{"A:Moved0", "B:Moved0"}));
    Step();
    EXPECT_EQ(got, (Deliveries{"A:Moved0", "B:Moved0", "A:Begin", "B:Begin"}));
}

TEST_F(DispatcherTest, QueuedOperationsRunFirstInFirstOutOnePerFrame) {
    auto& a = Make("A");
    a.during = [&] {
        EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
        EventDispatcher::Dispatch(Moved(InputDirections::South));
        EventDispatcher::Dispatch(EndTurnEvent(nullptr));
    };
    EventDispatcher::Dispatch(Moved(InputDirections::North));
    EXPECT_EQ(got, (Deliveries{"A:Moved1"}));
    Step();
    EXPECT_EQ(got, (Deliveries{"A:Moved1", "A:Begin"}));
    Step();
    EXPECT_EQ(got, (Deliveries{"A:Moved1", "A:Begin", "A:Moved3"}));
    EXPECT_FALSE(EventDispatcher::IsIdle());
    Step();
    EXPECT_EQ(got, (Deliveries{"A:Moved1", "A:Begin", "A:Moved3", "A:End"}));
    EXPECT_TRUE(EventDispatcher::IsIdle());
}

// The move cycle: an enemy begins its turn from inside PlayerMovedEvent, and the input
// manager's EndTurnEvent, dispatched afterwards from outside any delivery, queues behind it.
TEST_F(DispatcherTest, ACallMadeWhileSomethingIsQueuedQueuesBehindIt) {
    auto& turns = Make("Turns");
    bool first = true;
    turns.eachMove = [&] {
        if (std::exchange(first, false)) EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    };
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EventDispatcher::Dispatch(Moved());
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
    EXPECT_EQ(got, (Deliveries{"Turns:Begin", "Turns:Moved0"}));
    Step(2);
    EXPECT_EQ(got, (Deliveries{"Turns:Begin", "Turns:Moved0", "Turns:Begin", "Turns:End"}));
}

TEST_F(DispatcherTest, ANewHandlerTakesTheSlotOfTheOneRemoved) {
    Make("A");
    auto& b = Make("B");
    Make("C");
    SetSubscribed(b, false);
    Make("D");
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EXPECT_EQ(got, (Deliveries{"A:Begin", "D:Begin", "C:Begin"}));
}

TEST_F(DispatcherTest, ChangesMadeDuringADeliveryWaitForItsEnd) {
    auto& a = Make("A");
    auto& b = Make("B");
    auto& c = Make("C");
    Listener* d = nullptr;
    b.during = [&] {
        SetSubscribed(b, false);   // itself: this delivery goes on to C
        SetSubscribed(c, false);   // a later slot: still receives this delivery
        d = &Make("D");            // subscribed during the delivery: does not receive it
    };
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EXPECT_EQ(got, (Deliveries{"A:Begin", "B:Begin", "C:Begin"}));
    ASSERT_NE(d, nullptr);

    // Dispatched after the unsubscriptions, so it waits behind them and misses B and C.
    got.clear();
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    EXPECT_TRUE(got.empty());
    engine().RunUntil([] { return EventDispatcher::IsIdle(); }, 20);
    EXPECT_EQ(got, (Deliveries{"A:Begin", "D:Begin"}));
    (void)a;
}

TEST_F(DispatcherTest, AFailingHandlerEndsItsDeliveryAndTheBusGoesOn) {
    Make("A");
    auto& b = Make("B");
    Make("C");
    b.eachMove = [&] {
        EventDispatcher::Dispatch(BeginTurnEvent(nullptr));   // queued behind the failed delivery
        throw std::runtime_error("the hero is nowhere");
    };
    EventDispatcher::SetEnableDebug(true);
    EXPECT_NO_THROW(EventDispatcher::Dispatch(Moved()));
    EXPECT_EQ(got, (Deliveries{"A:Moved0", "B:Moved0"}));
    EXPECT_EQ(log.CountType(LogType::Error), 0);
    EXPECT_FALSE(log.Contains("Dispatching event: PlayerMovedEvent"));   // no trace for it
    EventDispatcher::SetEnableDebug(false);

    // The token was freed; the queued dispatch runs first, then another type's dispatch.
    got.clear();
    EventDispatcher::Dispatch(EndTurnEvent(nullptr));
    Step();
    EXPECT_EQ(log.Lines(LogType::Error), (std::vector<std::string>{"Unhandled exception: the hero is nowhere"}));
    EXPECT_EQ(got, (Deliveries{"A:Begin", "B:Begin", "C:Begin"}));
    Step();
    EXPECT_EQ(got, (Deliveries{"A:Begin", "B:Begin", "C:Begin", "A:End", "B:End", "C:End"}));
}

TEST_F(DispatcherTest, TraceListsTheReceiversOfACompletedDelivery) {
    auto& sender = engine().CreateObject("Input");
    Make("Alpha");
    Make("Beta");
    EventDispatcher::SetEnableDebug(true);
    EventDispatcher::Dispatch(PlayerMovedEvent(&sender, InputDirections::West));
    EventDispatcher::Dispatch(GameOverEvent(nullptr));   // nobody listens; no sender
    EventDispatcher::SetEnableDebug(false);
    EventDispatcher::Dispatch(Moved());
    EXPECT_EQ(log.Lines(LogType::Info), (std::vector<std::string>{
                                            "Dispatching event: PlayerMovedEvent\n"
                                            "Sender: Input\n"
                                            "Receivers: \n"
                                            "    Action: " QUENVALE_ANONYMOUS_NAMESPACE "::Listener::OnPlayerMoved on Alpha (Listener)\n"
                                            "    Action: " QUENVALE_ANONYMOUS_NAMESPACE "::Listener::OnPlayerMoved on Beta (Listener)\n",
                                            "Dispatching event: GameOverEvent\n"
                                            "Sender: \n"
                                            "Receivers: \n",
                                        }));
}

// A component is freed at the end of a frame; its RemoveListener may still be waiting in the
// queue when a delivery reaches its handler. Under AddressSanitizer a call through the freed
// receiver would fail this test.
TEST_F(DispatcherTest, AReceiverFreedBeforeItsUnsubscriptionRunsIsSkipped) {
    auto& doomed = Make("Doomed");
    auto& trigger = Make("Trigger");
    trigger.during = [&] {
        engine::Destroy(&doomed.gameObject());
        EventDispatcher::Dispatch(Moved(InputDirections::North));
        EventDispatcher::Dispatch(Moved(InputDirections::South));
    };
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    // Frame 1 delivers the first move; its end frees Doomed, whose RemoveListener calls
    // queue behind the second move.
    engine().RunUntil([] { return EventDispatcher::IsIdle(); }, 20);
    EXPECT_EQ(got, (Deliveries{"Doomed:Begin", "Trigger:Begin", "Doomed:Moved1", "Trigger:Moved1", "Trigger:Moved3"}));
}

// A delivery copies the record when Dispatch is called, also when it is queued.
TEST_F(DispatcherTest, AQueuedDispatchDeliversTheValueAsItWasAtTheCall) {
    struct Checkpoints : engine::Component {
        std::vector<int> seen;
        void OnCheckpoint(CheckpointEvent e) { seen.push_back(e.CheckpointIndex()); }
    };
    auto& c = engine().CreateObject("Loader").AddComponent<Checkpoints>();
    auto handler = EventDispatcher::Action<CheckpointEvent>::Bind<&Checkpoints::OnCheckpoint>(&c);
    auto& a = Make("A");
    a.during = [] {
        CheckpointEvent e(nullptr, 2, 1, 3);
        EventDispatcher::Dispatch(e);
        e.SetCheckpointIndex(5);
    };
    EventDispatcher::AddListener(handler);
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    Step();
    EXPECT_EQ(c.seen, (std::vector<int>{2}));
    EventDispatcher::RemoveListener(handler);
}

}  // namespace
