// The game's own sound library: every tag but Pickup has sounds, levelled by what they mean,
// and the export writes them.
#include "audio_util.h"

#include "game/audio/AudioManager.h"
#include "game/audio/SoundExport.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

using namespace audio_test;
namespace fs = std::filesystem;

namespace {

// A file that cannot be read or is too short leaves rate 0 and no samples: rms() is then 0, and
// seconds() is 0/0, a NaN that fails both less-than and greater-than checks.
struct Wav {
    int rate = 0;
    std::vector<std::int16_t> samples;
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(rate); }
    float rms() const {
        double sum = 0;
        // Scales 16-bit samples to the range -1 to 1, so a sample of -16384 counts as -0.5 and
        // adds 0.25 to the sum.
        for (auto s : samples) sum += (s / 32768.0) * (s / 32768.0);
        return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    }
};

// Reads the plain layout with a 44-byte header and no search for chunks: the rate is little-endian
// in bytes 24 to 27, so 0x44 0xAC 0 0 gives 44100, and the samples start at byte 44.
Wav ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    Wav w;
    if (b.size() < 44) return w;
    w.rate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
    // The bound i + 1 skips an odd last byte instead of reading past the end. The cast restores
    // the sign: bytes FF FF make 65535, which becomes -1.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
    return w;
}

class LibraryTest : public AudioTest {};

TEST_F(LibraryTest, EveryTagButPickupHasOneAssetWithShortAudibleClips) {
    AudioManager* m = AudioManager::Instance();
    ASSERT_NE(m, nullptr);
    std::map<AudioTag, int> assets;
    for (const auto& asset : m->audioAssets()) {
        ASSERT_TRUE(asset);
        ++assets[asset->audioTag()];
        EXPECT_FALSE(asset->audioClips().empty()) << AudioTagName(asset->audioTag());
        for (const auto& clip : asset->audioClips()) {
            ASSERT_TRUE(clip);
            EXPECT_LT(clip->length(), 5.0f) << clip->name();
            float peak = 0;
            for (float s : clip->data()) peak = std::max(peak, std::abs(s));
            // A peak of 0.05 is about -26 dBFS; a clip of near silence fails here even though it
            // has samples.
            EXPECT_GT(peak, 0.05f) << clip->name();
        }
    }
    // Walks the enum rather than the map, so a tag with no asset is checked too: the lookup then
    // inserts a count of 0 and the comparison with 1 fails.
    for (const auto& [tag, name] : engine::EnumNames<AudioTag>::values) {
        // A second asset of a tag would never be heard.
        if (tag == AudioTag::Pickup) EXPECT_EQ(assets[tag], 0);
        else EXPECT_EQ(assets[tag], 1) << name;
    }
    EXPECT_TRUE(log.Entries().empty());
}

// Peak and RMS in dBFS of a tag's loudest clip as it is heard: the clip's own level plus the
// volume its callers pass.
struct Level {
    // The floor matches the 1e-6 clamp in Heard, as 20 * log10(1e-6) is -120. A tag with no clips
    // keeps this value.
    float peak = -120.0f;
    float rms = -120.0f;
};

// Takes the highest peak and the highest RMS separately, so the two can come from different clips.
// A peak of 0.5 at volume 0.5 is heard as 0.25, about -12 dBFS.
Level Heard(AudioTag tag, float volume) {
    Level level;
    for (const auto& asset : AudioManager::Instance()->audioAssets()) {
        if (asset->audioTag() != tag) continue;
        for (const auto& clip : asset->audioClips()) {
            float peak = 0;
            double sum = 0;
            for (float s : clip->data()) {
                peak = std::max(peak, std::abs(s));
                sum += static_cast<double>(s) * s;
            }
            // The divisor is at least 1, so an empty clip gives an RMS of 0 and not a NaN.
            const float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<std::size_t>(clip->data().size(), 1))));
            level.peak = std::max(level.peak, 20.0f * std::log10(std::max(peak * volume, 1e-6f)));
            level.rms = std::max(level.rms, 20.0f * std::log10(std::max(rms * volume, 1e-6f)));
        }
    }
    return level;
}

TEST_F(LibraryTest, EffectsAreLevelledByWhatTheyMean) {
    // Volumes as the callers pass them: a button 0.35, a step 0.5, a death 1.
    const Level button = Heard(AudioTag::ButtonPress, 0.35f);
    const Level steps = Heard(AudioTag::FootSteps, 0.5f);
    for (AudioTag kill : {AudioTag::PlayerDeath, AudioTag::PlayerFall, AudioTag::DemonAttack, AudioTag::SoulAttack, AudioTag::Lava}) {
        const Level death = Heard(kill, 1.0f);
        SCOPED_TRACE(AudioTagName(kill));
        // 12 dB is about four times the amplitude, and -3 dBFS is a peak of about 0.71 of full
        // scale.
        EXPECT_GT(death.peak, button.peak + 12.0f) << "a click well below a death";
        EXPECT_GT(death.rms, button.rms + 12.0f);
        EXPECT_GT(death.peak, -3.0f) << "a death is the loudest thing there is";
    }
    EXPECT_LT(steps.peak, button.peak) << "footsteps below a click";
    EXPECT_LT(steps.rms, button.rms);
    // The refused swipe is as soft as the interface.
    EXPECT_LE(Heard(AudioTag::Refused, 0.5f).peak, button.peak + 3.0f);
}

TEST_F(LibraryTest, TheExportWritesEveryClipAndTheMusicAsAudibleWavFiles) {
    // The process id keeps test runs side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / fmt::format("quenvale-sounds-{}", ::getpid());
    fs::remove_all(dir);
    auto files = ExportSoundLibrary(dir);
    std::set<std::string> tags;
    int music = 0;
    for (const auto& file : files) {
        ASSERT_TRUE(fs::exists(file)) << file;
        Wav wav = ReadWav(file);
        EXPECT_GT(wav.rms(), 0.01f) << file.filename();
        std::string stem = file.stem().string();
        if (stem.starts_with("Music_")) {
            ++music;
            EXPECT_GT(wav.seconds(), 4.0f) << stem;   // a few seconds to loop, not a blip
            continue;
        }
        EXPECT_LT(wav.seconds(), 5.0f) << stem;
        // Cuts the stem at its last underscore, so "FootSteps_2" counts for the tag "FootSteps".
        // Several clips of one tag fall together in the set.
        tags.insert(stem.substr(0, stem.rfind('_')));
    }
    fs::remove_all(dir);
    EXPECT_GE(music, 2);
    std::set<std::string> expected;
    for (const auto& [tag, name] : engine::EnumNames<AudioTag>::values)
        if (tag != AudioTag::Pickup) expected.insert(std::string(name));
    // Comparing whole sets catches a tag without a file as well as a file whose tag is not
    // expected.
    EXPECT_EQ(tags, expected);
}

TEST_F(LibraryTest, TheExportNamesAFolderItCannotMake) {
    try {
        // Folders cannot be made under /proc, even by root, so the failure does not depend on the
        // user running the tests.
        ExportSoundLibrary("/proc/no-such-place/sounds");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/no-such-place/sounds"), std::string::npos) << e.what();
    }
}

}  // namespace
