// A level played headless: the input is a level source, played by the sandbox walk script for
// at most a fixed number of frames, as `quenvale run --headless` would.
#include "support/FuzzSupport.h"

#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "engine/content/ContentPath.h"
#include "engine/render/Screen.h"

namespace {
constexpr int kMaxFrames = 900;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    static const std::vector<app::Command> script = app::LoadScript(engine::ContentRoot() / "scripts/sandbox_walk.txt");
    const std::string path = fuzz::WriteInput(data, size);
    auto session = fuzz::NewSession();
    if (engine::Status loaded = session->LoadScene(path); !loaded) {
        fuzz::ExpectOneLineNaming(loaded.error().Message(), path);
        return 0;
    }
    engine::Engine& engine = session->engine();
    engine.GetService<engine::Screen>().SetSize(1280, 720);
    engine.Step();
    app::ScriptPlayer player(script, "sandbox_walk.txt");
    for (int frame = 0; frame < kMaxFrames && player.Frame(*session) == app::ScriptPlayer::State::Running; ++frame)
        engine.Step();
    return 0;
}
