#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main() {
    engine::Engine e;
    engine::Log::Info("Quenvale");
    return 0;
}
