#pragma once
// `quenvale generate --seed N [--mechanics LIST] [--out FILE]`: a new level, drawn at random from
// the seed, proven by the solver. Many candidates are drawn (a fixed number, so a seed gives the
// same level on every machine), each is solved, and the most interesting solvable one is kept:
// the longest shortest solution, then the most positions from which it can no longer be won.
// A candidate counts only when every mechanic it features is needed.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// "cracked": floors that bear the hero once (made whole, the level is solved sooner or has fewer
// positions it can no longer be won from);
std::vector<std::string> GeneratorMechanics();

struct GenerateOptions {
    std::uint32_t seed = 0;
    std::vector<std::string> mechanics{"cracked"};
    std::string out;              // empty: generated/seed-N.json in the content folder
    int candidates = 10;          // drawn and solved; the budget of one seed
    std::int64_t maxPositions = 5'000;
};

struct GenerateResult {
    std::string source;   // the level's text
    int length = 0;
    std::int64_t positions = 0;
    std::int64_t dead = 0;
    int tried = 0;        // candidates drawn
    int proven = 0;       // of them, solvable with every featured mechanic needed
};

// The level's text for a candidate drawn from the seed (deterministic); exposed for tests.
std::string DrawCandidate(std::uint32_t seed, int index, const std::vector<std::string>& mechanics);

// Writes the best level to options.out; prints its scores. 0 when one was proven, 1 otherwise.
int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
