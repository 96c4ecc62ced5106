#include "EngineFixture.h"

#include "game/GameInit.h"
#include "game/events/EventDispatcher.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

EngineTest::EngineTest() {
    engine::Log::SetConsoleEnabled(false);
    QuenvaleGameInit();
    m_engine = std::make_unique<engine::Engine>();
}

EngineTest::~EngineTest() = default;

void EngineTest::TearDown() {
    // Every object goes and queued work runs; the bus, the engine's, is looked at before the
    // engine itself goes.
    m_engine->Shutdown();
    using Quenvale::Events::EventDispatcher;
    EXPECT_TRUE(EventDispatcher::IsIdle()) << "the event bus still has operations waiting for its lock token";
    EXPECT_EQ(EventDispatcher::TotalHandlerCount(), 0u)
        << "handlers left subscribed on the event bus:\n  " << fmt::format("{}", fmt::join(EventDispatcher::DescribeHandlers(), "\n  "));
    m_engine.reset();
}
