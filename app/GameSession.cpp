#include "app/GameSession.h"

#include "engine/content/BuildList.h"
#include "engine/content/ContentPath.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/LevelSource.h"
#include "game/input/InputManager.h"
#include "game/levels/SceneLoader.h"
#include "game/player/TurnController.h"
#include "game/GameInit.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace app {

namespace fs = std::filesystem;

engine::Result<fs::path> ResolveCommandLinePath(const std::string& argument) {
    if (argument.empty()) return engine::Error{.reason = "an empty path names no file"};
    std::error_code ec;
    const fs::path given(argument);
    if (fs::exists(given, ec)) {
        if (fs::is_regular_file(given, ec)) return given;
        return engine::Error{.file = argument, .reason = "not a file"};
    }
    // Only a relative path that stays below its folder can name a content file.
    bool contentPath = given.is_relative();
    for (const fs::path& part : given) contentPath = contentPath && part != "..";
    if (contentPath) {
        try {
            return engine::ResolveContentPath(argument);
        } catch (const engine::ContentError& e) {
            if (e.error().reason != "file not found") return e.error();   // found, and refused
        }
        return engine::Error{.file = argument, .reason = "no such file here or in the content folder " + engine::ContentRoot().string()};
    }
    return engine::Error{.file = argument, .reason = "no such file"};
}

engine::Result<std::string> SceneArgumentToContentPath(const std::string& scene) {
    auto file = ResolveCommandLinePath(scene);
    if (!file) return file.error();
    std::error_code ec;
    fs::path root = fs::weakly_canonical(engine::ContentRoot(), ec);
    fs::path relative = fs::weakly_canonical(*file, ec).lexically_relative(root);
    // Outside only when the first part climbs out: "..x.json" is a name inside the folder.
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    // A file of the same name here does not hide the content file the argument also names.
    try {
        if (fs::path(scene).is_relative()) {
            (void)engine::ResolveContentPath(scene);
            return engine::NormalizeContentPath(scene);
        }
    } catch (const engine::ContentError&) {
    }
    return engine::Error{.file = scene, .reason = "scene files must lie inside the content folder " + root.string()};
}

GameSession::GameSession(engine::EngineConfig config) {
    QuenvaleGameInit();
    m_engine = std::make_unique<engine::Engine>(config);
    m_buildList = engine::LoadBuildList(*m_engine);
}

// The game hears that it quits (settings are saved then) while its scenes still exist.
GameSession::~GameSession() { m_engine->GetService<engine::Application>().NotifyQuitting(); }

engine::Status GameSession::LoadScene(const std::string& scene) {
    if (!m_buildList) return m_buildList;
    auto path = SceneArgumentToContentPath(scene);
    if (!path) return path.error();
    // A scene in the build list keeps its build index, so a restart reloads it; its entry
    // knows how it is built.
    int buildIndex = -1;
    const auto& list = m_engine->buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].path == *path) buildIndex = static_cast<int>(i);

    engine::Result<engine::SceneLoadState> loaded = engine::Error{};
    if (buildIndex >= 0) {
        loaded = m_engine->LoadScene(buildIndex);
    } else {
        // Read once: what it holds says whether it is a level source or a scene file.
        std::shared_ptr<const engine::Json> doc;
        try {
            doc = std::make_shared<const engine::Json>(engine::ReadContentJson(*path));
        } catch (const engine::ContentError& e) {
            return e.error();
        }
        const bool level = doc->is_object() && doc->contains("layers");
        engine::SceneEntry entry{fs::path(*path).stem().string(), *path, [doc, level, path = *path](engine::Scene& s) {
                                     if (level) BuildLevel(s, ReadLevelSource(*doc, path), path);
                                     else engine::BuildSceneDocument(s, *doc, path);
                                 }};
        loaded = m_engine->LoadScene(entry, -1);
    }
    if (!loaded) return loaded.error();
    return {};
}

engine::Status GameSession::LoadFirstScene() {
    if (!m_buildList) return m_buildList;
    if (m_engine->buildList().empty()) return engine::Error{.file = std::string(engine::kBuildListPath), .reason = "the build list is empty"};
    auto loaded = m_engine->LoadScene(0);
    if (!loaded) return loaded.error();
    return {};
}

bool GameSession::IsSettled() const {
    if (!Quenvale::Events::EventDispatcher::IsIdle()) return false;
    if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->IsChangingScene()) return false;
    engine::GameObject* hero = engine::FindWithTag("Player");
    if (!hero) return true;
    auto* input = hero->GetComponent<InputManager>();
    auto* turns = hero->GetComponent<TurnController>();
    if (turns && turns->HasOpenTurns()) return false;
    return !input || (input->IsReadyForInput() && !input->HasBufferedInputs() && input->InputBlockingCount() == 0);
}

}  // namespace app
