/*
 * Steps a headless engine by known amounts of time and checks when suspended coroutines resume: on
 * the next frame, after scaled or real seconds, on fixed steps, or when an awaited routine ends.
 * Runner's routines write to its journal or step counter, so a test starts one, steps the engine
 * and compares what was recorded. Further tests cover the main thread queue and delayed calls.
 */
#include "core_util.h"

#include "engine/core/MainThread.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> journal;

    Routine Frames() {
        journal.push_back("f0:" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        journal.push_back("f1:" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        journal.push_back("f2:" + std::to_string(Time::frameCount()));
    }
    Routine Wait(float s) {
        co_await Seconds{s};
        journal.push_back("waited");
    }
    Routine Child() {
        journal.push_back("child start");
        co_await Seconds{0.1f};
        journal.push_back("child end");
    }
    Routine Parent() {
        journal.push_back("parent start");
        co_await Child();
        journal.push_back("parent end");
    }
    Routine Fixed() {
        // The loop has no exit, so this routine lasts until something outside ends it.
        while (true) {
            co_await NextFixedStep{};
            ++fixedSteps;
        }
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
    int fixedSteps = 0;
};

// The vector is held by reference across the suspension, so the caller's vector must still exist
// when the wait is over.
Task RealWait(std::vector<std::string>& out) {
    co_await RealSeconds{0.5f};
    out.push_back("real");
}

}  // namespace

TEST_F(CoreTest, RoutineRunsAtOnceThenOnceEachFrame) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    // This step brings the frame counter to 1, which the first journal line records as soon as the
    // routine is started, before another step.
    engine.Step();
    r.StartCoroutine(r.Frames());
    EXPECT_EQ(r.journal, (std::vector<std::string>{"f0:1"}));
    engine.StepFrames(3);
    EXPECT_EQ(r.journal, (std::vector<std::string>{"f0:1", "f1:2", "f2:3"}));
    // Two of the three steps carried the routine to its end, and an ended routine no longer counts
    // in the scheduler.
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(CoreTest, SecondsUseScaledTime) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    Time::SetTimeScale(2.0f);
    r.StartCoroutine(r.Wait(1.0f));
    // At scale 2 this is 0.9 scaled seconds, short of the 1.0 awaited; the next 0.1 brings it to
    // 1.1.
    engine.StepSeconds(0.45f);
    EXPECT_TRUE(r.journal.empty());
    engine.StepSeconds(0.1f);
    EXPECT_EQ(r.journal, (std::vector<std::string>{"waited"}));
}

TEST_F(CoreTest, AwaitingAnotherRoutineResumesTheCallerWhenItEnds) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    r.StartCoroutine(r.Parent());
    EXPECT_EQ(r.journal, (std::vector<std::string>{"parent start", "child start"}));
    engine.StepSeconds(0.2f);
    EXPECT_EQ(r.journal, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(CoreTest, RoutinesStopWithTheirComponentOrByHandle) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    r.StartCoroutine(r.Parent());
    // Disabling stops the parent and the child it waits for, so the journal keeps its two start
    // lines. Enabling again does not revive them.
    r.SetEnabled(false);
    engine.StepSeconds(0.2f);
    EXPECT_EQ(r.journal.size(), 2u);
    r.SetEnabled(true);
    auto h = r.StartCoroutine(r.Wait(0.1f));
    r.StopCoroutine(h);
    engine.StepSeconds(0.2f);
    EXPECT_EQ(r.journal.size(), 2u);
    // A disabled component cannot start one.
    r.SetEnabled(false);
    EXPECT_FALSE(r.StartCoroutine(r.Wait(0.1f)));
    EXPECT_EQ(log.CountType(LogType::Error), 1);
}

TEST_F(CoreTest, FixedStepsFollowScaledTime) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    r.StartCoroutine(r.Fixed());
    engine.StepSeconds(1.0f);
    // About 50 steps in one second means 0.02 s per step. The margin of one allows for rounding
    // where the summed frame times meet a step boundary.
    EXPECT_NEAR(r.fixedSteps, 50, 1);
    r.fixedSteps = 0;
    Time::SetTimeScale(2.0f);
    engine.StepSeconds(1.0f);
    EXPECT_NEAR(r.fixedSteps, 100, 1);
}

TEST_F(CoreTest, ThePlayersSpeedMultipliesTheTimeScaleButNotRealTime) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    r.StartCoroutine(r.Fixed());
    engine.SetPlaySpeed(1.5f);
    Time::SetTimeScale(2.0f);
    engine.StepSeconds(1.0f);
    // The two factors multiply: 1.5 * 2 = 3 scaled seconds, at 50 steps a second, make 150.
    EXPECT_NEAR(r.fixedSteps, 150, 1);
    EXPECT_NEAR(Time::time(), 3.0f, 0.05f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 0.02f);
    engine.SetPlaySpeed(0.0f);   // nonsense: back to 1x
    EXPECT_EQ(engine.playSpeed(), 1.0f);
}

TEST_F(CoreTest, OneFrameRunsAtMostAThirdOfASecondOfFixedSteps) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    r.StartCoroutine(r.Fixed());
    engine.SetFrameLength(2.0f);
    engine.Step();
    // Two seconds would hold 100 steps of 0.02 s. With the frame cut to a third of a second, 0.333
    // / 0.02 = 16.7, and 16 whole steps run.
    EXPECT_EQ(r.fixedSteps, 16);
}

TEST_F(CoreTest, RoutineFailureIsLoggedAndEndsOnlyThatRoutine) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    r.StartCoroutine(r.Throws());
    // A second routine on the same component shows that the exception does not reach its
    // neighbours.
    r.StartCoroutine(r.Wait(0.05f));
    engine.StepSeconds(0.1f);
    EXPECT_TRUE(log.Contains("routine broke"));
    EXPECT_EQ(r.journal, (std::vector<std::string>{"waited"}));
}

TEST_F(CoreTest, TaskWaitsRealTimeAndResumesThroughTheMainThreadQueue) {
    std::vector<std::string> out;
    // The returned Task is dropped, so the wait has to go on without anyone holding it.
    RealWait(out);
    Time::SetTimeScale(2.0f);   // real time is not scaled
    engine.StepSeconds(0.45f);
    EXPECT_TRUE(out.empty());
    engine.StepSeconds(0.1f);
    EXPECT_EQ(out, (std::vector<std::string>{"real"}));
}

TEST_F(CoreTest, MainThreadDrainRunsOnlyWhatWasPostedBeforeItBegan) {
    std::vector<int> order;
    MainThreadQueue::Post([&] {
        order.push_back(1);
        // Posted while the queue is being drained, this waits for the next step, so a job that
        // keeps posting itself cannot hold up a frame for ever.
        MainThreadQueue::Post([&] { order.push_back(2); });
    });
    engine.Step();
    EXPECT_EQ(order, (std::vector<int>{1}));
    engine.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(CoreTest, MainThreadFailureIsLoggedAsUnhandled) {
    MainThreadQueue::Post([] { throw std::runtime_error("boom"); });
    engine.Step();
    EXPECT_EQ(log.Lines(LogType::Error), (std::vector<std::string>{"Unhandled exception: boom"}));
}

TEST_F(CoreTest, InvokeCallsOnceAfterTheDelay) {
    auto& r = engine.CreateObject().AddComponent<Runner>();
    int calls = 0;
    r.Invoke([&] { ++calls; }, 0.1f);
    // 0.07 s falls short of the 0.1 s delay and 0.07 + 0.05 = 0.12 s passes it. The half second
    // after that shows that the call does not repeat.
    engine.StepSeconds(0.07f);
    EXPECT_EQ(calls, 0);
    engine.StepSeconds(0.05f);
    EXPECT_EQ(calls, 1);
    engine.StepSeconds(0.5f);
    EXPECT_EQ(calls, 1);
}
