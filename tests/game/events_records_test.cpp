/*
 * Checks what event records carry and that the engine fixture notices a handler left subscribed.
 * Scene events are built from a reference or an index, and a turn event is asked for its sender
 * before and after that sender is destroyed. For the leak check, a fixture run inside another test
 * subscribes a handler without removing it, and the failure it reports is caught and matched by
 * its text.
 */
#include "support/EngineFixture.h"
#include "support/AnonymousNamespace.h"

#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/levels/SceneReference.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Quenvale::Events;

namespace {

TEST(GameEventsTest, LoadSceneEventTakesTheBuildIndexFromItsReference) {
    Quenvale::Utility::SceneReference menu("MainMenu", "scenes/MainMenu.json", 0);
    LoadSceneEvent fromReference(nullptr, menu);
    ASSERT_NE(fromReference.SceneReference(), nullptr);
    EXPECT_EQ(fromReference.SceneReference()->SceneName(), "MainMenu");
    EXPECT_EQ(fromReference.BuildIndex(), 0);

    LoadSceneEvent fromIndex(nullptr, 3);
    EXPECT_EQ(fromIndex.SceneReference(), nullptr);
    EXPECT_EQ(fromIndex.BuildIndex(), 3);
}

TEST_F(EngineTest, AnEventKnowsItsSenderOnlyWhileTheSenderLives) {
    auto& sender = engine().CreateObject("Lever");
    EndTurnEvent fromLever(&sender);
    EndTurnEvent fromNone(nullptr);
    EXPECT_EQ(fromLever.Sender().get(), &sender);
    EXPECT_FALSE(fromNone.Sender());
    engine::Destroy(&sender);
    Step();
    EXPECT_FALSE(fromLever.Sender());
}

// The fixture itself: a handler left on the bus fails the test that left it.
struct Stray {
    void On(GameOverEvent) {}
};
// Static storage keeps the bound object alive after TestBody returns, while TearDown still looks
// at the subscription.
Stray g_stray;

class LeakyTest : public EngineTest {
public:
    void Run() {
        // Called by hand because the test runner does not drive this fixture; the handler has to
        // be subscribed before TearDown looks for leftovers.
        TestBody();
        TearDown();
    }

private:
    void TestBody() override {
        EventDispatcher::AddListener(EventDispatcher::Action<GameOverEvent>::Bind<&Stray::On>(&g_stray));
    }
};

void RunLeakyTest() { LeakyTest().Run(); }

TEST(EngineFixtureTest, TearDownFailsOnAHandlerLeftSubscribed) {
    EXPECT_NONFATAL_FAILURE(RunLeakyTest(), "GameOverEvent: " QUENVALE_ANONYMOUS_NAMESPACE "::Stray::On on object");
    // The handler went with its engine's bus: the next engine starts with none.
    engine::Engine next;
    EXPECT_EQ(EventDispatcher::TotalHandlerCount(), 0u);
}

}  // namespace
