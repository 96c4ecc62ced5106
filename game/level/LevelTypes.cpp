/*
 * Enters the level's component classes in the engine's type registry, each under its class name as
 * text. A new component needs its header included above and a line in the function. The names are
 * plain strings, so renaming a class does not change them.
 */
#include "game/level/LevelTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/level/ArrowPickup.h"
#include "game/level/Checkpoint.h"
#include "game/level/DeathTrigger.h"
#include "game/level/FloorCracks.h"
#include "game/level/LanternPickup.h"
#include "game/level/MovingPlatform.h"
#include "game/level/PickUp.h"
#include "game/level/ShootingLava.h"
#include "game/level/TutorialTrigger.h"

void RegisterLevelTypes() {
    engine::RegisterComponent<MovingPlatform>("MovingPlatform");
    engine::RegisterComponent<ShootingLava>("ShootingLava");
    engine::RegisterComponent<FloorCracks>("FloorCracks");
    engine::RegisterComponent<DeathTrigger>("DeathTrigger");
    engine::RegisterComponent<Checkpoint>("Checkpoint");
    engine::RegisterComponent<ArrowPickup>("ArrowPickup");
    engine::RegisterComponent<LanternPickup>("LanternPickup");
    engine::RegisterComponent<PickUp>("PickUp");
    engine::RegisterComponent<TutorialTrigger>("TutorialTrigger");
}
