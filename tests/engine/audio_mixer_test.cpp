/*
 * Checks how a mixer turns named decibel parameters into linear gains. SetFloat and GetFloat reach
 * a group's level by its parameter name, while FindGroup goes by the group's own name; Gain then
 * multiplies the levels from that group up through its parents. Mixers are built anew inside the
 * tests, so no level carries over from one to the next.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::AudioMixer;

namespace {

TEST(AudioMixer, DefaultMixerExposesTheThreeVolumesAtZeroDecibels) {
    auto mixer = AudioMixer::CreateDefault();
    for (const char* p : {"MasterVolume", "MusicVolume", "SFXVolume"}) {
        float db = 99.0f;
        EXPECT_TRUE(mixer->GetFloat(p, db)) << p;
        EXPECT_EQ(db, 0.0f) << p;
    }
    float db = 5.0f;
    EXPECT_FALSE(mixer->GetFloat("SfxVolume", db));   // names are exact
    // A failed lookup leaves the caller's value as it was.
    EXPECT_EQ(db, 5.0f);
    EXPECT_FALSE(mixer->SetFloat("Nope", -3.0f));
}

TEST(AudioMixer, GroupGainIsTheProductAlongItsParentChain) {
    auto mixer = AudioMixer::CreateDefault();
    mixer->SetFloat("MasterVolume", -6.0f);
    mixer->SetFloat("MusicVolume", -20.0f);
    // Decibels become a factor by 10^(dB/20): -6 dB is about 0.501, and Music at -20 dB below it
    // comes to about 0.0501.
    const float master = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_NEAR(AudioMixer::Gain(mixer->FindGroup("Master")), master, 1e-6);
    EXPECT_NEAR(AudioMixer::Gain(mixer->FindGroup("Music")), master * 0.1f, 1e-6);
    EXPECT_NEAR(AudioMixer::Gain(mixer->FindGroup("Effects")), master, 1e-6);
    EXPECT_EQ(AudioMixer::Gain(nullptr), 1.0f);   // a source routed nowhere plays as it is
}

TEST(AudioMixer, LevelsAreKeptInRangeAndNonNumbersRefused) {
    struct Case {
        float in;
        bool accepted;
        float stored;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (Case c : {Case{-inf, true, -80.0f}, Case{-200.0f, true, -80.0f}, Case{35.0f, true, 20.0f},
                   Case{-6.5f, true, -6.5f}, Case{std::nanf(""), false, -6.5f}}) {
        auto mixer = AudioMixer::CreateDefault();
        // Starting from -6.5 lets the NaN row show that a refused value leaves the old level in
        // place.
        mixer->SetFloat("SFXVolume", -6.5f);
        EXPECT_EQ(mixer->SetFloat("SFXVolume", c.in), c.accepted) << c.in;
        float db = 0;
        mixer->GetFloat("SFXVolume", db);
        EXPECT_EQ(db, c.stored) << c.in;
    }
}

TEST(AudioMixer, RefusesAmbiguousGroups) {
    AudioMixer a, b;
    auto& master = a.AddGroup("Master", nullptr, "MasterVolume");
    EXPECT_THROW(a.AddGroup("Master"), std::invalid_argument);
    EXPECT_THROW(a.AddGroup("Other", nullptr, "MasterVolume"), std::invalid_argument);
    // A parent must belong to the same mixer; master is a group of a, not of b.
    EXPECT_THROW(b.AddGroup("Child", &master), std::invalid_argument);
}

}  // namespace
