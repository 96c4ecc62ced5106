// Engines side by side: two headless runs of the same level and script on two threads play
// the very trace the executable stored for it. The run-time state (the event bus, the ticker,
// the main-thread queue, the log sinks, the loaders' instances...) is each engine's own, so
// neither run sees the other's events, log lines or objects. Run under ThreadSanitizer by
// scripts/test.sh --tsan.
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

TEST(TwoEngines, OnTwoThreadsPlayTheSameLevelAndScriptToTheStoredTrace) {
    app::Options options;
    options.mode = app::Mode::Headless;
    options.scene = "assets/levels/sandbox.json";
    options.input = std::string(QUENVALE_TEST_DATA) + "/sandbox_walk.txt";
    options.trace = true;

    std::vector<Outcome> runs(2);
    std::latch start(static_cast<std::ptrdiff_t>(runs.size()));
    std::vector<std::thread> threads;
    for (Outcome& run : runs)
        threads.emplace_back([&] {
            std::ostringstream out, err;
            start.arrive_and_wait();   // both engines run at the same time
            run.status = app::RunHeadless(options, out, err);
            run.out = out.str();
            run.err = err.str();
        });
    for (auto& t : threads) t.join();

    const std::string stored = ReadFile(std::string(QUENVALE_TRACES) + "/sandbox_walk.trace");
    ASSERT_FALSE(stored.empty());
    for (const Outcome& run : runs) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, stored);
    }
}

}  // namespace
