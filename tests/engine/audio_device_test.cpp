/*
 * Drives a NullAudioDevice by hand and checks when its voices count as playing. A test creates a
 * voice, gives it a clip, sets pitch or loop, calls Play and then moves time on with Update, so
 * what a voice does depends on the summed steps and not on the real clock.
 */
#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::AudioClip;
using engine::NullAudioDevice;

namespace {

engine::AudioClipPtr Clip(float seconds, int rate = 1000) {
    return std::make_shared<AudioClip>("clip", rate, std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.5f));
}

// Steps the device in frames of dt and returns the time at which the voice stopped.
float PlayedFor(NullAudioDevice& d, engine::VoiceId v, float dt, float limit = 10.0f) {
    float t = 0;
    // The limit ends the loop for a voice that fails to stop, so the test reports about 10 s
    // instead of hanging.
    while (d.IsPlaying(v) && t < limit) {
        d.Update(dt);
        t += dt;
    }
    return t;
}

TEST(NullAudioDevice, ANonLoopingVoiceStopsAfterLengthOverPitch) {
    struct Case {
        float length, pitch, expected;
    };
    for (Case c : {Case{1.0f, 1.0f, 1.0f}, Case{1.0f, 2.0f, 0.5f}, Case{0.5f, 0.5f, 1.0f}}) {
        NullAudioDevice d;
        auto v = d.CreateVoice();
        d.SetClip(v, Clip(c.length));
        d.SetPitch(v, c.pitch);
        d.Play(v);
        // The stop is noticed at the end of a step, so the tolerance is one 0.01 s step plus
        // rounding: 1 s at pitch 2 must end near 0.5 s.
        EXPECT_NEAR(PlayedFor(d, v, 0.01f), c.expected, 0.011f) << c.length << " at pitch " << c.pitch;
    }
}

TEST(NullAudioDevice, ALoopingVoiceWrapsAndStopsOnlyWhenTold) {
    NullAudioDevice d;
    auto v = d.CreateVoice();
    d.SetClip(v, Clip(0.3f));
    d.SetLoop(v, true);
    d.Play(v);
    // 5 s in all, more than sixteen passes of the 0.3 s clip.
    for (int i = 0; i < 100; ++i) d.Update(0.05f);
    EXPECT_TRUE(d.IsPlaying(v));
    EXPECT_LT(d.Find(v)->time, 0.3f);
    d.Stop(v);
    EXPECT_FALSE(d.IsPlaying(v));
}

TEST(NullAudioDevice, NothingToPlayIsNotPlaying) {
    NullAudioDevice d;
    auto v = d.CreateVoice();
    d.Play(v);
    EXPECT_FALSE(d.IsPlaying(v));   // no clip
    d.SetClip(v, Clip(0.0f));
    d.Play(v);
    EXPECT_FALSE(d.IsPlaying(v));   // an empty clip
    EXPECT_FALSE(d.IsPlaying(999)); // an unknown voice
    d.SetGain(999, 1.0f);           // ...is ignored, not a crash
}

TEST(NullAudioDevice, ChangingTheClipStopsAndPlayRestarts) {
    NullAudioDevice d;
    auto v = d.CreateVoice();
    d.SetClip(v, Clip(1.0f));
    d.Play(v);
    d.Update(0.6f);
    // Resuming would leave 0.4 s; the expected 1 s shows that the position went back to zero.
    d.Play(v);   // from the beginning again
    EXPECT_NEAR(PlayedFor(d, v, 0.01f), 1.0f, 0.011f);
    // The voice has run out by now, so it is started again to give SetClip something to stop.
    d.Play(v);
    d.SetClip(v, Clip(1.0f));
    EXPECT_FALSE(d.IsPlaying(v));
}

}  // namespace

// The null device keeps time by the clip's length alone: playing a sound headless costs no
// rendering.
TEST(NullAudioDevice, NeverRendersWhatItPlays) {
    int renders = 0;
    auto clip = std::make_shared<AudioClip>("lazy", 1000, std::size_t{500}, [&] {
        ++renders;
        return std::vector<float>(500, 0.5f);
    });
    NullAudioDevice d;
    auto v = d.CreateVoice();
    d.SetClip(v, clip);
    d.Play(v);
    EXPECT_TRUE(d.IsPlaying(v));
    // 500 samples at 1000 a second are 0.5 s: 0.49 s is just short of the end, 0.51 s just past
    // it.
    d.Update(0.49f);
    EXPECT_TRUE(d.IsPlaying(v));
    d.Update(0.02f);
    EXPECT_FALSE(d.IsPlaying(v));
    d.SetLoop(v, true);
    d.Play(v);
    for (int i = 0; i < 10; ++i) d.Update(0.3f);
    EXPECT_TRUE(d.IsPlaying(v));
    EXPECT_EQ(renders, 0);
}
