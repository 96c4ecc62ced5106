/*
 * Ties each class the hero's scenes need to the string name it is registered under. Components and
 * animation-state behaviours go through separate calls, because they derive from different engine
 * bases. The classes lean on one another through references and component lookups, so the groups
 * below belong together.
 */
#include "game/player/PlayerTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/content/TypeRegistry.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/bow/BowTarget.h"
#include "game/camera/CameraChangeTrigger.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/camera/PlayerCameraTargetLocation.h"
#include "game/input/InputManager.h"
#include "game/input/PointerHandler.h"
#include "game/level/MovingPlatform.h"
#include "game/levers/FiendController.h"
#include "game/levers/Lever_Manager.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerDeathScript.h"
#include "game/player/PlayerInventory.h"
#include "game/player/PlayerMoveAnimationListener.h"
#include "game/player/PlayerShootAnimationBehaviour.h"
#include "game/player/PlayerStart.h"
#include "game/player/TurnController.h"

void RegisterPlayerTypes() {
    // Each string repeats its class name, but nothing in the language links the two: renaming a
    // class leaves its string as it was.
    engine::RegisterComponent<InputManager>("InputManager");
    engine::RegisterComponent<PointerHandler>("PointerHandler");
    engine::RegisterComponent<TurnController>("TurnController");
    engine::RegisterComponent<PlayerController>("PlayerController");
    engine::RegisterComponent<PlayerInventory>("PlayerInventory");
    engine::RegisterComponent<PlayerAnimationController>("PlayerAnimationController");
    engine::RegisterComponent<PlayerDeathScript>("PlayerDeathScript");
    engine::RegisterComponent<PlayerStart>("PlayerStart");
    engine::RegisterStateMachineBehaviour<PlayerMoveAnimationListener>("PlayerMoveAnimationListener");
    // The class is empty, yet it is registered so that a shooting state carrying it has a type to
    // name.
    engine::RegisterStateMachineBehaviour<PlayerShootAnimationBehaviour>("PlayerShootAnimationBehaviour");

    // PlayerStart looks for a PlayerCameraManager on the follow camera's object and hands it that
    // camera.
    engine::RegisterComponent<PlayerCameraManager>("PlayerCameraManager");
    engine::RegisterComponent<PlayerCameraTargetLocation>("PlayerCameraTargetLocation");
    engine::RegisterComponent<CameraChangeTrigger>("CameraChangeTrigger");

    // PlayerController's fields refer to a FiendController and a BowOfArtemisController.
    engine::RegisterComponent<Lever_Manager>("Lever_Manager");
    engine::RegisterComponent<FiendController>("FiendController");
    engine::RegisterComponent<BowTarget>("BowTarget");
    engine::RegisterComponent<BowOfArtemisController>("BowOfArtemisController");
    engine::RegisterComponent<HeadsUpDisplay>("HeadsUpDisplay");
}
