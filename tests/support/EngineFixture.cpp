#include "EngineFixture.h"

#include "engine/core/MainThread.h"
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
    m_engine.reset();
    engine::MainThreadQueue::DrainAll();
    using Quenvale::Events::EventDispatcher;
    EXPECT_TRUE(EventDispatcher::IsIdle()) << "the event bus still has operations waiting for its lock token";
    EXPECT_EQ(EventDispatcher::TotalHandlerCount(), 0u)
        << "handlers left subscribed on the event bus:\n  " << fmt::format("{}", fmt::join(EventDispatcher::DescribeHandlers(), "\n  "));
}
