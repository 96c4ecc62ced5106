#pragma once
// `quenvale frame-check [LEVEL...]`: plays each level's winning script
// (scripts/<level>_win.txt) headless and, at every position where the game settles, checks
// the board is framed on every screen shape (game/camera/FramingCheck.h). With no LEVEL, every
// level of the build list. Prints a line for each object off screen (level, position, shape,
// object, why) and a summary line per level; exits 1 when anything was off screen or a level
// could not be played.
#include <ostream>
#include <string>
#include <vector>

namespace app {

int FrameCheck(const std::vector<std::string>& levels, std::ostream& out, std::ostream& err);

}  // namespace app
