#pragma once
// A level played headless by a shipped script, its trace read back line by line as a tool
// outside the game would read it.
#include "app/HeadlessRunner.h"
#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

struct PlayedLevel {
    int status = -1;
    std::vector<engine::Json> lines;
    std::string err;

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
    const engine::Json& State() const { return lines.back()["state"]; }
    const engine::Json* Enemy(const std::string& name) const {
        for (const engine::Json& e : State()["enemies"])
            if (e["name"] == name) return &e;
        return nullptr;
    }
};

// A scene (content path; empty for none, which opens the main menu) played by the script file
// at scriptPath.
inline PlayedLevel PlayScriptFile(const std::string& scene, const std::string& scriptPath) {
    app::Options o;
    o.mode = app::Mode::Headless;
    o.scene = scene;
    o.input = scriptPath;
    o.trace = true;
    std::stringstream out, err;
    PlayedLevel p;
    p.status = app::RunHeadless(o, out, err);
    p.err = err.str();
    std::string line;
    while (std::getline(out, line)) p.lines.push_back(engine::Json::parse(line));
    return p;
}

// The same played by content/scripts/<script>.txt.
inline PlayedLevel PlayScene(const std::string& scene, const std::string& script) {
    return PlayScriptFile(scene, std::string(QUENVALE_TEST_DATA) + "/" + script + ".txt");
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
