#pragma once
// Command-line tools of the quenvale executable.
#include <ostream>
#include <string>

namespace app {

// `quenvale export-sounds DIR`: every synthesised clip of the sound library as a WAV file.
int ExportSounds(const std::string& dir, std::ostream& out, std::ostream& err);

// `quenvale validate LEVEL`: a level source's face lists and reachability.
int ValidateLevel(const std::string& level, std::ostream& out, std::ostream& err);

}  // namespace app
