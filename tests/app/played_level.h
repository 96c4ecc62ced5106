#pragma once
// A level played headless by a shipped script, its trace read back line by line as a tool
// outside the game would read it.
#include "app/HeadlessRunner.h"
#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct PlayedLevel {
    int status = -1;
    std::vector<engine::Json> lines;
    std::string err;
    // A level opened alone leads on when it ends: its outcome is the state it was left in.
    bool levelAlone = false;

    bool Logged(const std::string& text) const {
        for (const engine::Json& l : lines)
            if (l.contains("text") && l["text"] == text) return true;
        return false;
    }
    const engine::Json* Event(const std::string& type) const {
        for (const engine::Json& l : lines)
            if (l.contains("event") && l["event"] == type) return &l;
        return nullptr;
    }
    int Count(const std::string& type) const {
        int n = 0;
        for (const engine::Json& l : lines) n += l.contains("event") && l["event"] == type;
        return n;
    }
    // The state line the run ended with, whatever scene it is in.
    const engine::Json& FinalState() const { return lines.back()["state"]; }
    // The last state line; for a level opened alone, the last one before the next scene came.
    const engine::Json& State() const {
        const engine::Json* last = &lines.back();
        if (levelAlone) {
            int scenes = 0;
            const engine::Json* before = nullptr;
            for (const engine::Json& l : lines) {
                if (l.contains("scene") && ++scenes == 2 && before) return (*before)["state"];
                if (l.contains("state")) before = &l;
            }
        }
        return (*last)["state"];
    }
    const engine::Json* Enemy(const std::string& name) const {
        for (const engine::Json& e : State()["enemies"])
            if (e["name"] == name) return &e;
        return nullptr;
    }
};

// A scene (content path; empty for none, which opens the main menu) played by the script file.
inline PlayedLevel PlaySceneFile(const std::string& scene, const std::string& scriptFile) {
    app::Options o;
    o.mode = app::Mode::Headless;
    o.scene = scene;
    o.input = scriptFile;
    o.trace = true;
    o.stateEveryTurn = true;
    std::stringstream out, err;
    PlayedLevel p;
    p.levelAlone = !scene.empty() && scene.starts_with("assets/levels/");
    p.status = app::RunHeadless(o, out, err);
    p.err = err.str();
    std::string line;
    while (std::getline(out, line)) p.lines.push_back(engine::Json::parse(line));
    return p;
}

// A scene played by content/scripts/<script>.txt.
inline PlayedLevel PlayScene(const std::string& scene, const std::string& script) {
    return PlaySceneFile(scene, std::string(QUENVALE_TEST_DATA) + "/" + script + ".txt");
}

// A scene played by a script of the test's own.
inline PlayedLevel PlaySceneWithScript(const std::string& scene, const std::string& script) {
    const auto file = std::filesystem::temp_directory_path() / ("quenvale_played_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << script;
    PlayedLevel p = PlaySceneFile(scene, file.string());
    std::filesystem::remove(file);
    return p;
}

// assets/levels/<level>.json played by content/scripts/<script>.txt.
inline PlayedLevel PlayLevel(const std::string& level, const std::string& script) {
    return PlayScene("assets/levels/" + level + ".json", script);
}

// Won: the script ran to its end, the level ended once, the hero alive on endTile.
inline void ExpectWon(const PlayedLevel& p, const engine::Json& endTile) {
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.Count("EndOfLevelEvent"), 1);
    EXPECT_EQ(p.Event("GameOverEvent"), nullptr);
    EXPECT_EQ(p.State()["hero"]["alive"], true);
    EXPECT_EQ(p.State()["hero"]["tile"], endTile);
}

// Lost: one death, no end, and the level asked for again.
inline void ExpectLost(const PlayedLevel& p) {
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.Count("GameOverEvent"), 1);
    EXPECT_TRUE(p.Logged("Player died"));
    EXPECT_EQ(p.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(p.State()["hero"]["alive"], false);
    const engine::Json* restart = p.Event("LoadSceneEvent");
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ((*restart)["fields"]["BuildIndex"], p.State()["buildIndex"]);
}
