#include "game/player/PlayerSounds.h"

// Silent until the audio manager plays effects by tag.
void PlayPlayerSound(PlayerSound, engine::Transform&, float) {}
