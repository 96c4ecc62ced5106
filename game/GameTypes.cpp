#include "game/GameTypes.h"

#include "engine/content/EngineTypes.h"
#include "engine/content/TypeRegistry.h"

// One line per type, in one place: a static library drops objects that only hold
// self-registering initialisers.
void RegisterGameTypes() {
    engine::RegisterEngineTypes();
}
