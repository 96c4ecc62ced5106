// Engines side by side: each thread has its own current engine, and what the static calls
// reach (the main-thread queue, log sinks, services) is that engine's. Also run under
// ThreadSanitizer by scripts/test.sh --tsan.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

struct Counter : Service {
    explicit Counter(Engine&) {}
    int count = 0;
};

// One engine's frames on the calling thread, with what it saw.
struct Seen {
    std::vector<std::string> lines;   // log lines reaching a sink added in the engine
    int drained = 0;                  // main-thread work run by its frames
    int counted = 0;
    long frames = 0;
};

void PlayAnEngine(const std::string& name, int frames, std::latch& start, Seen& seen) {
    Engine e;
    int sink = Log::AddSink([&](const LogEntry& entry) { seen.lines.push_back(entry.text); });
    start.arrive_and_wait();
    for (int i = 0; i < frames; ++i) {
        MainThreadQueue::Post([&] { ++seen.drained; });
        ++e.GetService<Counter>().count;
        Log::Info("{} {}", name, i);
        e.Step();
    }
    seen.counted = Engine::Current().GetService<Counter>().count;
    seen.frames = Time::frameCount();
    Log::RemoveSink(sink);
}

TEST(EnginesSideBySide, EachThreadRunsItsOwnEngineAndSeesOnlyItsOwnState) {
    Log::SetConsoleEnabled(false);
    std::latch start(2);
    Seen a, b;
    std::thread ta(PlayAnEngine, "a", 40, std::ref(start), std::ref(a));
    std::thread tb(PlayAnEngine, "b", 25, std::ref(start), std::ref(b));
    ta.join();
    tb.join();
    EXPECT_EQ(Engine::TryCurrent(), nullptr);   // neither is current here
    for (auto [seen, name, frames] : {std::tuple{&a, "a", 40}, std::tuple{&b, "b", 25}}) {
        ASSERT_EQ(seen->lines.size(), static_cast<std::size_t>(frames)) << name;
        for (int i = 0; i < frames; ++i) EXPECT_EQ(seen->lines[i], std::string(name) + " " + std::to_string(i));
        EXPECT_EQ(seen->drained, frames) << name;
        EXPECT_EQ(seen->counted, frames) << name;
        EXPECT_EQ(seen->frames, frames) << name;
    }
}

TEST(EnginesSideBySide, ASecondEngineIsCurrentOnlyWhileItRunsAndItsLinesReachTheEnclosingSinks) {
    Log::SetConsoleEnabled(false);
    Engine outer;
    LogCapture outerLog;
    {
        Engine inner;
        EXPECT_EQ(&Engine::Current(), &outer) << "being made last decides nothing";
        {
            Engine::Scope running(inner);
            EXPECT_EQ(&Engine::Current(), &inner);
            EXPECT_EQ(inner.enclosing(), &outer);
            LogCapture innerLog;
            Log::Info("inner line");
            EXPECT_TRUE(innerLog.Contains("inner line"));
            MainThreadQueue::Post([] {});
            EXPECT_EQ(inner.mainThread().Pending(), 1u);
            EXPECT_EQ(outer.mainThread().Pending(), 0u);
        }
        // Its frames run with it current, whoever is current around them.
        int ranIn = 0;
        MainThreadQueue::Post([&] { ranIn += &Engine::Current() == &outer; });
        inner.mainThread().Post([&] { ranIn += 10 * (&Engine::Current() == &inner); });
        inner.Step();
        EXPECT_EQ(ranIn, 10);
        EXPECT_EQ(&Engine::Current(), &outer);
        outer.Step();
        EXPECT_EQ(ranIn, 11);
    }
    EXPECT_EQ(&Engine::Current(), &outer);
    Log::Info("outer line");
    EXPECT_TRUE(outerLog.Contains("inner line"));
    EXPECT_TRUE(outerLog.Contains("outer line"));
}

TEST(EnginesSideBySide, EnginesDestroyedOutOfOrderLeaveNothingDangling) {
    Log::SetConsoleEnabled(false);
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    first.reset();   // the one made first goes first
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    second->Step();
    EXPECT_EQ(second->time().frameCount, 1u);
    {
        Engine::Scope running(*second);
        EXPECT_EQ(&Engine::Current(), second.get());
    }
    second.reset();
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    Engine next;
    EXPECT_EQ(&Engine::Current(), &next);
}

TEST(EngineOrderDeathTest, DestroyingAnEngineInsideItsOwnScopeStopsWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto e = std::make_unique<Engine>();
            Engine::Scope running(*e);
            e.reset();
        },
        "destroyed while it runs");
}

TEST(EnginesSideBySide, AnotherThreadPostsToAnEngineThroughItsQueue) {
    Engine e;
    int ran = 0;
    std::thread([&] { e.mainThread().Post([&] { ++ran; }); }).join();
    e.Step();
    EXPECT_EQ(ran, 1);
}

TEST(EnginesSideBySide, StaticCallsWithoutAnEngineSaySo) {
    EXPECT_THROW(MainThreadQueue::Post([] {}), std::logic_error);
}

// A moment put back puts the random sequence back where it stood, forwards or backwards.
TEST(RandomStream, SeekReplaysTheSequenceFromThatDraw) {
    RandomStream stream;
    std::vector<RandomStream::result_type> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(stream());
    EXPECT_EQ(stream.draws(), 6u);
    stream.Seek(2);
    EXPECT_EQ(stream(), drawn[2]);
    stream.Seek(5);
    EXPECT_EQ(stream(), drawn[5]);
    EXPECT_EQ(stream.draws(), 6u);
    std::mt19937 plain;
    EXPECT_EQ(drawn[0], plain());   // the engine's sequence is the default-seeded one
}

// The sound's random choices come out the same with every standard library: pinned to the
// bit to what the desktop's distributions gave for the same draws.
TEST(RandomStream, UniformAndBelowGiveTheSameValuesEverywhere) {
    RandomStream stream;
    EXPECT_EQ(stream.Uniform(0.8f, 1.2f), 1.12588954f);
    EXPECT_EQ(stream.Uniform(0.8f, 1.2f), 0.854190826f);
    EXPECT_EQ(stream.Uniform(0.8f, 1.2f), 1.1623168f);
    EXPECT_EQ(stream.Below(1), 0u);
    EXPECT_EQ(stream.Below(3), 0u);
    EXPECT_EQ(stream.Below(7), 6u);
    EXPECT_EQ(stream.Uniform(-0.5f, 0.25f), 0.185031891f);
    EXPECT_EQ(stream.draws(), 7u);
}

}  // namespace
