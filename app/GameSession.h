#pragma once
// What every front end shares: the game's types registered, the content folder, the build
// list, and the scene named on the command line loaded into a fresh engine.
#include "engine/core/Engine.h"
#include "engine/core/Result.h"

#include <filesystem>

#include <memory>
#include <string>
#include <string_view>

namespace app {

// The loader the main menu brings, for a level opened without it.
inline constexpr std::string_view kSceneLoaderTemplate = "templates/SceneLoader.json";

class GameSession {
public:
    explicit GameSession(engine::EngineConfig config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& engine() { return *m_engine; }

    // Loads a scene file or a level source named on the command line (the rule of
    // ResolveCommandLinePath). A level plays inside the level flow, as one chosen in the main
    // menu: a death or Restart reloads it at its checkpoint, Main menu leaves it, and its end
    // leads to the next level of the list (the main menu for a level the list does not name). The error (file, place, reason) otherwise, not printed yet;
    // the scene that was there stays. A build list that could not be read fails every load.
    engine::Status LoadScene(const std::string& scene);
    // Loads the first scene of the build list (the main menu).
    engine::Status LoadFirstScene();

    // No turn is open, input is ready, nothing is buffered or queued: the next swipe will be
    // taken at once. True when the scene has no hero.
    bool IsSettled() const;
private:
    void PlayInLevelFlow();

    std::unique_ptr<engine::Engine> m_engine;
    // Without the build list a level cannot restart nor lead on: every load fails with why.
    engine::Status m_buildList;
};

// Paths on the command line (--scene, --input, validate) follow one rule: a path that names an
// existing file from the current folder is that file; otherwise it is a path inside the content
// folder ("assets/levels/sandbox.json", "scripts/sandbox_walk.txt"), which may not leave it.
engine::Result<std::filesystem::path> ResolveCommandLinePath(const std::string& argument);

// The same for a scene, as a content path: a scene's file must lie inside the content folder,
// since everything it names is found there.
engine::Result<std::string> SceneArgumentToContentPath(const std::string& scene);

}  // namespace app
