#pragma once
// `quenvale generate --seed N [--mechanics LIST] [--out FILE]`: a new level, drawn at random from
// the seed, proven by the solver. Candidates are drawn one after another from the seed and each
// is validated and solved; the most interesting one whose every featured mechanic is needed is
// kept (see Score). The budget is counted in candidates and solver positions, never in seconds,
// so a seed gives the same level on every machine.
#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// What a level can be made to need, and how the need is proven:
//   "cracked"   floors that bear the hero once (made whole, it is solved sooner or has fewer
//               positions it can no longer be won from);
//   "climbing"  the goal on a raised shelf, sometimes under overhangs (no solution without
//               climbing);
//   "demon"     a demon that notices the hero and follows his trail (without it, solved sooner
//               or fewer dead positions);
//   "soul"      a soul watching the one way across, an arrow to pick up first (no solution
//               without shooting);
//   "lever"     a gap bridged by a platform that a lever moves (no solution without levers);
//   "fiend"     the same, the lever beyond the gap, for the fiend to pull (no solution without
//               sending him).
std::vector<std::string> GeneratorMechanics();

struct GenerateOptions {
    std::uint32_t seed = 0;
    std::vector<std::string> mechanics{"cracked"};
    std::string out;               // empty: generated/seed-N.json in the content folder
    int candidates = 16;           // drawn at most
    std::int64_t maxPositions = 3'000;       // a solve that explores more proves nothing
    std::int64_t budgetPositions = 40'000;   // no further candidate once this many were explored
};

struct GenerateResult {
    std::string source;   // the level's text
    int length = 0;
    std::int64_t positions = 0;
    std::int64_t dead = 0;
    int score = 0;
    int index = -1;       // the kept candidate's
    int tried = 0;        // candidates drawn
    int proven = 0;       // of them, solvable with every featured mechanic needed
    std::int64_t explored = 0;   // positions explored over every solve
    double seconds = 0;
};

// How interesting a proven level is: ten a move of its shortest solution, plus the share of its
// positions from which it can no longer be won, in percent.
int Score(int length, std::int64_t positions, std::int64_t dead);

// The level's text for a candidate drawn from the seed (deterministic); exposed for tests.
std::string DrawCandidate(std::uint32_t seed, int index, const std::vector<std::string>& mechanics);

// Draws, proves and scores candidates, a line for each in notes ("candidate 3: solved without
// climb"); the best, or nullopt when none was proven (why in err). Scratch files go to the
// content folder's generated/ folder.
std::optional<GenerateResult> GenerateLevel(const GenerateOptions& options, std::ostream& notes, std::ostream& err);

// Writes the text to the file through a partial file renamed into place: a reader sees the
// old file or the new, never half of one. False (and why in err) when it cannot.
bool WriteFileAtomically(const std::string& file, const std::string& text, std::ostream& err);

// The daily puzzle's making: the mechanics a date's seed features (two of them, none slow to
// prove), the options it is generated with (a budget small enough for a tap in the menu), the
// folder its levels are kept in ($XDG_DATA_HOME/quenvale/daily, or ~/.local/share/quenvale/daily)
// and the level itself: the kept copy when there is one, else made, kept (atomically) and returned.
std::vector<std::string> DailyMechanics(std::uint32_t seed);
GenerateOptions DailyOptions(std::uint32_t seed);
std::filesystem::path DailyFolder();
engine::Result<std::string> DailyLevel(const std::string& date, std::uint32_t seed);
// Gives the main menu's daily puzzle its maker (DailyLevel).
void InstallDailyPuzzle();

// Writes the best level to options.out; prints its scores. 0 when one was proven, 1 otherwise.
int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
