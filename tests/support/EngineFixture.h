#pragma once
// A headless engine with the console quiet and the log captured. Tearing down shuts the
// engine down (every object destroyed, the main-thread queue worked off), fails the test if
// any handler is still subscribed on its event bus (every subscriber must unsubscribe when it
// is disabled), then destroys it.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    // Subclasses that override TearDown call this one last.
    void TearDown() override;

    engine::Engine& engine() { return *m_engine; }
    void Step(int frames = 1) { m_engine->StepFrames(frames); }

    engine::LogCapture log;   // outlives the engine: teardown still writes to it

private:
    std::unique_ptr<engine::Engine> m_engine;
};
