/*
 * Checks the path from a JSON clip description to samples and on to a WAV file. ParseSynthClip
 * turns the JSON into a description or throws a SynthError naming the bad field; SynthSampleCount
 * and RenderSynthSamples both work from that description and have to agree. SynthesizeClip goes
 * from JSON to clip in one call, and SynthesizeClipLazily puts the rendering off until the samples
 * are read. Sound is judged by level, zero crossings and sample positions worked out from the
 * rate, not by stored recordings.
 */
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"
#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using engine::SynthError;
using json = nlohmann::ordered_json;

namespace {

// Root mean square of the samples in [from, to). The end is cut to the size, and an empty range
// gives 0 instead of a division by zero.
float Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Upward zero crossings per second: the frequency of a plain tone.
float Frequency(const std::vector<float>& s, int rate, std::size_t from, std::size_t to) {
    int crossings = 0;
    // Starting at from + 1 gives the first sample compared a predecessor. Unlike in Rms, the end
    // isn't cut to the size, so the caller must keep it within the samples.
    for (std::size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    return static_cast<float>(crossings) * static_cast<float>(rate) / static_cast<float>(to - from);
}

TEST(Synth, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    };
    // Octave numbers change at C, so C4 lies three semitones above A3: 220 * 2^(3/12) is 261.626.
    // C#5 and Db5 are the same pitch.
    for (Case c : {Case{"A4", 440.0f}, Case{"A3", 220.0f}, Case{"C4", 261.626f}, Case{"C#5", 554.365f},
                   Case{"Db5", 554.365f}, Case{"Bb3", 233.082f}, Case{"G2", 97.999f}})
        EXPECT_NEAR(engine::NoteFrequency(c.name), c.hz, 0.01f) << c.name;
    for (const char* bad : {"", "H4", "A", "A#", "A10", "4A", "a-1"})
        EXPECT_THROW(engine::NoteFrequency(bad), SynthError) << bad;
}

TEST(Synth, ADescriptionErrorNamesThePlace) {
    struct Case {
        const char* text;
        const char* place;
    };
    // In the last row a single hit fits into 60 s, but the third starts at 20 s and is held for 50
    // s, so the clip would reach at least 70 s.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})", "lib.json: clip.name"},
        {R"({"name": "x"})", "lib.json: clip: has neither"},
        {R"({"name": "x", "layers": [{"wave": "sawtooth", "frequency": 1, "duration": 1}]})", "clip.layers[0].wave"},
        {R"({"name": "x", "layers": [{"wave": "sine", "frequency": 440}]})", "clip.layers[0].duration"},
        {R"({"name": "x", "layers": [{"wave": "sine", "duration": 1}]})", "clip.layers[0].frequency"},
        {R"({"name": "x", "layers": [{"wave": "noise", "duration": 1, "volume": 2}]})", "clip.layers[0].volume: unknown field"},
        {R"({"name": "x", "layers": [{"wave": "noise", "duration": 1, "envelope": {"sustain": 2}}]})", "envelope.sustain"},
        {R"({"name": "x", "layers": [{"wave": "noise", "duration": 1, "filter": {"cutoff": 100}}]})", "filter.type"},
        {R"({"name": "x", "tracks": [{"wave": "sine", "notes": "A4:1 Q4:1"}]})", "clip.tracks[0].notes: 'Q4' is not a note"},
        {R"({"name": "x", "tracks": [{"wave": "sine", "notes": "A4"}]})", "clip.tracks[0].notes: note 'A4'"},
        {R"({"name": "x", "layers": [{"wave": "noise", "duration": 50, "count": 3, "interval": 10}]})", "more than 60 s"},
    };
    for (const Case& c : cases) {
        try {
            // The second argument is the start of the place that errors name; the parser adds the
            // path below it, such as .layers[0].wave.
            engine::ParseSynthClip(json::parse(c.text), "lib.json: clip");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const SynthError& e) {
            EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
        }
    }
}

TEST(Synth, ToneHasItsPitchEnvelopeAndPeak) {
    auto clip = engine::SynthesizeClip(json::parse(R"({"name": "A", "sampleRate": 22050, "peak": 0.5,
        "layers": [{"wave": "sine", "frequency": 440, "duration": 0.5,
                    "envelope": {"attack": 0.01, "release": 0.1}}]})"), "t");
    EXPECT_EQ(clip->name(), "A");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.6f, 0.001f);   // held time plus release
    auto& s = clip->data();
    // Samples 2205 to 11025 run from 0.1 s to 0.5 s, clear of attack and release. In 0.4 s one
    // crossing weighs 2.5 Hz, so 5 Hz allows for two.
    EXPECT_NEAR(Frequency(s, 22050, 2205, 11025), 440.0f, 5.0f);
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    EXPECT_NEAR(peak, 0.5f, 1e-4f);
    EXPECT_LT(std::abs(s.front()), 0.01f);   // no click at either end
    EXPECT_LT(std::abs(s.back()), 0.01f);
}

TEST(Synth, ASweepEndsAtItsTargetFrequency) {
    auto clip = engine::SynthesizeClip(json::parse(R"({"name": "S", "sampleRate": 44100,
        "layers": [{"wave": "sine", "frequency": 200, "frequencyEnd": 800, "duration": 1.0,
                    "envelope": {"attack": 0.001, "release": 0.3}}]})"), "t");
    auto& s = clip->data();
    // The first 0.05 s are judged by their midpoint: rising by a factor of 4 in 1 s, the tone is
    // at 200 * 4^0.025, about 207 Hz. One crossing weighs 20 Hz in so short a window, hence the
    // wide tolerance.
    EXPECT_NEAR(Frequency(s, 44100, 0, 2205), 200.0f * std::pow(4.0f, 0.025f), 30.0f);
    EXPECT_NEAR(Frequency(s, 44100, 44100, 44100 + 8820), 800.0f, 10.0f);   // held at the target in the release
}

TEST(Synth, LowPassTakesTheEdgeOffNoise) {
    auto render = [](const char* filter) {
        json j = json::parse(R"({"name": "N", "peak": 0, "layers": [{"wave": "noise", "duration": 0.5}]})");
        if (*filter) j["layers"][0]["filter"] = json::parse(filter);
        // The lambda returns the vector by value, so the samples outlive the temporary clip.
        return engine::SynthesizeClip(j, "t")->data();
    };
    auto raw = render(""), low = render(R"({"type": "lowpass", "cutoff": 300})");
    // First differences measure the high-frequency content.
    auto roughness = [](const std::vector<float>& s) {
        std::vector<float> d(s.size());
        for (std::size_t i = 1; i < s.size(); ++i) d[i] = s[i] - s[i - 1];
        // Dividing by the level makes the measure independent of loudness, as the filter also
        // makes the noise quieter.
        return Rms(d) / Rms(s);
    };
    EXPECT_LT(roughness(low), roughness(raw) * 0.2f);
    EXPECT_EQ(render(""), raw);   // noise is seeded: the same every time
}

TEST(Synth, EchoRepeatsTheSoundLater) {
    json j = json::parse(R"({"name": "E", "sampleRate": 10000, "peak": 0,
        "layers": [{"wave": "square", "frequency": 500, "duration": 0.05, "envelope": {"release": 0.01}}],
        "echo": {"delay": 0.2, "feedback": 0.5, "mix": 0.5}})");
    auto s = engine::SynthesizeClip(j, "t")->data();
    ASSERT_GT(s.size(), 6000u);
    // The 0.2 s delay is 2000 samples at 10000 a second, so the repeats start at 2000 and 4000.
    // Mix 0.5 brings the first to half the sound's level, and feedback 0.5 halves that again to a
    // quarter.
    float first = Rms(s, 0, 500), echo1 = Rms(s, 2000, 2500), echo2 = Rms(s, 4000, 4500);
    EXPECT_NEAR(echo1 / first, 0.5f, 0.05f);
    EXPECT_NEAR(echo2 / first, 0.25f, 0.05f);
    EXPECT_LT(Rms(s, 1000, 1900), 0.01f);   // silence between the repeats
}

TEST(Synth, ALoopingPieceLastsItsBeatsExactlyAndWrapsItsTail) {
    // One pass of the notes is 1 + 2 + 1 = 4 beats, and repeat doubles it. With legato 1.0 the
    // last C5 is held up to sample 32000, and its 0.3 s release adds 2400 samples after that.
    json j = json::parse(R"({"name": "M", "sampleRate": 8000, "tempo": 120, "loop": true, "peak": 0,
        "tracks": [{"wave": "triangle", "notes": "A4:1 R:2 C5:1", "legato": 1.0,
                    "envelope": {"release": 0.3}, "repeat": 2}]})");
    auto looped = engine::SynthesizeClip(j, "t")->data();
    EXPECT_EQ(looped.size(), 8u * 4000u);   // 8 beats at 0.5 s
    j["loop"] = false;
    auto once = engine::SynthesizeClip(j, "t")->data();
    EXPECT_EQ(once.size(), 8u * 4000u + 2400u);   // the last release rings on
    // Looped, that release is heard over the start of the next pass instead.
    for (std::size_t i = 0; i < 2400; ++i) ASSERT_NEAR(looped[i], once[i] + once[32000 + i], 1e-5f) << i;
    EXPECT_GT(Rms(looped, 4000, 4000 + 800), 0.01f);   // a rest, but A4 still rings
}

TEST(Synth, ChordsAndHitsPlayTogether) {
    // Peak 0 leaves the sum unscaled, so the level can exceed 1. The chord gives two sines and the
    // x hit a third at its track's own frequency; each has a mean square of 0.5, together 1.5.
    json j = json::parse(R"({"name": "C", "sampleRate": 8000, "tempo": 60, "peak": 0,
        "tracks": [{"wave": "sine", "notes": "A4+E5:1", "envelope": {"release": 0}},
                   {"wave": "sine", "frequency": 100, "notes": "x:1", "envelope": {"release": 0}}]})");
    auto s = engine::SynthesizeClip(j, "t")->data();
    EXPECT_NEAR(Rms(s, 400, 7000), std::sqrt(1.5f), 0.05f);   // three unit sines: rms sqrt(3/2)
}

TEST(Wav, WritesA16BitMonoFile) {
    auto path = std::filesystem::temp_directory_path() / fmt::format("quenvale-wav-{}.wav", ::getpid());
    engine::AudioClip clip("c", 8000, std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f, 2.0f});
    engine::WriteWav(path, clip);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // Removed before the checks, so a failing ASSERT leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(b.size(), 44u + 10u);
    // WAV numbers are little-endian. The top byte becomes unsigned before the shift, since as an
    // int it could reach the sign bit.
    auto u32 = [&](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24; };
    auto i16 = [&](int at) { return static_cast<std::int16_t>(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 54 - 8.
    EXPECT_EQ(u32(4), 46u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(i16(22), 1);       // channels
    EXPECT_EQ(u32(24), 8000u);   // rate
    EXPECT_EQ(i16(34), 16);      // bits
    EXPECT_EQ(u32(40), 10u);
    EXPECT_EQ(i16(44), 0);
    EXPECT_EQ(i16(46), 32767);
    EXPECT_EQ(i16(48), -32767);
    // The scale is 32767 in both directions; 0.5 gives 16383.5, which is rounded up.
    EXPECT_EQ(i16(50), 16384);
    EXPECT_EQ(i16(52), 32767);   // clipped, not wrapped
}

TEST(Wav, AnUnwritablePathThrowsNamingIt) {
    engine::AudioClip clip("c", 8000, std::vector<float>(10, 0.0f));
    try {
        engine::WriteWav("/nonexistent-dir/x.wav", clip);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/x.wav"), std::string::npos);
    }
}

}  // namespace

// A clip's length is known before it is rendered: the count must be exactly what rendering
// gives, or a device that only keeps time would stop a voice early or late.
TEST(Synth, TheSampleCountIsWhatRenderingGives) {
    // The rows include times that don't come out in whole samples, such as a beat at tempo 97 and
    // 8000 samples a second, about 4948.45, where rounding in a different order could differ by
    // one. Others set an echo's feedback or mix to 0, or a length below or above the sound's own.
    const char* cases[] = {
        R"({"name": "Plain", "layers": [{"wave": "sine", "frequency": 300, "duration": 0.1}]})",
        R"({"name": "Repeats", "sampleRate": 22050, "layers": [{"wave": "square", "frequency": 300, "duration": 0.03, "count": 4,
            "interval": 0.07, "start": 0.013}, {"wave": "noise", "duration": 0.2, "envelope": {"release": 0.31}}]})",
        R"({"name": "Notes", "sampleRate": 8000, "tempo": 97, "tracks": [{"wave": "saw", "notes": "A4:1 R:0.5 C5+E5:1.5", "repeat": 3,
            "legato": 1.3, "envelope": {"release": 0.2}}]})",
        R"({"name": "Looped", "sampleRate": 8000, "tempo": 90, "loop": true, "tracks": [{"wave": "triangle", "notes": "A4:1 C5:3"}]})",
        R"({"name": "Echo", "sampleRate": 11025, "layers": [{"wave": "sine", "frequency": 200, "duration": 0.05}], "echo": {"delay": 0.13, "feedback": 0.6}})",
        R"({"name": "DryEcho", "layers": [{"wave": "sine", "frequency": 200, "duration": 0.05}], "echo": {"delay": 0.1, "feedback": 0}})",
        R"({"name": "MutedEcho", "layers": [{"wave": "sine", "frequency": 200, "duration": 0.05}], "echo": {"mix": 0}})",
        R"({"name": "Shortened", "length": 0.04, "layers": [{"wave": "sine", "frequency": 200, "duration": 0.3}]})",
        R"({"name": "Lengthened", "length": 0.5, "layers": [{"wave": "sine", "frequency": 200, "duration": 0.03}], "echo": {"delay": 0.2}})",
        R"({"name": "LoopedEcho", "loop": true, "tempo": 200, "tracks": [{"wave": "sine", "notes": "A4:2"}], "echo": {"delay": 0.4}})",
    };
    for (const char* text : cases) {
        // Both functions get the same description, so a difference can come only from how they
        // count.
        const engine::SynthClipDesc d = engine::ParseSynthClip(json::parse(text), "t");
        EXPECT_EQ(engine::SynthSampleCount(d), engine::RenderSynthSamples(d).size()) << d.name;
    }
}

TEST(Synth, ALazyClipKnowsItsLengthAndRendersOnlyWhenItsSamplesAreRead) {
    auto clip = engine::SynthesizeClipLazily(json::parse(R"({"name": "L", "sampleRate": 8000,
        "layers": [{"wave": "sine", "frequency": 200, "duration": 0.2, "envelope": {"release": 0.05}}]})"), "t");
    // 8000 * (0.2 + 0.05) is 2000. Count and length are read before rendered() is checked, which
    // shows that neither makes the clip render.
    EXPECT_EQ(clip->samples(), 2000);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_FALSE(clip->rendered());
    EXPECT_EQ(clip->data().size(), 2000u);
    EXPECT_TRUE(clip->rendered());
}

// Every sound the game ships, in a file of its own or inline in the library.
TEST(Synth, EveryShippedSoundHasTheSampleCountItsRenderingGives) {
    std::vector<json> found;
    // A lambda can't call itself by name, so it is passed in as self. It walks objects and arrays
    // alike to find clips at any depth, and stores copies because the parsed file is gone after
    // the call.
    auto collect = [&](auto& self, const json& j) -> void {
        if (j.is_object() && j.contains("name") && (j.contains("layers") || j.contains("tracks"))) found.push_back(j);
        if (j.is_structured())
            for (const json& child : j) self(self, child);
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine::ContentRoot() / "assets" / "Audio"))
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            collect(collect, json::parse(in));
        }
    // Without a lower bound, a search that finds nothing would pass with no sound compared.
    ASSERT_GT(found.size(), 20u);
    for (const json& j : found) {
        const engine::SynthClipDesc d = engine::ParseSynthClip(j, "t");
        EXPECT_EQ(engine::SynthSampleCount(d), engine::RenderSynthSamples(d).size()) << d.name;
    }
}
