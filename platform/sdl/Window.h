#pragma once
// The SDL2 window with its OpenGL 3.3 core context (through libepoxy). It pumps SDL's events
// into a WindowEvents listener, toggles fullscreen on F11 or Alt+Enter, and measures the
// time between presented frames (logged periodically when vsync is off). Where the driver
// cannot sync to the display (Xvfb), frames asked to be synced are paced by sleeping instead.
#include "platform/sdl/FrameTimer.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

namespace platform {

// No display, no video driver or no OpenGL 3.3: nothing can be drawn on this machine.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Receives the window's input. Positions are drawable pixels with the origin bottom-left,
// the same space RenderList rects and texts use.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void OnFingerDown(std::int64_t /*fingerId*/, glm::vec2 /*pixel*/) {}
    virtual void OnFingerMove(std::int64_t /*fingerId*/, glm::vec2 /*pixel*/) {}
    virtual void OnFingerUp(std::int64_t /*fingerId*/, glm::vec2 /*pixel*/) {}
    virtual void OnMouseButtonDown(int /*sdlButton*/, glm::vec2 /*pixel*/) {}
    virtual void OnMouseButtonUp(int /*sdlButton*/, glm::vec2 /*pixel*/) {}
    virtual void OnMouseMove(glm::vec2 /*pixel*/) {}
    virtual void OnKeyDown(SDL_Keycode /*key*/, bool /*repeat*/) {}
    virtual void OnKeyUp(SDL_Keycode /*key*/) {}
    virtual void OnResize(int /*drawableWidth*/, int /*drawableHeight*/) {}
    virtual void OnQuit() {}
};

struct WindowOptions {
    std::string title = "Quenvale";
    int width = 1280;   // window size in screen points; the drawable may be larger (high DPI)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool reportFrameTime = true;        // with vsync off, log frame times periodically
    double reportIntervalSeconds = 2.0;
};

class Window {
public:
    // Throws NoDisplayError (one line, with SDL's reason) when no window or context can be made.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; the listener sees all but the fullscreen shortcuts.
    void PumpEvents(WindowEvents& listener);
    bool QuitRequested() const { return m_quitRequested; }

    // Presents the frame and measures it.
    void SwapBuffers();

    int DrawableWidth() const;
    int DrawableHeight() const;
    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;  // screen points

    // Returns whether the driver accepted the change. Turning vsync on where the driver
    // cannot paces frames to the display's refresh rate instead.
    bool SetVsync(bool on);
    bool Vsync() const { return m_vsync; }  // the driver syncs to the display
    bool VsyncWanted() const { return m_vsyncWanted; }
    // Frames a second to keep to while not synchronised (sleeping out the rest of each
    // frame); 0 or less for as fast as possible.
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    void SetFullscreen(bool on);
    bool IsFullscreen() const;

    const FrameTimer& Frames() const { return m_frames; }
    std::string RendererName() const;  // the GL_RENDERER string, e.g. "llvmpipe (...)"

    // Window point (SDL mouse coordinates, origin top-left) to the centre of the drawable
    // pixel under it, origin bottom-left.
    static glm::vec2 WindowPointToPixel(glm::vec2 point, glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // SDL touch coordinates (0..1 across the window, origin top-left) to drawable pixels.
    static glm::vec2 NormalizedToPixel(glm::vec2 normalized, glm::ivec2 drawableSize);

private:
    void HandleKey(const SDL_KeyboardEvent& key, WindowEvents& listener);
    void Pace(int hertz);
    int DisplayHertz() const;

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_vsyncWanted = false;
    int m_targetFrameRate = 0;
    bool m_vsync = false;
    FrameTimer::Clock::time_point m_nextFrame{};  // when paced by sleeping
    bool m_quitRequested = false;
    bool m_reportFrameTime = true;
    double m_reportInterval = 2.0;
    std::set<SDL_Keycode> m_swallowedKeys;  // shortcut keys whose release the listener must not see
    FrameTimer m_frames;
};

}  // namespace platform
