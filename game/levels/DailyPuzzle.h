#pragma once
// The daily puzzle: a level made from the date (the UTC day, so every machine has the same
// puzzle that day) and played as a level opened alone: a death or Restart reloads it, its end
// leads back to the main menu, and nothing of it enters the chapters' progress. The game knows
// only the date and the seed; what makes the level from them (the generator, with its cache)
// is installed by the program.
#include "engine/core/Result.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace DailyPuzzle {

// "2026-12-25": the UTC day the time point falls on.
std::string DateOf(std::chrono::system_clock::time_point when);
// The seed a date "YYYY-MM-DD" makes: its digits as one number (20261225); 0 for anything else.
std::uint32_t SeedOf(const std::string& date);

// The day's level source text, and a content path holding a copy (for what loads levels by
// path, as the hint does; empty when none could be written).
struct Made {
    std::string source;
    std::string contentPath;
};
// Makes the day's level, or says why it could not.
using Maker = std::function<engine::Result<Made>(const std::string& date, std::uint32_t seed)>;
void SetMaker(Maker maker);
bool HasMaker();

// Makes (or fetches) the level of the day `now` falls on, adds it to the build list and starts
// the scene change to it; the error when there is no maker or the level cannot be made or read.
engine::Status Open(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace DailyPuzzle
