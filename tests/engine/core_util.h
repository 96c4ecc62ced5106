#pragma once
// A headless engine with the console quiet and the log captured.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Records lifecycle calls into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() { engine::Log::SetConsoleEnabled(false); }
    engine::LogCapture log;
    Journal j;                 // outlives the engine: teardown callbacks still write to it
    engine::Engine engine;
};
