/*
 * Steps an engine frame by frame and counts callback runs to pin down when Ticker entries fire,
 * then checks the tree edits of PlayerLoopUtils on small hand-made trees. An entry runs on a tick
 * whose interval is no longer than the entry's rate, so a long frame skips short-rate entries.
 * Ticks begin once a scene has loaded, which is why the Ticker tests load one before stepping. The
 * tree tests need no engine: they build records, edit them and compare the shape as text.
 */
#include "support/EngineFixture.h"

#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "game/events/PlayerLoopUtils.h"
#include "game/events/Ticker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

using namespace Quenvale::Events;
using engine::Delegate;
using engine::PlayerLoopSystem;

namespace {

// Callback binds this object's address, so a counter must stay in place and outlive its Ticker
// entry.
struct TickCounter {
    int runs = 0;
    std::function<void()> action;
    void Run() {
        // Counted before the action, so a run whose action throws is still counted.
        ++runs;
        if (action) action();
    }
    Delegate<void()> Callback() { return Delegate<void()>::Bind<&TickCounter::Run>(this); }
};

class TickerTest : public EngineTest {
protected:
    TickerTest() {
        engine().SetBuildList({engine::SceneEntry{"Menu", "scenes/Menu.json", {}}});
    }
    // ASSERT_TRUE needs a function that returns void; when it fails it leaves this helper only,
    // not the test that called it.
    void LoadFirstScene() { ASSERT_TRUE(engine().LoadScene(0)); }
    int TickerRecordsInUpdatePhase() {
        auto loop = engine().GetPlayerLoop();
        // The result points into the local loop, so loop has to stay alive while update is used.
        auto* update = engine::PlayerLoop::Find(loop, engine::TypeId::Of<engine::PlayerLoop::Update>());
        int n = 0;
        for (auto& child : *update->subSystemList) n += child.type == engine::TypeId::Of<Ticker>();
        return n;
    }
    TickCounter a, b;
};

TEST_F(TickerTest, RunsFirstInTheUpdatePhaseOnceTheFirstSceneHasLoaded) {
    EXPECT_EQ(TickerRecordsInUpdatePhase(), 0);
    LoadFirstScene();
    auto loop = engine().GetPlayerLoop();
    auto* update = engine::PlayerLoop::Find(loop, engine::TypeId::Of<engine::PlayerLoop::Update>());
    EXPECT_EQ(update->subSystemList->front().type, engine::TypeId::Of<Ticker>());
    LoadFirstScene();   // later loads insert nothing more
    EXPECT_EQ(TickerRecordsInUpdatePhase(), 1);
}

// With rates of 0.05 and 1.0, the four intervals are about 0.517, 0.017, 0.1 and 0.017 s. The
// first entry fits the second and fourth only, giving 2 runs; the other fits all four.
TEST_F(TickerTest, TheFirstTickSpansTheWholeTimeSinceStartUp) {
    engine().StepFrames(30);   // half a second before the first scene
    Ticker::AddFunction(0.05f, a.Callback());
    Ticker::AddFunction(1.0f, b.Callback());
    LoadFirstScene();
    engine().Step();   // interval 31/60 s
    EXPECT_EQ(a.runs, 0);
    EXPECT_EQ(b.runs, 1);
    engine().Step();   // 1/60 s
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(b.runs, 2);
    engine().SetFrameLength(0.1f);   // a slow frame skips the 50 ms entry; nothing is made up later
    engine().Step();
    engine().SetFrameLength(1.0f / 60);
    engine().Step();
    EXPECT_EQ(a.runs, 2);
    EXPECT_EQ(b.runs, 4);
}

TEST_F(TickerTest, AnEntryWhoseRateIsTheFrameLengthExactlyRunsEveryFrame) {
    engine().SetFrameLength(1.0f / 64);   // a power of two: every interval is exactly 1/64 s
    LoadFirstScene();
    engine().Step();   // the first tick spans the time since start-up
    // Added after the long first tick, so the ten frames counted below all have an interval equal
    // to the rate. Ten runs show that equality counts as fitting.
    Ticker::AddFunction(1.0f / 64, a.Callback());
    engine().StepFrames(10);
    EXPECT_EQ(a.runs, 10);
}

TEST_F(TickerTest, EntriesAreSetsOfRateAndCallback) {
    LoadFirstScene();
    Ticker::AddFunction(1.0f, a.Callback());
    Ticker::AddFunction(1.0f, a.Callback());   // equal: no second entry
    Ticker::AddFunction(2.0f, a.Callback());   // another rate: a second entry
    Ticker::AddFunction(NAN, b.Callback());    // never runs
    Ticker::AddFunction(NAN, b.Callback());
    engine().Step();
    // One step gives two runs because the entries at rates 1.0 and 2.0 both fire; a duplicate at
    // 1.0 would have made it three.
    EXPECT_EQ(a.runs, 2);
    EXPECT_EQ(b.runs, 0);
    Ticker::RemoveFunction(a.Callback());      // both rates go
    engine().Step();
    EXPECT_EQ(a.runs, 2);

    // Equal entries must hash alike. Plain float comparison would make NaN differ from itself, and
    // 0.0 and -0.0 compare equal although their bits differ.
    Ticker::Function nan1{NAN, b.Callback()}, nan2{NAN, b.Callback()}, zero{0.0f, b.Callback()}, minusZero{-0.0f, b.Callback()};
    EXPECT_TRUE(nan1 == nan2);
    EXPECT_EQ(nan1.Hash(), nan2.Hash());
    EXPECT_TRUE(zero == minusZero);
    EXPECT_EQ(zero.Hash(), minusZero.Hash());
}

TEST_F(TickerTest, AFailingCallbackEndsThatTickAndIsLogged) {
    LoadFirstScene();
    a.action = [] { throw std::runtime_error("tick failed"); };
    Ticker::AddFunction(1.0f, a.Callback());
    Ticker::AddFunction(1.0f, b.Callback());
    engine().Step();
    // a was added first, so its exception ends the walk before b is reached. Its entry stays
    // registered, and b runs on the next tick once a no longer throws.
    EXPECT_EQ(b.runs, 0);
    EXPECT_EQ(log.Lines(engine::LogType::Error), (std::vector<std::string>{"Unhandled exception: tick failed"}));
    a.action = nullptr;
    engine().Step();
    EXPECT_EQ(b.runs, 1);
}

TEST_F(TickerTest, ACallbackMayChangeTheRegistryWhileItIsWalked) {
    LoadFirstScene();
    TickCounter c;
    a.action = [&] {
        Ticker::RemoveFunction(a.Callback());    // its own entry
        Ticker::AddFunction(1.0f, c.Callback());
    };
    Ticker::AddFunction(1.0f, a.Callback());
    Ticker::AddFunction(1.0f, b.Callback());
    // The first tick runs a and then b; the second runs c in a's old slot and then b.
    engine().StepFrames(2);
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(b.runs, 2);
    EXPECT_EQ(c.runs, 1);   // took the vacated slot the walk had passed: runs from the next tick
    // c is a local and its entry holds its address, so the entry goes before c does.
    Ticker::RemoveFunction(c.Callback());
}

// --- tree edits

struct T {};
struct A {};
struct B {};
struct X {};
void Noop() {}
void Other() {}

// No children and an empty child list are different states: nullopt leaves the record without a
// list, and Shape prints it without brackets.
PlayerLoopSystem Rec(engine::TypeId type, std::optional<std::vector<PlayerLoopSystem>> children = std::nullopt,
                     Delegate<void()> update = {}) {
    PlayerLoopSystem s;
    s.type = type;
    s.subSystemList = std::move(children);
    s.updateDelegate = update;
    return s;
}

// "A(T(X) B)": the tree's shape by marker names.
std::string Shape(const PlayerLoopSystem& s) {
    static const std::pair<engine::TypeId, const char*> names[] = {
        {engine::TypeId::Of<T>(), "T"}, {engine::TypeId::Of<A>(), "A"}, {engine::TypeId::Of<B>(), "B"}, {engine::TypeId::Of<X>(), "X"}};
    // Stays "?" for a type outside the four markers.
    std::string out = "?";
    for (auto& [type, name] : names)
        if (type == s.type) out = name;
    if (s.subSystemList) {
        out += "(";
        for (std::size_t i = 0; i < s.subSystemList->size(); ++i) out += (i ? " " : "") + Shape((*s.subSystemList)[i]);
        out += ")";
    }
    return out;
}

TEST(PlayerLoopUtilsTest, InsertGoesToTheFirstRecordOfTheTypeInPreOrder) {
    auto x = Rec(engine::TypeId::Of<X>());
    auto tree = Rec(engine::TypeId::Of<A>(), std::vector{Rec(engine::TypeId::Of<B>(), std::vector{Rec(engine::TypeId::Of<T>())}), Rec(engine::TypeId::Of<T>(), std::vector{Rec(engine::TypeId::Of<B>())})});
    // The T nested under B comes before A's direct child T in pre-order, and it gains a child list
    // it did not have.
    EXPECT_TRUE(PlayerLoopUtils::InsertSystem<T>(tree, x, 0));
    EXPECT_EQ(Shape(tree), "A(B(T(X)) T(B))");
    // Index 2 equals A's child count, which is still valid and appends.
    EXPECT_TRUE(PlayerLoopUtils::InsertSystem<A>(tree, x, 2));
    EXPECT_EQ(Shape(tree), "A(B(T(X)) T(B) X)");
}

TEST(PlayerLoopUtilsTest, InsertWithoutATargetOrPastTheEndChangesNothing) {
    auto tree = Rec(engine::TypeId::Of<A>(), std::vector{Rec(engine::TypeId::Of<B>(), std::vector<PlayerLoopSystem>{})});
    EXPECT_FALSE(PlayerLoopUtils::InsertSystem<T>(tree, Rec(engine::TypeId::Of<X>()), 0));
    EXPECT_EQ(Shape(tree), "A(B())");
    // B's list is empty, so 0 is the only valid index; 1 throws and leaves the tree as it was.
    EXPECT_THROW(PlayerLoopUtils::InsertSystem<B>(tree, Rec(engine::TypeId::Of<X>()), 1), engine::ArgumentOutOfRange);
    EXPECT_EQ(Shape(tree), "A(B())");
}

TEST(PlayerLoopUtilsTest, RemoveMatchesTypeAndCallbackAtEveryDepth) {
    auto noop = Delegate<void()>::Free<&Noop>();
    auto other = Delegate<void()>::Free<&Other>();
    auto x = Rec(engine::TypeId::Of<X>(), std::nullopt, noop);
    auto tree = Rec(engine::TypeId::Of<A>(), std::vector{x, x, Rec(engine::TypeId::Of<X>(), std::nullopt, other), Rec(engine::TypeId::Of<B>(), std::vector{Rec(engine::TypeId::Of<T>()), x})});
    // The template argument T is not what gets removed, as the T record survives. Two matching
    // neighbours are used so that a removal that skips the record after an erased one would show.
    PlayerLoopUtils::RemoveSystem<T>(tree, x);
    EXPECT_EQ(Shape(tree), "A(X B(T))");
    // The shape cannot tell which X is left; the callback shows it is the one bound to Other.
    EXPECT_EQ(tree.subSystemList->front().updateDelegate, other);
}

}  // namespace
