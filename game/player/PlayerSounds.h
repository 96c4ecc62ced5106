#pragma once
// The hero's sound effects, named as the audio manager's tags name them. They go through this
// one call so the hero's code does not change when the audio manager takes them over.
#include "engine/core/Transform.h"

enum class PlayerSound { PlayerDeath, PlayerFall, BowShoot, LanternHit, FootSteps };

void PlayPlayerSound(PlayerSound sound, engine::Transform& at, float volume);
