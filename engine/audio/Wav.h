#pragma once
// Writes a clip as a 16-bit mono WAV file, so synthesised sounds can be listened to.
#include "engine/audio/AudioClip.h"

#include <filesystem>

namespace engine {

// Throws std::runtime_error naming the file when it cannot be written.
void WriteWav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace engine
