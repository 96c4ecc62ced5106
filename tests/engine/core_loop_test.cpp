/*
 * Exercises two engine facilities: the tree of systems run each frame, which is edited as a copy
 * and handed back, and delegates, which compare by bound method plus receiver and can tell when
 * that receiver has been destroyed. A free function and a global counter make the frames visible
 * to the loop test.
 */
#include "core_util.h"

#include "engine/core/Delegate.h"
#include "support/AnonymousNamespace.h"

using namespace engine;

namespace {
struct Marker {};
int g_ticks = 0;
void Tick() { ++g_ticks; }

struct LoopReceiver : Object {
    void A(int) {}
    void B(int) {}
};
}  // namespace

TEST_F(CoreTest, SystemInsertedIntoTheTreeRunsEachFrame) {
    // The counter is global and outlives the test, so it is reset here; a repeated run in the same
    // process then starts from zero too.
    g_ticks = 0;
    auto loop = engine.GetPlayerLoop();
    auto* update = PlayerLoop::Find(loop, TypeId::Of<PlayerLoop::Update>());
    ASSERT_NE(update, nullptr);
    PlayerLoopSystem tick;
    tick.type = TypeId::Of<Marker>();
    tick.updateDelegate = Delegate<void()>::Free<&Tick>();
    update->subSystemList->insert(update->subSystemList->begin(), tick);
    engine.StepFrames(2);
    EXPECT_EQ(g_ticks, 0);   // a copy: nothing changes until it is handed back
    engine.SetPlayerLoop(loop);
    engine.StepFrames(2);
    EXPECT_EQ(g_ticks, 2);
}

TEST(DelegateTest, EqualByMethodAndReceiver) {
    LoopReceiver r1, r2;
    using D = Delegate<void(int)>;
    EXPECT_EQ(D::Bind<&LoopReceiver::A>(&r1), D::Bind<&LoopReceiver::A>(&r1));
    EXPECT_FALSE(D::Bind<&LoopReceiver::A>(&r1) == D::Bind<&LoopReceiver::B>(&r1));
    EXPECT_FALSE(D::Bind<&LoopReceiver::A>(&r1) == D::Bind<&LoopReceiver::A>(&r2));
    EXPECT_EQ(D::Bind<&LoopReceiver::A>(&r1).Hash(), D::Bind<&LoopReceiver::A>(&r1).Hash());
    EXPECT_EQ(D::Bind<&LoopReceiver::A>(&r1).MethodName(), QUENVALE_ANONYMOUS_NAMESPACE "::LoopReceiver::A");
}

TEST(DelegateTest, KnowsWhenItsReceiverIsGone) {
    // Held through a pointer so that the receiver can be destroyed while the delegate still
    // exists.
    auto r = std::make_unique<LoopReceiver>();
    auto d = Delegate<void(int)>::Bind<&LoopReceiver::A>(r.get());
    EXPECT_TRUE(d.IsReceiverAlive());
    r.reset();
    EXPECT_FALSE(d.IsReceiverAlive());
}
