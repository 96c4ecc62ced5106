#pragma once
// May be attached to the hero's shooting states; it does nothing of its own.
#include "engine/anim/StateMachineBehaviour.h"

class PlayerShootAnimationBehaviour : public engine::StateMachineBehaviour {};
