#include "app/GameSession.h"

#include "engine/content/BuildList.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/events/EventDispatcher.h"
#include "game/input/InputManager.h"
#include "game/player/TurnController.h"
#include "game/GameInit.h"

#include <filesystem>

namespace app {

namespace fs = std::filesystem;

std::string SceneArgumentToContentPath(const std::string& scene) {
    fs::path given(scene);
    std::error_code ec;
    if (fs::exists(given, ec)) {
        fs::path root = fs::weakly_canonical(engine::ContentRoot(), ec);
        fs::path file = fs::weakly_canonical(given, ec);
        fs::path relative = file.lexically_relative(root);
        if (relative.empty() || relative.native().starts_with(".."))
            throw engine::ContentError(scene + ": scene files must lie inside the content folder " + root.string());
        return relative.generic_string();
    }
    return engine::NormalizeContentPath(scene);
}

GameSession::GameSession(engine::EngineConfig config) {
    QuenvaleGameInit();
    m_engine = std::make_unique<engine::Engine>(config);
    engine::LoadBuildList(*m_engine);
}

GameSession::~GameSession() = default;

namespace {
// The engine logs why a load failed; the last error line is the reason to hand back.
std::string LastError(const engine::LogCapture& capture, std::string fallback) {
    auto errors = capture.Lines(engine::LogType::Error);
    return errors.empty() ? std::move(fallback) : errors.back();
}
}  // namespace

bool GameSession::LoadScene(const std::string& scene, std::string& error) {
    std::string path;
    std::string kind = "scene";
    try {
        path = SceneArgumentToContentPath(scene);
        engine::Json doc = engine::ReadContentJson(path);
        if (doc.is_object() && doc.contains("layers")) kind = "level";
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // A scene in the build list keeps its build index, so a restart reloads it.
    int buildIndex = -1;
    const auto& list = m_engine->buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].path == path) buildIndex = static_cast<int>(i);

    engine::LogCapture capture;
    bool ok;
    if (buildIndex >= 0) {
        ok = m_engine->LoadScene(buildIndex);
    } else {
        const engine::SceneBuilder* builder = engine::FindSceneBuilder(kind);
        if (!builder) {
            error = path + ": no builder for scenes of kind '" + kind + "'";
            return false;
        }
        engine::SceneEntry entry{fs::path(path).stem().string(), path,
                                 [builder, path](engine::Scene& s) { (*builder)(s, path); }};
        ok = m_engine->LoadScene(entry, -1);
    }
    if (!ok) error = LastError(capture, path + ": the scene failed to load");
    return ok;
}

bool GameSession::LoadFirstScene(std::string& error) {
    if (m_engine->buildList().empty()) {
        error = "the build list is empty";
        return false;
    }
    engine::LogCapture capture;
    if (m_engine->LoadScene(0)) return true;
    error = LastError(capture, "the first scene failed to load");
    return false;
}

bool GameSession::IsSettled() const {
    if (!Quenvale::Events::EventDispatcher::IsIdle()) return false;
    engine::GameObject* hero = engine::FindWithTag("Player");
    if (!hero) return true;
    auto* input = hero->GetComponent<InputManager>();
    auto* turns = hero->GetComponent<TurnController>();
    if (turns && turns->HasOpenTurns()) return false;
    return !input || (input->IsReadyForInput() && !input->HasBufferedInputs() && input->InputBlockingCount() == 0);
}

}  // namespace app
