/*
 * Writes the game's sounds to WAV files in two passes: first the clips held by the audio manager's
 * assets, then the music pieces found by listing the music folder. Each path is added to the
 * result just before its file is written, and a failure ends the export with an exception, leaving
 * the files already written in place.
 */
#include "game/audio/SoundExport.h"

#include "engine/content/AudioContent.h"
#include "engine/audio/Wav.h"
#include "engine/content/ContentPath.h"
#include "game/audio/AudioManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMusicFolder = "assets/Audio/Music";

}  // namespace

std::vector<fs::path> ExportSoundLibrary(const fs::path& dir) {
    std::error_code ec;
    // A folder that already exists is not an error.
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error(fmt::format("{}: could not create the folder ({})", dir.string(), ec.message()));
    AudioManager* manager = AudioManager::Instance();
    if (!manager) throw std::runtime_error(fmt::format("the audio manager ({}) could not be loaded", AudioManager::kResourcePath));

    std::vector<fs::path> written;
    for (const auto& asset : manager->audioAssets()) {
        if (!asset) continue;
        int n = 0;
        for (const auto& clip : asset->audioClips()) {
            if (!clip) continue;
            // The number goes up only for clips that exist: with an empty second entry, the first
            // and third clips become _1 and _2.
            written.push_back(dir / fmt::format("{}_{}.wav", AudioTagName(asset->audioTag()), ++n));
            engine::WriteWav(written.back(), *clip);
        }
    }

    std::vector<fs::path> pieces;
    // With the error code passed in, a music folder that cannot be opened gives an empty list and
    // not an exception.
    for (const auto& entry : fs::directory_iterator(engine::ContentRoot() / kMusicFolder, ec))
        if (entry.path().extension() == ".json") pieces.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of the result the same from run to
    // run.
    std::sort(pieces.begin(), pieces.end());
    for (const auto& piece : pieces) {
        try {
            auto clip = engine::LoadAudioClip(fmt::format("{}/{}", kMusicFolder, piece.filename().string()));
            written.push_back(dir / fmt::format("Music_{}.wav", clip->name()));
            engine::WriteWav(written.back(), *clip);
        } catch (const engine::ContentError& e) {
            // Rethrown so that callers have one exception type to catch.
            throw std::runtime_error(e.what());
        }
    }
    return written;
}
