#include "app/GameSession.h"

#include "app/Generator.h"
#include "app/HintFinder.h"

#include "engine/content/BuildList.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Instantiate.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Application.h"
#include "engine/core/Find.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/LevelSource.h"
#include "game/input/InputManager.h"
#include "game/levels/SceneLoader.h"
#include "game/player/TurnController.h"
#include "game/GameInit.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <utility>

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
    InstallHintFinder();
    InstallDailyPuzzle();
    m_engine = std::make_unique<engine::Engine>(config);
    m_buildList = engine::LoadBuildList(*m_engine);
}

// The game hears that it quits (settings are saved then) while its scenes still exist.
GameSession::~GameSession() {
    engine::Engine::Scope current(*m_engine);
    m_engine->GetService<engine::Application>().NotifyQuitting();
}

engine::Status GameSession::LoadScene(const std::string& scene) {
    if (!m_buildList) return m_buildList;
    auto path = SceneArgumentToContentPath(scene);
    if (!path) return path.error();
    // A scene in the build list keeps its build index, so a restart reloads it; its entry
    // knows how it is built.
    int buildIndex = -1;
    std::string kind = "scene";
    const auto& list = m_engine->buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].path == *path) {
            buildIndex = static_cast<int>(i);
            kind = list[i].kind;
        }

    engine::Result<engine::SceneLoadState> loaded = engine::Error{};
    if (buildIndex >= 0) {
        loaded = m_engine->LoadScene(buildIndex);
    } else {
        // Read once: what it holds says whether it is a level source or a scene file, and
        // the first build uses what was read (a restart reads the file again).
        std::shared_ptr<const engine::Json> doc;
        try {
            doc = std::make_shared<const engine::Json>(engine::ReadContentJson(*path));
        } catch (const engine::ContentError& e) {
            return e.error();
        }
        if (doc->is_object() && doc->contains("layers")) kind = "level";
        const engine::SceneBuilder* builder = engine::FindSceneBuilder(kind);
        if (!builder) return engine::Error{.file = *path, .reason = "no builder for scenes of kind '" + kind + "'"};
        auto read = std::make_shared<std::shared_ptr<const engine::Json>>(std::move(doc));
        engine::SceneEntry entry{fs::path(*path).stem().string(), *path,
                                 [builder, read, level = kind == "level", path = *path](engine::Scene& s) {
                                     if (auto d = std::exchange(*read, nullptr)) {
                                         if (level) BuildLevel(s, ReadLevelSource(*d, path), path);
                                         else engine::BuildSceneDocument(s, *d, path);
                                     } else {
                                         (*builder)(s, path);
                                     }
                                 },
                                 kind};
        if (kind == "level") {
            // A level of its own is listed after the shipped scenes, so a death or Restart
            // reloads it by build index as any level is reloaded.
            std::vector<engine::SceneEntry> extended = list;
            extended.push_back(entry);
            buildIndex = static_cast<int>(extended.size()) - 1;
            m_engine->SetBuildList(std::move(extended));
            loaded = m_engine->LoadScene(buildIndex);
        } else {
            loaded = m_engine->LoadScene(entry, -1);
        }
    }
    if (!loaded) return loaded.error();
    if (kind == "level") PlayInLevelFlow();
    return {};
}

void GameSession::PlayInLevelFlow() {
    // The main menu brings the loader; a level opened alone gets one of its own, as though
    // it had been chosen there.
    if (!SceneLoader::Instance()) engine::Instantiate(std::string_view(kSceneLoaderTemplate));
    if (SceneLoader* loader = SceneLoader::Instance()) loader->PlayActiveSceneAsLevel();
}

engine::Status GameSession::LoadFirstScene() {
    if (!m_buildList) return m_buildList;
    if (m_engine->buildList().empty()) return engine::Error{.file = std::string(engine::kBuildListPath), .reason = "the build list is empty"};
    auto loaded = m_engine->LoadScene(0);
    if (!loaded) return loaded.error();
    return {};
}

bool GameSession::IsSettled() const {
    // Asked between frames: of this session's engine, whichever else is current on the thread.
    engine::Engine::Scope current(*m_engine);
    if (!Quenvale::Events::EventDispatcher::IsIdle()) return false;
    if (SceneLoader* loader = SceneLoader::Instance(); loader && loader->IsChangingScene()) return false;
    engine::GameObject* hero = engine::FindWithTag("Player");
    if (!hero) return true;
    auto* input = hero->GetComponent<InputManager>();
    if (hero->GetComponent<TurnController>() && Board::Current().HasOpenTurns()) return false;
    if (!input) return true;
    // A dead hero waits for nothing more: the loader reloads the level (a scene change,
    // above) or, with none, play is over.
    return !input->HasBufferedInputs() && Board::Current().IsQuiet();
}

}  // namespace app
