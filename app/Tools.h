#pragma once
// Command-line tools of the quenvale executable.
#include <ostream>
#include <string>

namespace app {

// `quenvale export-sounds DIR`: every synthesised clip of the sound library as a WAV file.
int ExportSounds(const std::string& dir, std::ostream& out, std::ostream& err);

// `quenvale validate LEVEL`: every refusal the game's load would make, then whether the level
// can be finished (Validator.h). Exit 0 only when it loads and can be.
int ValidateLevel(const std::string& level, std::ostream& out, std::ostream& err);

// `quenvale progress`: the player's progress as the main menu reads it, a line a level in play
// order ("Prologue: finished, best 5, par 5" or "First Climb: not finished, par 16"), then
// "finished N of M". Exit 1 when the main menu and its levels cannot be loaded.
int ShowProgress(std::ostream& out, std::ostream& err);

}  // namespace app
