// The game settings asset against a mixer and a preference store of the test's own.
#include "support/EngineFixture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/content/Resources.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/levels/GameSettings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::PreferenceStore;

namespace {

class SettingsTest : public EngineTest {
protected:
    SettingsTest() {
        // Process id and test name keep concurrent runs and neighbouring tests out of each other's
        // preference file; remove_all then clears what an earlier process with the same id may
        // have left.
        dir = fs::temp_directory_path() / fmt::format("quenvale-settings-{}-{}", ::getpid(),
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Reopen();
        settings.SetAudioMixer(mixer.get());
    }
    ~SettingsTest() override { fs::remove_all(dir); }   // the store went with the engine
    // As a new run would: the store reads the file again.
    void Reopen() { PreferenceStore::SetCurrent(std::make_unique<PreferenceStore>(dir / "preferences.json")); }
    float Level(const char* parameter) const {
        // No test expects 99, so a call that leaves db untouched shows up as a wrong level.
        float db = 99;
        mixer->GetFloat(parameter, db);
        return db;
    }
    void ExpectLevels(float master, float music, float sfx) const {
        EXPECT_NEAR(Level("MasterVolume"), master, 1e-3f);
        EXPECT_NEAR(Level("MusicVolume"), music, 1e-3f);
        EXPECT_NEAR(Level("SFXVolume"), sfx, 1e-3f);
    }

    fs::path dir;
    // Declared before settings, which is handed only the bare pointer: members are destroyed in
    // reverse order, so the mixer outlives its user.
    std::shared_ptr<engine::AudioMixer> mixer = engine::AudioMixer::CreateDefault();
    GameSettings settings;
};

TEST(GameSettingsConversions, LinearToDecibelsAndBack) {
    struct Case {
        float linear, decibels;
    };
    // Decibels are 20 * log10(linear): 0.5 gives -6.0206 and 0.0001 gives -80. Input is held
    // between 0.0001 and 1, so 0 and -3 also end at -80, and 2 at 0.
    for (Case c : {Case{1.0f, 0.0f}, Case{0.5f, -6.0206f}, Case{0.0001f, -80.0f}, Case{0.0f, -80.0f},
                   Case{-3.0f, -80.0f}, Case{2.0f, 0.0f}})
        EXPECT_NEAR(GameSettings::ToMixerLevel(c.linear), c.decibels, 1e-3f) << c.linear;
    // The tolerance is this small because the expected value is itself only 0.0001.
    EXPECT_NEAR(GameSettings::FromMixerLevel(-80.0f), 0.0001f, 1e-9f);
    EXPECT_FLOAT_EQ(GameSettings::FromMixerLevel(0.0f), 1.0f);
    EXPECT_NEAR(GameSettings::FromMixerLevel(-6.0206f), 0.5f, 1e-4f);
}

TEST_F(SettingsTest, WithNothingStoredTheAuthoredDefaultsApplyUnmuted) {
    settings.SetStartingValues();
    ExpectLevels(0, 0, 0);
    EXPECT_FALSE(settings.MuteVolume());
    EXPECT_FLOAT_EQ(settings.MasterVolume(), 1.0f);
}

TEST_F(SettingsTest, AStoredZeroIsMinusEightyDecibelsAndSavesBackAsTheFloor) {
    PreferenceStore::Current().SetFloat("MusicVolume", 0.0f);
    settings.SetStartingValues();
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80.0f);
    // The zero does not survive the round trip: it becomes -80 dB in the mixer, which reads back
    // as 0.0001, and that is what gets saved.
    EXPECT_NEAR(settings.MusicVolume(), 0.0001f, 1e-9f);
    settings.SaveSettings();
    Reopen();
    EXPECT_NEAR(PreferenceStore::Current().GetFloat("MusicVolume"), 0.0001f, 1e-9f);
}

TEST_F(SettingsTest, SettersDriveTheMixerAndGettersReadIt) {
    settings.SetMasterVolume(0.5f);
    settings.SetSfxVolume(0.1f);
    // 0.1 is 20 * -1 = -20 dB. Music was not set and stays at 0 dB.
    ExpectLevels(-6.0206f, 0.0f, -20.0f);
    EXPECT_NEAR(settings.MasterVolume(), 0.5f, 1e-5f);
    mixer->SetFloat("SFXVolume", -40.0f);   // whoever moved it, the getter tells
    EXPECT_NEAR(settings.SfxVolume(), 0.01f, 1e-6f);
}

TEST_F(SettingsTest, MuteSaveLoadUnmuteBringsTheVolumesBack) {
    settings.SetStartingValues();
    settings.SetMasterVolume(0.5f);
    settings.SetMusicVolume(0.25f);
    settings.SetSfxVolume(0.8f);
    settings.SetMuteVolume(true);
    ExpectLevels(-80, -80, -80);
    EXPECT_NEAR(settings.MusicVolume(), 0.25f, 1e-5f);   // the remembered one, not the silence
    settings.SaveSettings();

    Reopen();
    EXPECT_EQ(PreferenceStore::Current().GetInt("Mute"), 1);
    // Saving while muted writes the remembered 0.5 beside the mute flag; writing the mixer's -80
    // dB instead would lose the volume for the next run.
    EXPECT_NEAR(PreferenceStore::Current().GetFloat("MasterVolume"), 0.5f, 1e-5f);
    // A new run: another asset, another mixer.
    auto mixer2 = engine::AudioMixer::CreateDefault();
    // Shares nothing with the first asset but the preference store, so whatever comes back below
    // came through there.
    GameSettings again;
    again.SetAudioMixer(mixer2.get());
    again.SetStartingValues();
    EXPECT_TRUE(again.MuteVolume());
    for (const char* p : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
        float db = 0;
        mixer2->GetFloat(p, db);
        EXPECT_FLOAT_EQ(db, -80.0f) << p;
    }
    again.SetMuteVolume(false);
    EXPECT_NEAR(again.MasterVolume(), 0.5f, 1e-5f);
    EXPECT_NEAR(again.MusicVolume(), 0.25f, 1e-5f);
    EXPECT_NEAR(again.SfxVolume(), 0.8f, 1e-5f);
}

TEST_F(SettingsTest, MutingTwiceKeepsTheFirstRememberedVolumes) {
    settings.SetStartingValues();
    settings.SetMasterVolume(0.5f);
    settings.SetMuteVolume(true);
    // The mixer is already at -80 dB here. Remembering its levels again would replace 0.5 with
    // 0.0001, and unmuting would bring back near silence.
    settings.SetMuteVolume(true);
    settings.SetMuteVolume(false);
    EXPECT_NEAR(settings.MasterVolume(), 0.5f, 1e-5f);
    EXPECT_NEAR(Level("MasterVolume"), -6.0206f, 1e-3f);
}

TEST_F(SettingsTest, AMixerWithoutTheParametersReadsOneAndIgnoresWrites) {
    auto bare = std::make_shared<engine::AudioMixer>();
    bare->AddGroup("Master");
    settings.SetAudioMixer(bare.get());
    settings.SetMasterVolume(0.2f);
    EXPECT_FLOAT_EQ(settings.MasterVolume(), 1.0f);
    EXPECT_EQ(engine::AudioMixer::Gain(bare->FindGroup("Master")), 1.0f);
}

TEST_F(SettingsTest, ACorruptPreferencesFileGivesTheDefaultsWithOneWarning) {
    // Cut off in the middle of an object. The 0.3 is legible but must not be used: it would put
    // the master at about -10.5 dB, not 0.
    std::ofstream(dir / "preferences.json") << "{\"floats\": {\"MasterVolume\": 0.3";
    Reopen();
    settings.SetStartingValues();
    ExpectLevels(0, 0, 0);
    // The constructor already opened a store before any file existed, so a count of one also means
    // that a missing file brings no warning.
    EXPECT_EQ(log.CountType(engine::LogType::Warning), 1);
}

TEST_F(SettingsTest, TheGamesSettingsAssetDrivesTheGamesMixer) {
    auto* asset = engine::Resources::Load<GameSettings>("GameSettings");
    ASSERT_NE(asset, nullptr);
    // Compares addresses: the asset must point at the very mixer that Resources hands out, since
    // volumes set on a copy would not reach it.
    EXPECT_EQ(asset->audioMixer(), engine::Resources::Load<engine::AudioMixer>("Audio/AudioMixer"));
}

}  // namespace
