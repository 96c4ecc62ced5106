#pragma once
// The window a frame-time benchmark draws in: vsync off, no periodic report (the program
// prints its own summary). Null, after one line saying so, when there is no display, so the
// benchmark can exit 0 on a machine without one.
#include "platform/sdl/Window.h"

#include <fmt/format.h>

#include <memory>
#include <string>

inline std::unique_ptr<platform::Window> OpenBenchWindow(const std::string& program) {
    platform::WindowOptions options;
    options.title = "Quenvale " + program;
    options.vsync = false;
    options.reportFrameTime = false;
    std::unique_ptr<platform::Window> window;
    try {
        window = std::make_unique<platform::Window>(options);
    } catch (const platform::NoDisplayError& e) {
        fmt::print("{}: no display available, nothing measured ({})\n", program, e.what());
        return nullptr;
    }
    if (window->Vsync()) fmt::print("{}: warning: the driver kept vsync on; times are capped by the display\n", program);
    return window;
}
