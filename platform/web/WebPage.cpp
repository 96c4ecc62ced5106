#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <utility>

namespace platform::web {
namespace {

std::function<bool()> g_frame;

void CallFrame() {
    if (!g_frame()) {
        emscripten_cancel_main_loop();
        g_frame = nullptr;
        EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
    }
}

}  // namespace

void RunFrames(std::function<bool()> frame) {
    g_frame = std::move(frame);
    // 0 frames a second: requestAnimationFrame; false: main returns and the page runs on.
    emscripten_set_main_loop(CallFrame, 0, false);
}

void PersistFiles() {
    EM_ASM({ if (Module.quenvalePersist) Module.quenvalePersist(); });
}

void NoteFirstFrame() {
    EM_ASM({ if (Module.quenvaleFirstFrame) Module.quenvaleFirstFrame(); });
}

}  // namespace platform::web
