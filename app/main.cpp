#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameInit.h"

int main() {
    QuenvaleGameInit();
    engine::Engine e;
    engine::Log::Info("Quenvale");
    return 0;
}
