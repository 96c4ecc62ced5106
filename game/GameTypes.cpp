#include "game/GameTypes.h"

#include "engine/content/EngineTypes.h"
#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioGameTypes.h"
#include "game/enemies/MovingEnemy.h"
#include "game/grid/GridTypes.h"
#include "game/level/LevelTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/variables/FloatVariable.h"
#include "game/variables/IntVariable.h"

// One line per type, in one place: a static library drops objects that only hold
// self-registering initialisers.
void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    RegisterGridTypes();
    RegisterAudioGameTypes();
    RegisterPlayerTypes();
    RegisterLevelTypes();
    engine::RegisterAsset<FloatVariable>("FloatVariable");
    engine::RegisterAsset<IntVariable>("IntVariable");
    engine::RegisterComponent<MovingEnemy>("MovingEnemy");
}
