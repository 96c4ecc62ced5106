#include "app/WindowedGame.h"

#include "app/GameSession.h"
#include "app/HintFinder.h"
#include "app/InputBridge.h"
#include "app/ScriptPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderCollector.h"
#include "engine/ui/UISystem.h"
#include "game/board/HintBoard.h"
#include "game/presentation/PresentationOptions.h"
#include "platform/openal/OpenAlDevice.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/Window.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace app {
namespace {

int Fail(const std::string& reason) {
    fmt::print(stderr, "quenvale: {}\n", reason);
    return 1;
}

// Sends this process's stderr to /dev/null while it lives: ALSA and OpenAL print a page of
// their own when they find no sound card, where the game says so in one line.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = m_saved >= 0 ? ::open("/dev/null", O_WRONLY) : -1;   // nothing we could not undo
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (m_saved < 0) return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};

std::unique_ptr<engine::AudioDevice> OpenSoundDevice() {
    std::string reason;
    std::unique_ptr<engine::AudioDevice> device;
    {
        QuietStderr quiet;
        device = platform::OpenAlDevice::Open(nullptr, reason);
    }
    if (device) return device;
    engine::Log::Warning("No sound device: {}; playing without sound", reason);
    return std::make_unique<engine::NullAudioDevice>();
}

// The frame time, with vsync off, in the bottom-right corner (clear of the display's buttons),
// as large as the smallest text of the game: a thirtieth of the screen's shorter side.
class Overlay {
public:
    static constexpr double kFrameTimeWindow = 0.5;   // the shown frame time is the mean over this
    static constexpr int kOrder = 1 << 20;            // over the game's user interface

    explicit Overlay(const platform::Font& font) : m_font(font) {}

    void Add(engine::RenderList& list, glm::ivec2 size, double frameSeconds) {
        const float shorter = static_cast<float>(std::min(size.x, size.y));
        const float margin = std::max(8.0f, shorter / 45.0f);
        m_frameSum += frameSeconds;
        ++m_frameCount;
        if (m_frameSum >= kFrameTimeWindow) {
            m_frameText = fmt::format("{:.1f} ms", 1000.0 * m_frameSum / m_frameCount);
            m_frameSum = 0;
            m_frameCount = 0;
        }
        const float px = shorter / 30.0f;
        const float w = m_font.MeasureWidth(m_frameText, px);
        list.texts.push_back({m_frameText, {static_cast<float>(size.x) - margin - w, margin}, px, {0.85f, 0.9f, 0.8f, 0.9f}});
        list.texts.back().order = kOrder;
    }

private:
    const platform::Font& m_font;
    double m_frameSum = 0;
    int m_frameCount = 0;
    std::string m_frameText = "-- ms";
};

// With no scene named: the main menu.
engine::Status LoadStartScene(GameSession& session, const Options& options) {
    if (!options.scene.empty()) return session.LoadScene(options.scene);
    return session.LoadFirstScene();
}

}  // namespace

// Declared in the order they are made; destroyed the other way round, so the renderer's GL
// objects go before the window's context.
struct WindowedGame::Impl {
    Options options;
    std::optional<ScriptPlayer> script;
    std::optional<GameSession> session;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::optional<InputBridge> input;
    std::optional<Overlay> overlay;
    engine::RenderCollector collector;
    engine::RenderList list;
    std::chrono::steady_clock::time_point openStarted = std::chrono::steady_clock::now();
    bool shown = false;   // a frame has been presented
    bool takeScreenshot = false;
    std::string error;

    FrameResult Fail(std::string reason) {
        error = std::move(reason);
        return FrameResult::Failed;
    }
};

std::unique_ptr<WindowedGame> WindowedGame::Open(const Options& options, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!options.input.empty()) {
        auto file = ResolveCommandLinePath(options.input);
        if (!file) {
            error = file.error().Message();
            return nullptr;
        }
        try {
            impl->script.emplace(LoadScript(*file, options.input), options.input);
        } catch (const ScriptError& e) {
            error = e.what();
            return nullptr;
        }
    }
    if (!options.screenshot.empty() && !impl->script) impl->script.emplace(std::vector<Command>{}, "");  // the first frame

    GameSession& session = impl->session.emplace(engine::EngineConfig{.realClock = true, .audioDevice = OpenSoundDevice});
    if (engine::Status loaded = LoadStartScene(session, options); !loaded) {
        error = loaded.error().Message();
        return nullptr;
    }

    platform::WindowOptions windowOptions;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.width = options.windowSize.x;
    windowOptions.height = options.windowSize.y;
    windowOptions.vsync = options.vsync;
    impl->window = std::make_unique<platform::Window>(windowOptions);
    try {
        impl->renderer = std::make_unique<platform::GlRenderer>(platform::Font::Load(platform::LocateDefaultFont()));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    impl->overlay.emplace(impl->renderer->TextFont());
    InputBridge& input = impl->input.emplace(session.engine());
    input.OnResize(impl->window->DrawableWidth(), impl->window->DrawableHeight());
    return std::unique_ptr<WindowedGame>(new WindowedGame(std::move(impl)));
}

WindowedGame::WindowedGame(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
WindowedGame::~WindowedGame() = default;

GameSession& WindowedGame::Session() { return *m_impl->session; }
platform::Window& WindowedGame::Window() { return *m_impl->window; }
const std::string& WindowedGame::Error() const { return m_impl->error; }

WindowedGame::FrameResult WindowedGame::Frame() {
    Impl& m = *m_impl;
    engine::Engine& engine = m.session->engine();
    const bool screenshotMode = !m.options.screenshot.empty();
    m.window->PumpEvents(*m.input);
    if (m.window->QuitRequested() || m.input->QuitRequested()) {
        if (screenshotMode) return m.Fail(m.options.screenshot + ": not saved, the window was closed first");
        return FrameResult::Finished;
    }
    // The script starts once the scene has had its first frame: touches before it would
    // reach components that have not started listening yet.
    if (m.script && !m.takeScreenshot && engine.time().frameCount > 0) {
        const ScriptPlayer::State state = m.script->Frame(*m.session);
        if (state == ScriptPlayer::State::Failed) return m.Fail(m.script->Error());
        const bool over = state == ScriptPlayer::State::Finished || state == ScriptPlayer::State::Quit;
        if (over && screenshotMode) m.takeScreenshot = true;   // after one more frame
        else if (state == ScriptPlayer::State::Quit) return FrameResult::Finished;
        else if (over) m.script.reset();   // the player takes over
    }
    m.input->Update();
    // The player's animation speed applies to the window only: headless runs keep 1x.
    if (const auto* options = engine.FindService<PresentationOptions>()) engine.SetPlaySpeed(options->AnimationSpeed());
    engine.Step();
    // Where there are no threads a hint is searched for here, a slice a frame.
    HintBoard::RunSlices(kHintSliceSeconds);
    auto& application = engine.GetService<engine::Application>();
    if (application.quitRequested() && !screenshotMode) return FrameResult::Finished;
    // The game asks for its frame pacing; --no-vsync (measuring) overrules it.
    if (m.options.vsync) {
        const bool vsync = application.vSyncCount() > 0;
        if (vsync != m.window->VsyncWanted()) m.window->SetVsync(vsync);
        m.window->SetTargetFrameRate(application.targetFrameRate());
    }

    const glm::ivec2 size = m.window->DrawableSize();
    // Not every window system reports a resize (Xvfb going fullscreen does not): the screen
    // that touches and the user interface use follows what is drawn.
    if (size != m.input->ScreenSize()) m.input->OnResize(size.x, size.y);
    m.list.Clear();
    m.collector.Collect(engine, m.list);
    engine.GetService<engine::UISystem>().Collect(m.list);
    if (!m.options.vsync) m.overlay->Add(m.list, size, m.window->Frames().LastFrameSeconds());
    m.renderer->Draw(m.list, size.x, size.y);
    if (m.takeScreenshot) {
        std::string error;
        if (!platform::SaveScreenshot(m.options.screenshot, size.x, size.y, error)) return m.Fail(error);
        return FrameResult::Finished;
    }
    m.window->SwapBuffers();
    if (!m.shown) {
        m.shown = true;
        const std::chrono::duration<double> opening = std::chrono::steady_clock::now() - m.openStarted;
        engine::Log::Info("First frame shown {:.3f} s after the game began to open", opening.count());
    }
    return FrameResult::Running;
}

int RunWindowed(const Options& options) {
    // Per-move diagnostics ("All Turns Ended") are info lines, for traces and --verbose; a
    // player's terminal shows warnings and errors. The headless demo after a failed window
    // still tells the turns.
    struct ConsoleLevel {
        explicit ConsoleLevel(bool verbose) { engine::Log::SetConsoleMinimum(verbose ? engine::LogType::Info : engine::LogType::Warning); }
        ~ConsoleLevel() { engine::Log::SetConsoleMinimum(engine::LogType::Info); }
    } console(options.verbose);
    std::string error;
    std::unique_ptr<WindowedGame> game = WindowedGame::Open(options, error);
    if (!game) return Fail(error);
    for (;;) {
        switch (game->Frame()) {
            case WindowedGame::FrameResult::Running: break;
            case WindowedGame::FrameResult::Finished: return 0;
            case WindowedGame::FrameResult::Failed: return Fail(game->Error());
        }
    }
}

}  // namespace app
