#include "game/GameTypes.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioGameTypes.h"
#include "game/bow/ArrowController.h"
#include "game/bow/BowAnimationController.h"
#include "game/enemies/MovingEnemy.h"
#include "game/enemies/SoulEnemy.h"
#include "game/grid/GridTypes.h"
#include "game/level/LevelTypes.h"
#include "game/narrative/DialogueAsset.h"
#include "game/narrative/DialogueTrigger.h"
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
    engine::RegisterComponent<SoulEnemy>("SoulEnemy");
    engine::RegisterAnimationEvent<&SoulEnemy::AttackPlayer>("AttackPlayer");
    engine::RegisterStateMachineBehaviour<BowAnimationController>("BowAnimationController");
    engine::RegisterComponent<ArrowController>("ArrowController");
    engine::RegisterAsset<DialogueAsset>("DialogueAsset");
    engine::RegisterComponent<DialogueTrigger>("DialogueTrigger");
}
