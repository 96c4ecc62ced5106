#pragma once
// Writes every sound of the game as a WAV file so it can be listened to: each clip of each
// effect in the audio manager's library as "<Tag>_<n>.wav" (n from 1), and each music piece in
// assets/Audio/Music as "Music_<name>.wav".
#include <filesystem>
#include <vector>

// Needs a running engine (the library is loaded through its resources). Returns the files
// written; throws std::runtime_error naming what failed (the folder, a file, the library).
std::vector<std::filesystem::path> ExportSoundLibrary(const std::filesystem::path& dir);
