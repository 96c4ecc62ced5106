#pragma once
// The player's progress, kept in the preference store beside the settings (so it is saved the
// same way: atomically, a corrupt file set aside with one warning) and surviving a restart:
// per level, whether it was finished and the fewest moves it was finished in.
#include "engine/core/Object.h"

#include <cstddef>
#include <string>
#include <vector>

class LevelAsset;

namespace LevelProgress {

// The key a level's best move count is stored under.
std::string BestKey(const LevelAsset& level);
bool IsFinished(const LevelAsset& level);
// The fewest moves the level was finished in; 0 when it never was.
int BestMoves(const LevelAsset& level);
// Notes the level finished in `moves` moves (keeping the best) and saves the store.
void RecordFinished(const LevelAsset& level, std::size_t moves);
// The first level of `levels` not yet finished; the first level when all are.
LevelAsset* FirstUnfinished(const std::vector<engine::Ref<LevelAsset>>& levels);

}  // namespace LevelProgress
