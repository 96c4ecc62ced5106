#include "game/GameInit.h"

#include "game/GameTypes.h"
#include "game/board/UndoHistory.h"
#include "game/events/Ticker.h"

#include <mutex>

void QuenvaleGameInit() {
    // The registries are filled once per process, whichever thread gets here first; the
    // others wait until they are complete.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterGameTypes();
        Quenvale::Events::InstallTicker();
        UndoHistory::Install();
    });
}
