// The game in a browser page: the windowed game (SDL's emscripten window, WebGL 2, emscripten's
// OpenAL) run from the page's animation frames, the preferences kept in the browser's storage,
// and the state of play readable by the page (quenvale_state, quenvale_press_point), which
// the browser tests use. The page's address may name a scene (?scene=FILE), which arrives
// here as --scene FILE; anything but a scene is refused with one line.
#include "app/Cli.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "app/WindowedGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/board/HintBoard.h"
#include "platform/sdl/Window.h"
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<app::WindowedGame> g_game;
std::string g_state;

int Fail(const std::string& reason) {
    std::fprintf(stderr, "quenvale: %s\n", reason.c_str());
    return 1;
}

}  // namespace

// The state line the headless trace ends with, plus the frame count, whether the game is
// settled and the stored settings, as one JSON object; null before the game is open. The
// text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quenvale_state() {
    if (!g_game) return "null";
    engine::Engine& engine = g_game->Session().engine();
    engine::Json state = app::GameState(engine);
    state["frame"] = engine.time().frameCount;
    state["settled"] = g_game->Session().IsSettled();
    // The hint on the board: "swipe", "tap", "lost" (no way on), or null.
    const HintMove* hint = HintBoard::Of(engine).Shown();
    state["hint"] = !hint ? engine::Json(nullptr)
                          : engine::Json(hint->kind == HintMove::Kind::Swipe ? "swipe"
                                         : hint->kind == HintMove::Kind::Tap ? "tap"
                                                                            : "lost");
    const engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    engine::Json kept = engine::Json::object();
    for (const char* key : {"MasterVolume", "MusicVolume", "SfxVolume"})
        if (prefs.HasKey(key)) kept[key] = prefs.GetFloat(key);
    if (prefs.HasKey("Mute")) kept["Mute"] = prefs.GetInt("Mute");
    state["preferences"] = kept;
    g_state = state.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    return g_state.c_str();
}

// Where a tap presses the named widget: {"x":X,"y":Y} in drawable pixels, origin bottom-left,
// or {"error":"why not"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quenvale_press_point(const char* name) {
    if (!g_game) return R"({"error":"the game is not open"})";
    std::string why;
    const std::optional<glm::vec2> at = app::PressPoint(g_game->Session().engine(), name, why);
    g_state = (at ? engine::Json{{"x", at->x}, {"y", at->y}} : engine::Json{{"error", why}}).dump();
    return g_state.c_str();
}

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const app::UsageError& e) {
        return Fail(e.what());
    }
    if (options.mode != app::Mode::Window || !options.screenshot.empty())
        return Fail("the page plays the game only (a scene may be named)");
    engine::Log::SetConsoleMinimum(options.verbose ? engine::LogType::Info : engine::LogType::Warning);
    engine::PreferenceStore::SetFilesChangedHook(platform::web::PersistFiles);

    std::string error;
    try {
        g_game = app::WindowedGame::Open(options, error);
    } catch (const platform::NoDisplayError& e) {
        return Fail(e.what());
    }
    if (!g_game) return Fail(error);
    platform::web::RunFrames([first = true]() mutable {
        const app::WindowedGame::FrameResult result = g_game->Frame();
        if (first) platform::web::NoteFirstFrame();
        first = false;
        if (result == app::WindowedGame::FrameResult::Running) return true;
        if (result == app::WindowedGame::FrameResult::Failed) Fail(g_game->Error());
        return false;
    });
    return 0;
}
