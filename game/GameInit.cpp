#include "game/GameInit.h"

#include "game/GameTypes.h"
#include "game/events/Ticker.h"

void QuenvaleGameInit() {
    RegisterGameTypes();
    Quenvale::Events::InstallTicker();
}
