#pragma once
// Renders clips from a small set of synthesis parameters, so sounds live in the content as
// text rather than as recordings. A clip is a mix of tone layers (one oscillator or noise
// source each, with a pitch sweep, an ADSR envelope, an optional sweeping filter, vibrato
// and tremolo) and note tracks (the same voices playing a note list at a tempo), followed by
// an optional echo and a peak normalisation. Rendering is deterministic: noise comes from a
// seeded generator.
//
//   {"name": "Click", "layers": [{"wave": "sine", "frequency": 1800, "duration": 0.02,
//     "envelope": {"attack": 0.001, "decay": 0.02, "sustain": 0}}]}
//   {"name": "Theme", "tempo": 90, "loop": true, "tracks": [{"wave": "triangle",
//     "notes": "A4:1 C5:1 E5:2 R:1 A3+E4:3"}]}
#include "engine/audio/AudioClip.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A description that cannot be rendered; the message names the place in the document.
class SynthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Waveform : std::uint8_t { Sine, Square, Saw, Triangle, Noise };
enum class FilterType : std::uint8_t { None, LowPass, HighPass, BandPass };

struct Envelope {
    float attack = 0.005f;   // seconds from silence to full level
    float decay = 0.0f;      // seconds from full level down to the sustain level
    float sustain = 1.0f;    // level held until the note ends
    float release = 0.05f;   // seconds from the level at the note's end to silence
};

struct SynthFilter {
    FilterType type = FilterType::None;
    float cutoff = 1000.0f;      // Hz at the start of the sound
    float cutoffEnd = 0.0f;      // Hz at its end (0: no sweep)
    float q = 0.707f;
};

// How one voice sounds, whatever it plays.
struct SynthVoice {
    Waveform wave = Waveform::Sine;
    float gain = 1.0f;
    float duty = 0.5f;            // square waves: fraction of the period spent high
    Envelope envelope;
    SynthFilter filter;
    float vibratoRate = 0.0f;     // Hz
    float vibratoDepth = 0.0f;    // semitones
    float tremoloRate = 0.0f;     // Hz
    float tremoloDepth = 0.0f;    // 0..1 of the level
};

struct ToneLayer {
    SynthVoice voice;
    float start = 0.0f;           // seconds into the clip
    float duration = 0.1f;        // held time, before the release
    float frequency = 440.0f;
    float frequencyEnd = 0.0f;    // sweep target (0: no sweep)
    bool linearSweep = false;     // otherwise the sweep is exponential (even in pitch)
    int count = 1;                // repeats of the layer...
    float interval = 0.0f;        // ...this many seconds apart
    std::uint32_t seed = 1;
};

struct NoteEvent {
    float beat = 0.0f;
    float beats = 1.0f;
    std::vector<float> frequencies;   // empty: a rest
};

struct NoteTrack {
    SynthVoice voice;
    float legato = 0.9f;          // fraction of each note's beats that it is held
    std::vector<NoteEvent> notes;
    float lengthBeats = 0.0f;
    std::uint32_t seed = 1;
};

struct EchoParams {
    float delay = 0.2f;           // seconds between repeats
    float feedback = 0.35f;       // level of each repeat relative to the one before
    float mix = 0.4f;             // level of the first repeat
};

struct SynthClipDesc {
    std::string name;
    int sampleRate = 44100;
    float tempo = 120.0f;         // beats per minute, for the note tracks
    bool loop = false;            // tails past the end wrap to the start, for seamless looping
    float peak = 0.9f;            // the loudest sample after normalising (0: leave as mixed)
    float length = 0.0f;          // seconds (0: as long as the sounds last)
    std::vector<ToneLayer> layers;
    std::vector<NoteTrack> tracks;
    std::optional<EchoParams> echo;
};

// where names the document (and the place in it) that error messages start with; it may be
// empty.
SynthClipDesc ParseSynthClip(const nlohmann::ordered_json& description, const std::string& where);
std::vector<float> RenderSynthSamples(const SynthClipDesc& description);
// How many samples RenderSynthSamples gives, worked out without rendering.
std::size_t SynthSampleCount(const SynthClipDesc& description);
AudioClipPtr RenderSynthClip(const SynthClipDesc& description);
inline AudioClipPtr SynthesizeClip(const nlohmann::ordered_json& description, const std::string& where) {
    return RenderSynthClip(ParseSynthClip(description, where));
}
// Checks the description now and renders it when its samples are first read; its length is
// known at once.
AudioClipPtr SynthesizeClipLazily(const nlohmann::ordered_json& description, const std::string& where);

// "A4" -> 440, "C#5", "Bb3"; throws SynthError for anything else.
float NoteFrequency(std::string_view note);

}  // namespace engine
