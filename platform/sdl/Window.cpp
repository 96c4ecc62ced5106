#include "platform/sdl/Window.h"

#include "engine/core/Log.h"

#include "platform/sdl/Gl.h"

#include <fmt/format.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <chrono>
#include <thread>

namespace platform {

namespace {

std::string SdlError() {
    const char* error = SDL_GetError();
    return error && *error ? error : "unknown reason";
}

#ifndef __EMSCRIPTEN__
// A page loads no libraries: this is for the desktop's GL driver.
std::set<std::string> LoadedLibraries() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// The GL driver (Mesa's DRI module and what it pulls in) is unloaded when SDL closes the
// display, and with it the static state that still points at the driver's allocations: a
// leak checker then reports them, and the next window reloads and re-initialises the whole
// driver. Keeping whatever opening the context loaded avoids both.
void KeepLoaded(const std::set<std::string>& before) {
    for (const std::string& name : LoadedLibraries()) {
        if (before.contains(name)) continue;
        if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
}
#endif

// libwayland finds its compositor through XDG_RUNTIME_DIR (or an absolute WAYLAND_DISPLAY, or
// a socket handed over in WAYLAND_SOCKET). Without any of them SDL's probe of Wayland cannot
// succeed and only makes libwayland print "XDG_RUNTIME_DIR is invalid or not set" on stderr.
bool WaylandReachable() {
    auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value && *value;
    };
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    return set("XDG_RUNTIME_DIR") || set("WAYLAND_SOCKET") || (display && display[0] == '/');
}

// Probe every video driver SDL has but Wayland, in SDL's own order, when Wayland cannot be
// reached and nobody asked for a driver.
void SkipUnreachableWayland() {
    if (WaylandReachable() || SDL_GetHint(SDL_HINT_VIDEODRIVER)) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "wayland") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

Window::Window(const WindowOptions& options)
    : m_reportFrameTime(options.reportFrameTime), m_reportInterval(options.reportIntervalSeconds) {
#ifndef __EMSCRIPTEN__
    const std::set<std::string> librariesBefore = LoadedLibraries();
#endif
    SDL_SetMainReady();
    // A touch must reach the listener once, as a touch: the game maps mouse input to touches
    // itself, so SDL's synthetic mouse events for fingers would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SkipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw NoDisplayError(fmt::format("Cannot open a window: no display available ({})", SdlError()));
    // With no display SDL falls back to drawing off screen, which would run the game unseen.
    // Only someone who asks for that (SDL_VIDEODRIVER=offscreen, e.g. for screenshots) gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && *requested)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplayError(fmt::format(
            "Cannot open a window: no display available (SDL found only its {} driver; set SDL_VIDEODRIVER={} to draw without a display)",
            driver, driver));
    }

#ifdef __EMSCRIPTEN__
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    auto fail = [this](const std::string& message) {
        if (m_context) SDL_GL_DeleteContext(m_context);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return NoDisplayError(message);
    };
    if (!m_window) throw fail(fmt::format("Cannot open a window: {}", SdlError()));
    m_context = SDL_GL_CreateContext(m_window);
#ifdef __EMSCRIPTEN__
    if (!m_context) throw fail(fmt::format("Cannot create a WebGL 2 context: {}", SdlError()));
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) throw fail(fmt::format("Cannot use the WebGL context: {}", SdlError()));
#else
    if (!m_context) throw fail(fmt::format("Cannot create an OpenGL 3.3 core context: {}", SdlError()));
    if (SDL_GL_MakeCurrent(m_window, m_context) != 0) throw fail(fmt::format("Cannot use the OpenGL context: {}", SdlError()));
    KeepLoaded(librariesBefore);
    const int version = epoxy_gl_version();
    if (version < 33)
        throw fail(fmt::format("OpenGL 3.3 is not available (the driver offers {}.{})", version / 10, version % 10));
#endif
    SetVsync(options.vsync);
}

Window::~Window() {
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::vec2 Window::WindowPointToPixel(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale = glm::vec2(drawableSize) / glm::max(glm::vec2(windowSize), glm::vec2(1.0f));
    const glm::vec2 topDown = (point + 0.5f) * scale;
    return {topDown.x, static_cast<float>(drawableSize.y) - topDown.y};
}

glm::vec2 Window::NormalizedToPixel(glm::vec2 normalized, glm::ivec2 drawableSize) {
    return {normalized.x * static_cast<float>(drawableSize.x), (1.0f - normalized.y) * static_cast<float>(drawableSize.y)};
}

void Window::PumpEvents(WindowEvents& listener) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                m_quitRequested = true;
                listener.OnQuit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) listener.OnResize(DrawableWidth(), DrawableHeight());
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(event.key, listener);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const glm::vec2 pixel = NormalizedToPixel({event.tfinger.x, event.tfinger.y}, DrawableSize());
                const std::int64_t id = event.tfinger.fingerId;
                if (event.type == SDL_FINGERDOWN) listener.OnFingerDown(id, pixel);
                else if (event.type == SDL_FINGERMOTION) listener.OnFingerMove(id, pixel);
                else listener.OnFingerUp(id, pixel);
                break;
            }
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    listener.OnMouseMove(WindowPointToPixel({event.motion.x, event.motion.y}, WindowSize(), DrawableSize()));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                const glm::vec2 pixel = WindowPointToPixel({event.button.x, event.button.y}, WindowSize(), DrawableSize());
                if (event.type == SDL_MOUSEBUTTONDOWN) listener.OnMouseButtonDown(event.button.button, pixel);
                else listener.OnMouseButtonUp(event.button.button, pixel);
                break;
            }
            default:
                break;
        }
    }
}

void Window::HandleKey(const SDL_KeyboardEvent& key, WindowEvents& listener) {
    const SDL_Keycode code = key.keysym.sym;
    if (key.type == SDL_KEYDOWN) {
        const bool toggle = code == SDLK_F11 || (code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT));
        if (toggle) {
            if (!key.repeat) SetFullscreen(!IsFullscreen());
            m_swallowedKeys.insert(code);
            return;
        }
        listener.OnKeyDown(code, key.repeat != 0);
    } else {
        if (m_swallowedKeys.erase(code) > 0) return;
        listener.OnKeyUp(code);
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(m_window);
    if (m_vsyncWanted && !m_vsync) Pace(DisplayHertz());
    else if (!m_vsyncWanted && m_targetFrameRate > 0) Pace(m_targetFrameRate);
    m_frames.Tick();
    if (m_frames.WindowSeconds() < m_reportInterval) return;
    const FrameStats stats = m_frames.TakeStats();  // taken even when silent, so samples never pile up
    if (!m_vsyncWanted && m_reportFrameTime)
        engine::Log::Info("Frame time: median {:.2f} ms, 99th percentile {:.2f} ms over {} frames", stats.medianMs,
                          stats.p99Ms, stats.frames);
}

int Window::DrawableWidth() const { return DrawableSize().x; }
int Window::DrawableHeight() const { return DrawableSize().y; }

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(m_window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::WindowSize() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(m_window, &size.x, &size.y);
    return size;
}

bool Window::SetVsync(bool on) {
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from requestAnimationFrame, in step with the display.
    m_vsync = true;
    m_vsyncWanted = on;
    return true;
#else
    const bool accepted = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    m_vsync = accepted ? on : SDL_GL_GetSwapInterval() != 0;
    m_vsyncWanted = on;
    m_nextFrame = FrameTimer::Clock::now();
    return accepted;
#endif
}

int Window::DisplayHertz() const {
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(m_window);
    return index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
}

void Window::Pace([[maybe_unused]] int hertz) {
#ifdef __EMSCRIPTEN__
    // Sleeping in the browser would only freeze the page: its frames come paced.
#else
    const auto period = std::chrono::duration_cast<FrameTimer::Clock::duration>(std::chrono::duration<double>(1.0 / hertz));
    const auto now = FrameTimer::Clock::now();
    // A frame that ran long starts a fresh schedule rather than rushing the next ones.
    m_nextFrame = now > m_nextFrame + period ? now : m_nextFrame + period;
    std::this_thread::sleep_until(m_nextFrame);
#endif
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::Log::Warning("Cannot switch fullscreen {}: {}", on ? "on" : "off", SdlError());
}

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0; }

std::string Window::RendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

}  // namespace platform
