#pragma once
// What every front end shares: the game's types registered, the content folder, the build
// list, and the scene named on the command line loaded into a fresh engine.
#include "engine/core/Engine.h"

#include <memory>
#include <string>

namespace app {

class GameSession {
public:
    explicit GameSession(engine::EngineConfig config);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& engine() { return *m_engine; }

    // Loads a scene file or a level source, named by content path ("assets/levels/x.json") or
    // by a file path inside the content folder. False with a one-line reason otherwise; the
    // scene that was there stays.
    bool LoadScene(const std::string& scene, std::string& error);
    // Loads the first scene of the build list (the main menu).
    bool LoadFirstScene(std::string& error);

    // No turn is open, input is ready, nothing is buffered or queued: the next swipe will be
    // taken at once. True when the scene has no hero.
    bool IsSettled() const;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

// Maps a command-line scene argument to a content path; throws engine::ContentError.
std::string SceneArgumentToContentPath(const std::string& scene);

}  // namespace app
