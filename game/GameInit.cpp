#include "game/GameInit.h"

#include "game/events/Ticker.h"

void QuenvaleGameInit() { Quenvale::Events::InstallTicker(); }
