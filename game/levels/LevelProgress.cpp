/*
 * Keeps one number per level in the preference store and derives the rest from it: a best count
 * above zero means finished.
 */
#include "game/levels/LevelProgress.h"

#include "engine/prefs/PreferenceStore.h"
#include "game/levels/LevelAsset.h"

#include <algorithm>
#include <limits>

namespace LevelProgress {

// The key is built from the level's name, so renaming a level loses sight of its record, and
// levels with equal names share one.
std::string BestKey(const LevelAsset& level) { return "Progress." + level.LevelName() + ".best"; }

bool IsFinished(const LevelAsset& level) { return BestMoves(level) > 0; }

int BestMoves(const LevelAsset& level) { return std::max(0, engine::PreferenceStore::Current().GetInt(BestKey(level))); }

void RecordFinished(const LevelAsset& level, std::size_t moves) {
    // A level finished without a move still counts as finished: it is stored as one.
    const int count = static_cast<int>(std::clamp<std::size_t>(moves, 1, std::numeric_limits<int>::max()));
    const int best = BestMoves(level);
    // A tie writes nothing: with a best of 7, finishing in 7 returns here and finishing in 6
    // replaces it.
    if (best > 0 && best <= count) return;
    engine::PreferenceStore& store = engine::PreferenceStore::Current();
    if (store.SetInt(BestKey(level), count)) store.Save();
}

LevelAsset* FirstUnfinished(const std::vector<engine::Ref<LevelAsset>>& levels) {
    LevelAsset* first = nullptr;
    for (const auto& level : levels) {
        if (!level) continue;
        // Remembers the first non-null level as the fallback; a list without one gives null.
        if (!first) first = level.get();
        if (!IsFinished(*level)) return level.get();
    }
    return first;
}

}  // namespace LevelProgress
