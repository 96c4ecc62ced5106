// Music on the audio manager's two sources, the music player, the one-shot destroyer and the
// mixer manager.
#include "audio_util.h"

#include "engine/content/SceneFile.h"
#include "engine/core/Find.h"
#include "engine/time/Time.h"
#include "game/audio/AudioDestroyer.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioMixerManager.h"
#include "game/audio/MusicPlayer.h"

using namespace audio_test;

namespace {

// Each piece lasts 30 s, far longer than the few seconds a test steps through, so a source found
// silent was stopped by the manager and did not run out.
class MusicTest : public AudioTest {
protected:
    AudioManager& m = *AudioManager::Instance();
    engine::AudioClipPtr a = Clip("A", 30), b = Clip("B", 30);

    engine::AudioSource& One() { return *m.musicAudioSource1()->audioSource(); }
    engine::AudioSource& Two() { return *m.musicAudioSource2()->audioSource(); }
    // Reads the play position from the null device by the source's voice. The lookup is used
    // unchecked, so call it only for a source that is playing.
    float TimeInto(engine::AudioSource& s) { return device().Find(s.voice())->time; }
};

TEST_F(MusicTest, TheFirstPiecePlaysLoopingOnTheFirstSource) {
    // The last argument is off, so the volume stands at its full 0.6 at once, without a fade in.
    m.PlayMusic(a, nullptr, 0.6f, true, false);
    EXPECT_TRUE(m.usingMusicSource1());
    EXPECT_TRUE(One().isPlaying());
    EXPECT_EQ(One().clip(), a);
    EXPECT_TRUE(One().loop());
    EXPECT_FLOAT_EQ(One().volume(), 0.6f);
    EXPECT_FALSE(Two().isPlaying());
    EXPECT_EQ(m.musicAudioSource1()->gameObject().scene(), &engine().persistentScene());
}

TEST_F(MusicTest, AskingForThePiecePlayingChangesNothingNotEvenTheVolume) {
    m.PlayMusic(a, nullptr, 0.6f, true, false);
    Step(30);
    const float into = TimeInto(One());
    // Pieces are told apart by name, not by object. This clip differs in length, and the call in
    // volume and fade, yet none of it is taken over.
    m.PlayMusic(Clip("A", 5), nullptr, 0.2f, true, true);   // another clip of the same name
    EXPECT_EQ(One().clip(), a);
    EXPECT_FLOAT_EQ(One().volume(), 0.6f);
    // No frame was stepped since the position was read, so the two must be equal; a restart would
    // give about 0.
    EXPECT_FLOAT_EQ(TimeInto(One()), into);   // not restarted
    EXPECT_TRUE(m.usingMusicSource1());
    EXPECT_FALSE(Two().isPlaying());
}

TEST_F(MusicTest, ANewPieceFadesTheOldOneOutOverOneSecondAndFadesInOnTheOtherSource) {
    m.PlayMusic(a, nullptr, 0.8f, true, true);
    Step(90);   // faded in by now
    EXPECT_FLOAT_EQ(One().volume(), 0.8f);

    m.PlayMusic(b, nullptr, 0.5f, true, true);
    EXPECT_FALSE(m.usingMusicSource1());
    EXPECT_EQ(Two().clip(), b);
    EXPECT_TRUE(Two().isPlaying());
    EXPECT_TRUE(Two().loop());
    Step(30);   // half way
    // 30 of the 60 fade frames have passed, so 0.8 has fallen to 0.4 and 0.5 has risen to half,
    // 0.25. The margins allow for about two frames of fading either way.
    EXPECT_NEAR(One().volume(), 0.4f, 0.03f);
    EXPECT_NEAR(Two().volume(), 0.25f, 0.02f);
    EXPECT_TRUE(One().isPlaying());
    // Counts from the moment of the switch: the 30 frames already stepped plus those until the old
    // source stops, about 60 for a fade of one second.
    int frames = 30 + FramesUntil([&] { return !One().isPlaying(); });
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_FLOAT_EQ(One().volume(), 0.8f);   // back to its level, ready for the next piece
    EXPECT_EQ(One().clip(), a);
    // The fade in may end a little after the old source stops, so a few more frames pass before
    // the exact level is checked.
    Step(5);
    EXPECT_FLOAT_EQ(Two().volume(), 0.5f);
}

TEST_F(MusicTest, APieceAskedForAgainWhileFadingOutFadesBackInAndKeepsPlaying) {
    m.PlayMusic(a, nullptr, 1.0f, true, true);
    Step(90);
    m.PlayMusic(b, nullptr, 1.0f, true, true);   // a fades out on source 1
    // A quarter of the one-second fade: source 1 is still playing the first piece, though source 2
    // is now the current one.
    Step(15);
    m.PlayMusic(a, nullptr, 1.0f, true, true);   // back quickly: a again on source 1
    EXPECT_TRUE(m.usingMusicSource1());
    // Three seconds are well past the end of the first fade out. Had that fade kept running beside
    // the new fade in, it would have stopped source 1 by now.
    Step(180);
    EXPECT_TRUE(One().isPlaying());
    EXPECT_EQ(One().clip(), a);
    EXPECT_FLOAT_EQ(One().volume(), 1.0f);
    EXPECT_FALSE(Two().isPlaying());
}

TEST_F(MusicTest, WithoutFadesTheOldPieceStopsAndTheNewOneStartsAtOnce) {
    m.PlayMusic(a, nullptr, 1.0f, false, false);
    m.PlayMusic(b, nullptr, 0.7f, false, false);
    EXPECT_FALSE(One().isPlaying());
    EXPECT_TRUE(Two().isPlaying());
    EXPECT_FLOAT_EQ(Two().volume(), 0.7f);
}

TEST_F(MusicTest, ASilentCurrentSourceIsUsedAgainForTheNewPiece) {
    m.PlayMusic(a, nullptr, 1.0f, true, true);
    // Source 1 stays the current one but is silent. The next piece therefore has nothing to fade
    // from and starts here, and the empty clip of source 2 shows that it was never used.
    One().Stop();
    m.PlayMusic(b, nullptr, 1.0f, true, true);
    EXPECT_TRUE(m.usingMusicSource1());
    EXPECT_EQ(One().clip(), b);
    EXPECT_TRUE(One().isPlaying());
    EXPECT_FALSE(Two().isPlaying());
    EXPECT_EQ(Two().clip(), nullptr);
}

TEST_F(MusicTest, NoPieceIsReportedAsAWarning) {
    m.PlayMusic(nullptr, nullptr, 1.0f, true, true);
    EXPECT_EQ(log.Count("Music clip not initialized correctly"), 1);
    // Together with the count above, this shows that the message is a warning and that it is the
    // only one.
    EXPECT_EQ(log.CountType(engine::LogType::Warning), 1);
}

TEST_F(MusicTest, TwoScenesWithTheSamePieceLetTheMusicRunOn) {
    // Loads a scene with one music player in it. The document and the name are copied into the
    // builder, so it does not depend on the locals of this lambda.
    auto scene = [this](const char* name) {
        engine::Json doc = engine::Json::parse(R"({"objects": [{"id": "music", "components": [
            {"type": "MusicPlayer", "fields": {"m_audioClip": "assets/Audio/Music/LevelTheme.json", "m_playVolume": 0.7}}]}]})");
        ASSERT_TRUE(engine().LoadScene(engine::SceneEntry{name, "", [doc, name](engine::Scene& s) {
            engine::BuildSceneDocument(s, doc, std::string(name) + ".json");
        }})) << log.Lines(engine::LogType::Error).at(0);
    };
    scene("first");
    Step(120);
    ASSERT_TRUE(One().isPlaying());
    EXPECT_EQ(One().clip()->name(), "LevelTheme");
    EXPECT_FLOAT_EQ(One().volume(), 0.7f);
    const float into = TimeInto(One());

    scene("second");
    // The music player of the second scene gets a frame in which to ask for its piece; without it
    // the checks below could pass before anything was asked.
    Step(1);
    EXPECT_TRUE(m.usingMusicSource1());
    EXPECT_TRUE(One().isPlaying());
    EXPECT_GT(TimeInto(One()), into);   // ran on; a restart would be back near 0
    EXPECT_FALSE(Two().isPlaying());
}

TEST_F(MusicTest, AOneShotObjectIsRemovedOneClipLengthAfterItsFirstFrame) {
    for (float scale : {1.0f, 2.0f}) {
        engine::Time::SetTimeScale(scale);
        auto& shot = engine::NewObject("Shot");
        shot.SetActive(false);   // filled in before it wakes, as a scene file does
        auto& source = shot.AddComponent<engine::AudioSource>();
        source.SetClip(Clip("boom", 0.5f));
        shot.AddComponent<AudioDestroyer>();
        shot.SetActive(true);
        // The reference turns false once the object is destroyed, which lets the loop below watch
        // for the removal without touching a dead object.
        engine::Ref<engine::GameObject> ref(&shot);
        EXPECT_TRUE(source.isPlaying());   // by its own play-on-awake, not the destroyer
        int frames = FramesUntil([&] { return !ref; });
        // One frame to start, then 0.5 s of scaled time at 60 frames a second: 31 frames at scale
        // 1 and 16 at scale 2.
        EXPECT_NEAR(frames, 1 + 30 / scale, 1) << "time scale " << scale;
    }
}

TEST_F(MusicTest, AOneShotWithoutASourceSaysSoAndStays) {
    auto& shot = engine::NewObject("Shot");
    shot.AddComponent<AudioDestroyer>();
    // Ten frames show that the error is reported once and not repeated each frame.
    Step(10);
    EXPECT_EQ(engine::FindObjectByName("Shot"), &shot);
    EXPECT_EQ(log.CountType(engine::LogType::Error), 1);
}

TEST_F(MusicTest, TheMixerManagerSetsLevelsFromLinearVolumes) {
    AudioMixerManager* manager = AudioMixerManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, AudioMixerManager::Instance());
    engine::AudioMixer* mixer = manager->audioMixer();
    // The manager must hold the very object that Resources gives for this path, so that levels set
    // through it reach others who load the mixer.
    ASSERT_EQ(mixer, engine::Resources::Load<engine::AudioMixer>("Audio/AudioMixer"));
    struct Case {
        void (AudioMixerManager::*set)(float);
        const char* parameter;
        float volume, decibels;
    };
    // Decibels are 20 * log10(volume): 0.5 gives -6.0206, 0.1 gives -20 and 0.01 gives -40. Zero
    // has no logarithm and is expected at -80.
    for (Case c : {Case{&AudioMixerManager::SetMasterVolume, "MasterVolume", 1.0f, 0.0f},
                   Case{&AudioMixerManager::SetMasterVolume, "MasterVolume", 0.5f, -6.0206f},
                   Case{&AudioMixerManager::SetMasterVolume, "MasterVolume", 0.0f, -80.0f},
                   Case{&AudioMixerManager::SetMasterVolume, "MasterVolume", 2.0f, 6.0206f},   // not clamped at 1
                   Case{&AudioMixerManager::SetEffectsVolume, "SFXVolume", 0.1f, -20.0f},
                   Case{&AudioMixerManager::SetMusicVolume, "MusicVolume", 0.01f, -40.0f}}) {
        (manager->*c.set)(c.volume);
        // Starts at a value that none of the cases expects, so a read that reports success without
        // writing still fails.
        float db = 99;
        ASSERT_TRUE(mixer->GetFloat(c.parameter, db));
        EXPECT_NEAR(db, c.decibels, 1e-3f) << c.parameter << " " << c.volume;
    }
}

}  // namespace
