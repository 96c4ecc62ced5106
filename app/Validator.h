#pragma once
// What `quenvale validate` finds in a level or scene file. The file is built the way the game
// loads it (every object and component made, nothing run), so every refusal the load would
// make is named, one line each; a level is then checked for what keeps it from being played
// to its end. It is not a solver: enemies, hazards and levers are not played.
#include "app/GameSession.h"

#include <string>
#include <vector>

namespace app {

struct ValidationLine {
    enum class Kind {
        Refusal,   // the game's load refuses the file
        Finding,   // it loads, but cannot be played to its end as it stands
        Warning,   // it may still be: moving help the check does not play
    };
    Kind kind = Kind::Refusal;
    std::string text;   // "file: place: reason", one line
    bool IsError() const { return kind != Kind::Warning; }
};

// Needs a session's engine (the game's types and resources); contentPath as the scene loader
// takes it. Errors first in the order met, warnings after.
std::vector<ValidationLine> ValidateContentFile(GameSession& session, const std::string& contentPath);

}  // namespace app
