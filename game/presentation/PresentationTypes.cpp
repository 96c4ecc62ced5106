/*
 * Ties nine component types to the names content uses for them, all in one explicit call. Nothing
 * registers itself at static initialisation, so a type left off the list is not registered here.
 */
#include "game/presentation/PresentationTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/presentation/Breathing.h"
#include "game/presentation/DeathFeedback.h"
#include "game/presentation/DemonSightWarning.h"
#include "game/presentation/LavaWarning.h"
#include "game/presentation/LeverReachWarning.h"
#include "game/presentation/MoveFeedback.h"
#include "game/presentation/TargetOutline.h"
#include "game/presentation/WarningMark.h"
#include "game/presentation/WinFlourish.h"

void RegisterPresentationTypes() {
    // The string is separate from the class name: renaming the class leaves the registered name
    // unchanged until the string is edited too.
    engine::RegisterComponent<WarningMark>("WarningMark");
    engine::RegisterComponent<DemonSightWarning>("DemonSightWarning");
    engine::RegisterComponent<LavaWarning>("LavaWarning");
    engine::RegisterComponent<LeverReachWarning>("LeverReachWarning");
    engine::RegisterComponent<MoveFeedback>("MoveFeedback");
    engine::RegisterComponent<DeathFeedback>("DeathFeedback");
    engine::RegisterComponent<WinFlourish>("WinFlourish");
    engine::RegisterComponent<TargetOutline>("TargetOutline");
    engine::RegisterComponent<Breathing>("Breathing");
}
