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

std::string ReadTrace(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Both runs on their own threads at the same time, each with a trace.
std::vector<Outcome> PlaySideBySide(const app::Options& options) {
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
    return runs;
}

app::Options Headless(const std::string& scene, const std::string& script) {
    app::Options options;
    options.mode = app::Mode::Headless;
    options.scene = scene;
    options.input = std::string(QUENVALE_TEST_DATA) + "/" + script + ".txt";
    options.trace = true;
    return options;
}

TEST(TwoEngines, OnTwoThreadsPlayTheSameLevelAndScriptToTheStoredTrace) {
    const std::string stored = ReadTrace(std::string(QUENVALE_TRACES) + "/sandbox_walk.trace");
    ASSERT_FALSE(stored.empty());
    for (const Outcome& run : PlaySideBySide(Headless("assets/levels/sandbox.json", "sandbox_walk"))) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, stored);
    }
}

TEST(TwoEngines, BothStartingAtTheMainMenuPlayTheLevelFlowToTheStoredTrace) {
    // Each engine has its own scene loader and settings screen: neither finds the other's.
    const std::string stored = ReadTrace(std::string(QUENVALE_TRACES) + "/level_flow.trace");
    ASSERT_FALSE(stored.empty());
    for (const Outcome& run : PlaySideBySide(Headless("", "level_flow"))) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, stored);
    }
}

}  // namespace
