/*
 * Ties the type names written in content files to the C++ classes behind them. RegisterGameTypes
 * takes the engine's own types first, then calls one function per family (grid, audio, player,
 * presentation), and then names the remaining classes itself. The call used decides what a class
 * is registered as: component, data asset, animation event or state machine behaviour. It has to
 * run before content that names these types is loaded.
 */
#include "game/GameTypes.h"
#include "game/board/PlayControls.h"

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
#include "game/level/ArrowPickup.h"
#include "game/level/Checkpoint.h"
#include "game/level/DeathTrigger.h"
#include "game/level/FloorCracks.h"
#include "game/level/LanternPickup.h"
#include "game/level/MovingPlatform.h"
#include "game/level/PickUp.h"
#include "game/level/ShootingLava.h"
#include "game/level/TutorialTrigger.h"
#include "game/narrative/DialogueAsset.h"
#include "game/narrative/DialogueTrigger.h"
#include "game/levels/LevelAsset.h"
#include "game/levels/ChapterTab.h"
#include "game/levels/LevelButton.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelSelectUI.h"
#include "game/levels/MainMenuScreen.h"
#include "game/levels/SceneLoader.h"
#include "game/levels/PresentationSettings.h"
#include "game/levels/SettingsManager.h"
#include "game/narrative/MessageBox.h"
#include "game/player/PlayerTypes.h"
#include "game/presentation/PresentationTypes.h"
#include "game/variables/FloatVariable.h"
#include "game/variables/IntVariable.h"

// One line per type, in one place: a static library drops objects that only hold
// self-registering initialisers.
void RegisterGameTypes() {
    engine::RegisterEngineTypes();
    RegisterGridTypes();
    // The audio family brings the GameSettings asset with it, so that type has no line of its own
    // below.
    RegisterAudioGameTypes();
    RegisterPlayerTypes();
    RegisterPresentationTypes();
    // The string is the name content files use, and it is independent of the C++ class name.
    // Renaming the class needs a change only between the angle brackets; changing the string
    // breaks the content files that still carry the old one.
    engine::RegisterComponent<MovingPlatform>("MovingPlatform");
    engine::RegisterComponent<ShootingLava>("ShootingLava");
    engine::RegisterComponent<FloorCracks>("FloorCracks");
    engine::RegisterComponent<DeathTrigger>("DeathTrigger");
    engine::RegisterComponent<Checkpoint>("Checkpoint");
    engine::RegisterComponent<ArrowPickup>("ArrowPickup");
    engine::RegisterComponent<LanternPickup>("LanternPickup");
    engine::RegisterComponent<PickUp>("PickUp");
    engine::RegisterComponent<TutorialTrigger>("TutorialTrigger");
    // Assets are data objects loaded from content, not parts of a game object, so they go through
    // RegisterAsset even when the screens and triggers that use them are components.
    engine::RegisterAsset<FloatVariable>("FloatVariable");
    engine::RegisterAsset<IntVariable>("IntVariable");
    engine::RegisterAsset<LevelAsset>("LevelAsset");
    engine::RegisterComponent<SceneLoader>("SceneLoader");
    engine::RegisterComponent<LevelSelectUI>("LevelSelectUI");
    engine::RegisterComponent<LevelButton>("LevelButton");
    engine::RegisterComponent<ChapterTab>("ChapterTab");
    engine::RegisterComponent<LevelResult>("LevelResult");
    engine::RegisterComponent<SettingsManager>("SettingsManager");
    engine::RegisterComponent<PresentationSettings>("PresentationSettings");
    engine::RegisterComponent<MainMenuScreen>("MainMenuScreen");
    engine::RegisterComponent<MessageBox>("MessageBox");
    engine::RegisterComponent<MovingEnemy>("MovingEnemy");
    engine::RegisterComponent<SoulEnemy>("SoulEnemy");
    // The member function itself is the template argument, so an animation event named
    // "AttackPlayer" leads to SoulEnemy::AttackPlayer. SoulEnemy still needs its own component
    // line as well.
    engine::RegisterAnimationEvent<&SoulEnemy::AttackPlayer>("AttackPlayer");
    engine::RegisterStateMachineBehaviour<BowAnimationController>("BowAnimationController");
    engine::RegisterComponent<ArrowController>("ArrowController");
    engine::RegisterAsset<DialogueAsset>("DialogueAsset");
    engine::RegisterComponent<DialogueTrigger>("DialogueTrigger");
    engine::RegisterComponent<PlayControls>("PlayControls");
}
