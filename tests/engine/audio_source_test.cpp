// Sources, listeners and the audio service over the null device, and how audio reads from
// content files.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using namespace engine;

namespace {

// At 1000 samples a second, a clip has one sample for each millisecond: 0.2 s is 200 samples.
AudioClipPtr SourceClip(float seconds) {
    return std::make_shared<AudioClip>("clip", 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.25f));
}

// Runs sources inside an Engine that is new for each test, since gtest builds a fixture object per
// test. MakeSource creates a source with a clip, the test plays it, engine.Step moves time on, and
// VoiceOf reads what reached the null device.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        Log::SetConsoleEnabled(false);
        RegisterEngineTypes();
    }
    // The reference cast throws std::bad_cast if the engine runs on some other device, so a test
    // can't go on with the wrong one.
    NullAudioDevice& device() { return dynamic_cast<NullAudioDevice&>(AudioSystem::Current().device()); }
    const NullAudioDevice::Voice& VoiceOf(const AudioSource& s) {
        // A source can be without a voice, as after deactivation; throwing ends the test with a
        // message instead of dereferencing null.
        auto* v = device().Find(s.voice());
        if (!v) throw std::logic_error("source has no voice");
        return *v;
    }
    AudioSource& MakeSource(AudioClipPtr clip, bool playOnAwake = false) {
        auto& source = NewObject("Source").AddComponent<AudioSource>();
        // Both values are set after AddComponent has returned, so the test of play on awake
        // disables and enables the source again to see it start.
        source.SetPlayOnAwake(playOnAwake);
        source.SetClip(std::move(clip));
        return source;
    }
    int FramesUntilSilent(AudioSource& s, int limit = 10000) {
        int frames = 0;
        // Counts the steps until isPlaying turns false; the limit keeps an endless source from
        // hanging the test.
        while (s.isPlaying() && frames < limit) {
            engine.Step();
            ++frames;
        }
        return frames;
    }

    // Declared before engine, so it is constructed first and destroyed last and is there for the
    // engine's whole life.
    LogCapture log;
    Engine engine;   // 60 frames a second
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOverItsPitch) {
    struct Case {
        float length, pitch;
        int frames;
    };
    // Frames are length / pitch * 60: 0.5 s at pitch 2 is 15 frames, 1 s at pitch 0.5 is 120. The
    // check allows one frame either way.
    for (Case c : {Case{0.5f, 1.0f, 30}, Case{0.5f, 2.0f, 15}, Case{1.0f, 0.5f, 120}}) {
        AudioSource& s = MakeSource(SourceClip(c.length));
        s.SetPitch(c.pitch);
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_NEAR(FramesUntilSilent(s), c.frames, 1) << c.length << " s at pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, GainIsTheVolumeTimesTheMixerChainAndFollowsTheMixer) {
    auto mixer = AudioMixer::CreateDefault();
    AudioSource& s = MakeSource(SourceClip(10));
    s.SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    s.SetVolume(0.5f);
    s.Play();
    engine.Step();
    EXPECT_FLOAT_EQ(VoiceOf(s).gain, 0.5f);
    mixer->SetFloat("MasterVolume", -20.0f);
    mixer->SetFloat("MusicVolume", -6.0f);
    // The source isn't touched here, so the step itself must carry the new mixer levels to the
    // voice. -20 dB is 0.1 and -6 dB about 0.501, which makes the gain 0.5 * 0.1 * 0.501, about
    // 0.025.
    engine.Step();
    EXPECT_NEAR(VoiceOf(s).gain, 0.5f * 0.1f * std::pow(10.0f, -0.3f), 1e-6);
    mixer->SetFloat("SFXVolume", -80.0f);   // another branch: no effect here
    engine.Step();
    EXPECT_NEAR(VoiceOf(s).gain, 0.5f * 0.1f * std::pow(10.0f, -0.3f), 1e-6);
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinZeroAndOne) {
    AudioSource& s = MakeSource(SourceClip(1));
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}}) {
        s.SetVolume(in);
        EXPECT_EQ(s.volume(), out) << in;
    }
    s.SetVolume(0.25f);
    s.SetVolume(s.volume() - 0.5f);   // a fade that overshoots lands on silence
    EXPECT_EQ(s.volume(), 0.0f);
}

TEST_F(AudioSourceTest, TheVoiceFollowsItsObjectAndTheListenerItsEar) {
    AudioSource& s = MakeSource(SourceClip(10));
    s.Play();
    s.transform().SetPosition({3, 1, -2});
    engine.Step();
    EXPECT_EQ(VoiceOf(s).position, glm::vec3(3, 1, -2));

    // No listener: the main camera hears.
    auto& cam = NewObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 5, -5});
    engine.Step();
    EXPECT_EQ(device().listenerPosition(), glm::vec3(0, 5, -5));
    // A listener takes over.
    auto& ear = NewObject("Ear");
    ear.AddComponent<AudioListener>();
    ear.transform().SetPosition({7, 0, 0});
    // A yaw of 90 degrees turns forward from +z to +x; the check goes by distance because the
    // rotation leaves rounding errors.
    ear.transform().SetEulerAngles({0, 90, 0});
    engine.Step();
    EXPECT_EQ(device().listenerPosition(), glm::vec3(7, 0, 0));
    EXPECT_NEAR(glm::distance(device().listenerForward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(AudioSourceTest, OnlyAnActiveEnabledSourcePlays) {
    AudioSource& s = MakeSource(SourceClip(10));
    s.gameObject().SetActive(false);
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(log.CountType(LogType::Warning), 1);

    s.gameObject().SetActive(true);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    std::size_t voices = device().VoiceCount();
    s.gameObject().SetActive(false);   // deactivating silences it and frees its voice
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(device().VoiceCount(), voices - 1);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsEachTimeTheSourceIsEnabled) {
    AudioSource& s = MakeSource(SourceClip(0.2f), true);
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    // Letting the 0.2 s clip run out makes sure that the second start is a new one and not the
    // first still sounding.
    FramesUntilSilent(s);
    s.SetEnabled(false);
    s.SetEnabled(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSource) {
    AudioSource& s = MakeSource(SourceClip(10));
    s.Play();
    // The new clip has the same samples but is another object, and that is enough to stop the
    // source.
    s.SetClip(SourceClip(10));
    EXPECT_FALSE(s.isPlaying());
}

// --- content

const char* kClip = R"({"name": "Blip", "sampleRate": 8000,
    "layers": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})";

TEST_F(AudioSourceTest, ReadsInlineClipsAndMixerGroupsFromContent) {
    // {0} puts the same clip text into both sources; doubled braces stand for single ones in the
    // format string.
    Json doc = Json::parse(fmt::format(R"({{"objects": [
        {{"id": "a", "components": [{{"type": "AudioSource", "fields": {{"m_Clip": {0}, "m_Volume": 0.4, "m_PlayOnAwake": false,
            "m_OutputAudioMixerGroup": "assets/Audio/AudioMixer.json#Effects"}}}}]}},
        {{"id": "b", "components": [{{"type": "AudioSource", "fields": {{"m_Clip": {0}, "m_Spatial": false}}}}]}}]}})", kClip));
    ASSERT_TRUE(engine.LoadScene(SceneEntry{"t", "", [&](Scene& s) { BuildSceneDocument(s, doc, "t.json"); }}))
        << log.Lines(LogType::Error).at(0);
    auto* a = FindObjectByName("a")->GetComponent<AudioSource>();
    auto* b = FindObjectByName("b")->GetComponent<AudioSource>();
    ASSERT_TRUE(a->clip());
    EXPECT_EQ(a->clip()->name(), "Blip");
    // The 0.1 s tone lasts 0.15 s because a release follows the held time even when the
    // description gives no envelope.
    EXPECT_NEAR(a->clip()->length(), 0.15f, 1e-3f);
    EXPECT_EQ(a->clip(), b->clip());   // one description, rendered once
    EXPECT_EQ(a->outputAudioMixerGroup()->name(), "Effects");
    // The text before # names the mixer asset, the text after it the group. The mixer must be the
    // same object that Resources::Load returns, so that a level set there reaches this source.
    EXPECT_EQ(&a->outputAudioMixerGroup()->audioMixer(), Resources::Load<AudioMixer>("Audio/AudioMixer"));
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());   // plays on awake by default
    EXPECT_FALSE(VoiceOf(*b).spatial);

    // A copy shares the clip and the group, also a clip made in code.
    AudioSource* copy = Instantiate(*a);
    EXPECT_EQ(copy->clip(), a->clip());
    EXPECT_EQ(copy->outputAudioMixerGroup(), a->outputAudioMixerGroup());
    EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
    // This clip and the mixer below don't come from a content file, so the copy must take over the
    // pointers themselves.
    auto own = SourceClip(1);
    a->SetClip(own);
    auto ownMixer = AudioMixer::CreateDefault();
    a->SetOutputAudioMixerGroup(ownMixer->FindGroup("Music"));
    copy = Instantiate(*a);
    EXPECT_EQ(copy->clip(), own);
    EXPECT_EQ(copy->outputAudioMixerGroup(), ownMixer->FindGroup("Music"));
}

TEST_F(AudioSourceTest, ABrokenClipOrGroupFailsTheLoadNamingThePlace) {
    struct Case {
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {R"("m_Clip": {"name": "X", "layers": [{"wave": "sine", "frequency": 440}]})",
         "t.json: object 'a', component 'AudioSource', field 'm_Clip': layers[0].duration: missing"},
        {R"("m_Clip": 3)", "field 'm_Clip': expected a clip"},
        {R"("m_Clip": "assets/Audio/NoSuchClip.json")", "field 'm_Clip': assets/Audio/NoSuchClip.json"},
        {R"("m_OutputAudioMixerGroup": "assets/Audio/AudioMixer.json#Drums")", "the mixer has no group 'Drums'"},
        {R"("m_OutputAudioMixerGroup": 5)", "field 'm_OutputAudioMixerGroup': expected a mixer group"},
    };
    for (const Case& c : cases) {
        Json doc = Json::parse(fmt::format(R"({{"objects": [{{"id": "a", "components": [{{"type": "AudioSource", "fields": {{{}}}}}]}}]}})", c.field));
        // BuildSceneDocument runs inside LoadScene, so its error must come back as a failed result
        // and not as an exception out of the call.
        auto loaded = engine.LoadScene(SceneEntry{"t", "", [&](Scene& s) { BuildSceneDocument(s, doc, "t.json"); }});
        ASSERT_FALSE(loaded) << c.field;
        EXPECT_NE(loaded.error().Message().find(c.expected), std::string::npos) << loaded.error().Message();
    }
}

TEST_F(AudioSourceTest, AMixerAssetWithoutGroupsHasTheUsualOnes) {
    // Starts without groups, so AddDefaultGroups alone must supply the parameters and the tree
    // with Effects under Master.
    AudioMixer mixer;
    mixer.AddDefaultGroups();
    for (const char* p : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
        float db = 1;
        EXPECT_TRUE(mixer.GetFloat(p, db)) << p;
    }
    EXPECT_EQ(mixer.FindGroup("Effects")->parent(), mixer.FindGroup("Master"));
}

}  // namespace
