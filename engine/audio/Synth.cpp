/*
 * Turns a JSON description of layers and note tracks into samples. ParseSynthClip checks the
 * document and fills a SynthClipDesc; RenderSynthSamples mixes its tones, adds the echo, fits the
 * length and scales to the peak. SynthesizeClipLazily parses at once but leaves rendering for
 * later, so SynthSampleCount has to predict the rendered size. Both walk the same tones and share
 * ContentEnd and EchoTail, and a change to one must be matched in the other. Noise seeds come from
 * the description, so the same description gives the same sound.
 */
#include "engine/audio/Synth.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

namespace engine {
namespace {
using json = nlohmann::ordered_json;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Limits single times in a description and, in ParseSynthClip, the end of the held sounds.
// Releases and echo may ring on past it.
constexpr float kMaxSeconds = 60.0f;

// Reads one JSON object, remembering which fields were used so that a misspelt field is an
// error instead of a silently ignored parameter.
class Fields {
public:
    Fields(const json& j, std::string where) : m_json(j), m_where(std::move(where)) {
        if (!j.is_object()) Fail("expected an object");
    }

    [[noreturn]] void Fail(std::string_view reason) const {
        throw SynthError(m_where.empty() ? std::string(reason) : fmt::format("{}: {}", m_where, reason));
    }
    [[noreturn]] void Fail(std::string_view key, std::string_view reason) const {
        throw SynthError(fmt::format("{}: {}", Where(key), reason));
    }
    std::string Where(std::string_view key) const {
        return m_where.empty() ? std::string(key) : fmt::format("{}.{}", m_where, key);
    }

    // Marks the field as used, which is what Done checks later.
    const json* Get(const char* key) {
        auto it = m_json.find(key);
        if (it == m_json.end()) return nullptr;
        m_used.insert(key);
        return &*it;
    }
    // Does not mark the field, so a field that is only tested with Has is still reported by Done.
    bool Has(const char* key) const { return m_json.contains(key); }

    float Number(const char* key, float fallback, float min, float max) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_number()) Fail(key, "expected a number");
        float x = v->get<float>();
        // Written as a negated range test so that NaN fails as well. The fallback is not tested,
        // which lets callers use 0 for "not given" where 0 itself is out of range.
        if (!(x >= min && x <= max)) Fail(key, fmt::format("{} is outside [{}, {}]", x, min, max));
        return x;
    }
    int Integer(const char* key, int fallback, int min, int max) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_number_integer()) Fail(key, "expected an integer");
        auto x = v->get<long long>();
        // Compared as long long before narrowing, so 5000000000 is refused instead of wrapping
        // into an int.
        if (x < min || x > max) Fail(key, fmt::format("{} is outside [{}, {}]", x, min, max));
        return static_cast<int>(x);
    }
    bool Bool(const char* key, bool fallback) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(key, "expected true or false");
        return v->get<bool>();
    }
    std::string Text(const char* key, std::string fallback) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (!v->is_string()) Fail(key, "expected text");
        return v->get<std::string>();
    }
    template <class E, std::size_t N>
    E Choice(const char* key, E fallback, const std::pair<const char*, E> (&names)[N]) {
        const json* v = Get(key);
        if (!v) return fallback;
        if (v->is_string())
            for (auto& [name, value] : names)
                if (*v == name) return value;
        // Reached by unknown names and by values that are not text; both get the list of allowed
        // names.
        std::string allowed;
        for (auto& [name, value] : names) allowed += fmt::format("{}{}", allowed.empty() ? "" : ", ", name);
        Fail(key, fmt::format("expected one of {}", allowed));
    }

    // Call this after the last read, since a field nobody has asked for yet counts as unknown.
    void Done() const {
        for (auto& [key, value] : m_json.items())
            if (!m_used.contains(key)) Fail(key, "unknown field");
    }

private:
    // A reference, so the JSON value must outlive this reader.
    const json& m_json;
    std::string m_where;
    std::set<std::string, std::less<>> m_used;
};

constexpr std::pair<const char*, Waveform> kWaves[] = {
    {"sine", Waveform::Sine}, {"square", Waveform::Square}, {"saw", Waveform::Saw},
    {"triangle", Waveform::Triangle}, {"noise", Waveform::Noise}};
constexpr std::pair<const char*, FilterType> kFilters[] = {
    {"lowpass", FilterType::LowPass}, {"highpass", FilterType::HighPass}, {"bandpass", FilterType::BandPass}};

// 32-bit FNV-1a. Its result is fixed by the bytes alone, unlike std::hash, so seeds taken from a
// name are the same on every platform. The multiplication relies on unsigned wrap-around.
std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// The fields a layer and a track share.
SynthVoice ReadVoice(Fields& f) {
    SynthVoice v;
    // Tested separately because Choice would quietly fall back to sine.
    if (!f.Has("wave")) f.Fail("wave", "missing");
    v.wave = f.Choice("wave", Waveform::Sine, kWaves);
    v.gain = f.Number("gain", 1.0f, 0.0f, 10.0f);
    v.duty = f.Number("duty", 0.5f, 0.01f, 0.99f);
    if (const json* e = f.Get("envelope")) {
        Fields env(*e, f.Where("envelope"));
        v.envelope.attack = env.Number("attack", v.envelope.attack, 0.0f, kMaxSeconds);
        v.envelope.decay = env.Number("decay", v.envelope.decay, 0.0f, kMaxSeconds);
        v.envelope.sustain = env.Number("sustain", v.envelope.sustain, 0.0f, 1.0f);
        v.envelope.release = env.Number("release", v.envelope.release, 0.0f, kMaxSeconds);
        env.Done();
    }
    if (const json* j = f.Get("filter")) {
        Fields filter(*j, f.Where("filter"));
        if (!filter.Has("type")) filter.Fail("type", "missing");
        v.filter.type = filter.Choice("type", FilterType::None, kFilters);
        v.filter.cutoff = filter.Number("cutoff", v.filter.cutoff, 10.0f, 40000.0f);
        // When absent this is 0, which RenderTone takes as a cutoff that does not move.
        v.filter.cutoffEnd = filter.Number("cutoffEnd", 0.0f, 10.0f, 40000.0f);
        v.filter.q = filter.Number("q", v.filter.q, 0.1f, 30.0f);
        filter.Done();
    }
    if (const json* j = f.Get("vibrato")) {
        Fields vib(*j, f.Where("vibrato"));
        // The defaults are not zero, so an empty vibrato object still gives 5 Hz at a depth of 0.2
        // semitones.
        v.vibratoRate = vib.Number("rate", 5.0f, 0.0f, 100.0f);
        v.vibratoDepth = vib.Number("depth", 0.2f, 0.0f, 24.0f);
        vib.Done();
    }
    if (const json* j = f.Get("tremolo")) {
        Fields trem(*j, f.Where("tremolo"));
        v.tremoloRate = trem.Number("rate", 8.0f, 0.0f, 200.0f);
        v.tremoloDepth = trem.Number("depth", 0.5f, 0.0f, 1.0f);
        trem.Done();
    }
    return v;
}

ToneLayer ReadLayer(const json& j, const std::string& where, std::uint32_t seed) {
    Fields f(j, where);
    ToneLayer l;
    l.voice = ReadVoice(f);
    l.start = f.Number("start", 0.0f, 0.0f, kMaxSeconds);
    if (!f.Has("duration")) f.Fail("duration", "missing");
    // Zero is allowed: nothing is held and the tone consists of its release.
    l.duration = f.Number("duration", 0.0f, 0.0f, kMaxSeconds);
    // Noise ignores the oscillator's phase, so it alone may go without a frequency.
    if (l.voice.wave != Waveform::Noise && !f.Has("frequency")) f.Fail("frequency", "missing");
    l.frequency = f.Number("frequency", 440.0f, 1.0f, 20000.0f);
    // 0 when absent, which RenderTone takes as no sweep.
    l.frequencyEnd = f.Number("frequencyEnd", 0.0f, 1.0f, 20000.0f);
    l.linearSweep = f.Choice("sweep", false, {std::pair{"exp", false}, std::pair{"linear", true}});
    l.count = f.Integer("count", 1, 1, 1000);
    l.interval = f.Number("interval", 0.0f, 0.0f, kMaxSeconds);
    // The derived seed is masked to 31 bits so that it fits the int that Integer works with.
    l.seed = static_cast<std::uint32_t>(f.Integer("seed", static_cast<int>(seed & 0x7fffffff), 0, 0x7fffffff));
    f.Done();
    return l;
}

// "A4:1 C5+E5:0.5 R:2 x:1" - pitches (joined by + for a chord) or a rest, then beats. "x" is
// a hit at the track's own frequency (drums, clicks).
std::vector<NoteEvent> ReadNotes(const std::string& text, int transpose, float hitFrequency, const std::string& where,
                                 float& beatOut) {
    std::vector<NoteEvent> notes;
    std::istringstream in(text);
    std::string token;
    // beatOut carries the position in and out, so a repeated pattern continues where the last pass
    // ended.
    float beat = beatOut;
    while (in >> token) {
        auto colon = token.find(':');
        if (colon == std::string::npos)
            throw SynthError(fmt::format("{}: note '{}' has no ':beats'", where, token));
        NoteEvent n;
        n.beat = beat;
        try {
            std::size_t used = 0;
            n.beats = std::stof(token.substr(colon + 1), &used);
            // std::stof stops at the first character it can't use, so the count must cover the
            // whole rest: "1.5x" converts 3 of 4 characters and is refused. The negated test
            // refuses NaN along with zero and negative beats.
            if (used != token.size() - colon - 1 || !(n.beats > 0.0f)) throw std::invalid_argument("beats");
        } catch (const std::exception&) {
            throw SynthError(fmt::format("{}: note '{}' has no valid beat count", where, token));
        }
        std::string pitches = token.substr(0, colon);
        if (pitches != "R" && pitches != "r") {
            std::size_t from = 0;
            // The test includes equality so that a trailing plus is caught: "A4+" leaves an empty
            // last name, which NoteFrequency refuses.
            while (from <= pitches.size()) {
                auto plus = pitches.find('+', from);
                std::string one = pitches.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                float f = hitFrequency;
                try {
                    if (one != "x") f = NoteFrequency(one);
                } catch (const SynthError& e) {
                    throw SynthError(fmt::format("{}: {}", where, e.what()));
                }
                // Transposing counts in semitones, so 12 doubles the frequency. It shifts "x" hits
                // as well.
                n.frequencies.push_back(f * std::exp2(static_cast<float>(transpose) / 12.0f));
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        beat += n.beats;
        // A rest is stored too, with no frequencies, and therefore yields no tone.
        notes.push_back(std::move(n));
    }
    beatOut = beat;
    return notes;
}

NoteTrack ReadTrack(const json& j, const std::string& where, std::uint32_t seed) {
    Fields f(j, where);
    NoteTrack t;
    t.voice = ReadVoice(f);
    t.legato = f.Number("legato", t.legato, 0.01f, 4.0f);
    int transpose = f.Integer("transpose", 0, -48, 48);
    float hit = f.Number("frequency", 440.0f, 1.0f, 20000.0f);
    int repeat = f.Integer("repeat", 1, 1, 256);
    if (!f.Has("notes")) f.Fail("notes", "missing");
    std::string text = f.Text("notes", "");
    t.seed = static_cast<std::uint32_t>(f.Integer("seed", static_cast<int>(seed & 0x7fffffff), 0, 0x7fffffff));
    f.Done();
    float beat = 0.0f;
    // Each pass reads the text again from the running beat, giving its notes absolute positions: a
    // 4-beat pattern repeated twice has its second pass at beat 4 and ends at 8.
    for (int r = 0; r < repeat; ++r) {
        auto part = ReadNotes(text, transpose, hit, f.Where("notes"), beat);
        t.notes.insert(t.notes.end(), part.begin(), part.end());
    }
    // Includes rests at the end, so a loop can close with silence.
    t.lengthBeats = beat;
    return t;
}

// --- rendering

struct Rng {
    std::uint32_t state;
    // Shifts and xors turn 0 into 0, so a zero seed is replaced; otherwise Next would return -1
    // forever.
    explicit Rng(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {   // uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Removes the step of a naive saw or square at the wrap, which otherwise aliases.
float PolyBlep(float t, float dt) {
    // t is the phase and dt its step per sample; only the samples within one step of the wrap are
    // corrected. The result runs to 1 just before the wrap and starts at -1 on it, so a saw's jump
    // from 1 to -1 is pulled to 0 from both sides.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Oscillator(Waveform wave, float phase, float dt, float duty, Rng& rng) {
    switch (wave) {
        case Waveform::Sine: return std::sin(kTwoPi * phase);
        case Waveform::Saw: return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case Waveform::Square: {
            float s = phase < duty ? 1.0f : -1.0f;
            // A square jumps twice per cycle. The second term shifts the phase so that the fall at
            // duty lands on 0: with duty 0.25, phase 0.25 becomes fmod(1.0, 1.0) = 0.
            return s + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0f - duty, 1.0f), dt);
        }
        // Starts at 1, reaches -1 at half a cycle and returns. It has no jump, so it needs no
        // correction.
        case Waveform::Triangle: return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Waveform::Noise: return rng.Next();
    }
    return 0.0f;
}

// Biquad from the usual cookbook formulas; the cutoff may move while it runs.
class Biquad {
public:
    Biquad(FilterType type, float q, int sampleRate) : m_type(type), m_q(q), m_rate(static_cast<float>(sampleRate)) {}
    void SetCutoff(float hz) {
        // The cutoff must stay below half the sample rate, where sin(w) reaches 0 and the filter
        // degenerates. At 8000 Hz the limit is 3600 Hz.
        hz = std::clamp(hz, 10.0f, 0.45f * m_rate);
        float w = kTwoPi * hz / m_rate, c = std::cos(w), alpha = std::sin(w) / (2.0f * m_q);
        float b0, b1, b2;
        switch (m_type) {
            case FilterType::HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            case FilterType::BandPass: b0 = alpha, b1 = 0, b2 = -alpha; break;
            default: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
        }
        float a0 = 1 + alpha;
        // Dividing by a0 here spares Process a division per sample. The sample history is left
        // alone, so moving the cutoff does not restart the filter.
        m_b0 = b0 / a0, m_b1 = b1 / a0, m_b2 = b2 / a0, m_a1 = -2 * c / a0, m_a2 = (1 - alpha) / a0;
    }
    float Process(float x) {
        float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        // The order matters: each older value is taken over before the newer one is overwritten.
        m_x2 = m_x1, m_x1 = x, m_y2 = m_y1, m_y1 = y;
        return y;
    }

private:
    FilterType m_type;
    float m_q, m_rate;
    float m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    float m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

float EnvelopeLevelHeld(const Envelope& e, float t) {
    // With no attack the test fails at t = 0, so there is no division by zero; the decay below
    // works the same way.
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.decay) {
        float rest = 1.0f - t / e.decay;   // a curved fall: quick at first, like a struck thing
        // With sustain 0.5, halfway through the decay the level is 0.5 + 0.5 * 0.125 = 0.5625.
        return e.sustain + (1.0f - e.sustain) * rest * rest * rest;
    }
    return e.sustain;
}

float EnvelopeLevel(const Envelope& e, float t, float hold) {
    if (t < hold) return EnvelopeLevelHeld(e, t);
    if (e.release <= 0.0f) return 0.0f;
    float rest = std::max(0.0f, 1.0f - (t - hold) / e.release);
    // The release starts from the level reached at the end of the hold, even in mid-attack, so
    // there is no jump. With attack 0.2 and hold 0.1 it falls from 0.5, and halfway through the
    // release it is at 0.125.
    return EnvelopeLevelHeld(e, hold) * rest * rest;
}

void EnsureSize(std::vector<float>& out, std::size_t size) {
    if (out.size() < size) out.resize(size, 0.0f);
}

// One sounding of a voice: a layer's repeat or a track's note at one of its pitches.
struct Tone {
    // Points into the SynthClipDesc, so a tone must not outlive it.
    const SynthVoice* voice;
    float start;   // seconds into the clip
    float hold;    // held seconds, before the release
    float f0, f1;
    bool linear;
    std::uint32_t seed;

    float Total() const { return hold + voice->envelope.release; }
    // The sample count and the renderer both take their positions from First and Count, so their
    // rounding agrees.
    std::size_t First(int rate) const { return static_cast<std::size_t>(std::lround(start * static_cast<float>(rate))); }
    std::size_t Count(int rate) const { return static_cast<std::size_t>(std::ceil(Total() * static_cast<float>(rate))); }
};

// Every tone of the clip, in the order they are mixed.
template <class F>
void ForEachTone(const SynthClipDesc& d, F&& f) {
    const float secondsPerBeat = 60.0f / d.tempo;
    for (auto& l : d.layers)
        for (int r = 0; r < l.count; ++r)
            f(Tone{&l.voice, l.start + static_cast<float>(r) * l.interval, l.duration, l.frequency, l.frequencyEnd,
                   l.linearSweep, l.seed + static_cast<std::uint32_t>(r) * 31u});
    for (auto& t : d.tracks) {
        // Counts every pitch and not just every note, so the voices of a noise chord get different
        // seeds.
        std::uint32_t n = 0;
        for (auto& note : t.notes)
            for (float freq : note.frequencies)
                f(Tone{&t.voice, note.beat * secondsPerBeat, note.beats * secondsPerBeat * t.legato, freq, 0.0f, false,
                       t.seed + 31u * n++});
    }
}

// Where the sounds' held parts end: the loop point, and the length of a clip that states one.
float ContentEnd(const SynthClipDesc& d) {
    // A stated length wins over the content, for looping clips as well.
    if (d.length > 0.0f) return d.length;
    const float secondsPerBeat = 60.0f / d.tempo;
    float content = 0.0f;
    for (auto& l : d.layers)
        for (int r = 0; r < l.count; ++r) content = std::max(content, l.start + static_cast<float>(r) * l.interval + l.duration);
    for (auto& t : d.tracks) content = std::max(content, t.lengthBeats * secondsPerBeat);
    return content;
}

// Samples the echo's repeats add after the dry sound: its delay and how many repeats are heard.
std::size_t EchoDelay(const EchoParams& e, int rate) {
    return static_cast<std::size_t>(std::lround(e.delay * static_cast<float>(rate)));
}
// Counts repeats until they fall below 0.001 of the dry level: with mix 0.5 and feedback 0.5 that
// is log(0.002) / log(0.5) = 8.97, so 9. The count is kept within 1..30 and the tail within 4
// seconds. Callers check that mix is above 0, since it is a divisor.
std::size_t EchoTail(const EchoParams& e, int rate) {
    int repeats = 1;
    if (e.feedback > 0.0f)
        repeats = std::clamp(static_cast<int>(std::ceil(std::log(0.001f / e.mix) / std::log(e.feedback))), 1, 30);
    return std::min(EchoDelay(e, rate) * static_cast<std::size_t>(repeats), static_cast<std::size_t>(4 * rate));
}

void RenderTone(std::vector<float>& out, int rate, const Tone& tone) {
    const SynthVoice& v = *tone.voice;
    const float hold = tone.hold, f0 = tone.f0;
    const bool linear = tone.linear;
    float f1 = tone.f1;
    const float total = tone.Total();
    const std::size_t first = tone.First(rate), count = tone.Count(rate);
    // Grows the buffer but never shrinks it, as other tones may reach further; this one is added
    // on top of them.
    EnsureSize(out, first + count);
    if (f1 <= 0.0f) f1 = f0;
    Rng rng(tone.seed);
    Biquad filter(v.filter.type, v.filter.q, rate);
    const float c0 = v.filter.cutoff, c1 = v.filter.cutoffEnd > 0.0f ? v.filter.cutoffEnd : c0;
    const float inv = 1.0f / static_cast<float>(rate);
    const float octaves = std::log2(f1 / f0);
    float phase = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * inv;
        // The pitch sweep ends with the hold, and the release stays at the final frequency.
        const float u = hold > 0.0f ? std::min(t / hold, 1.0f) : 1.0f;
        // Halfway from 200 to 800 Hz, a linear sweep is at 500 and an exponential one at 400,
        // which is one octave of two.
        float f = linear ? f0 + (f1 - f0) * u : f1 == f0 ? f0 : f0 * std::exp2(octaves * u);
        if (v.vibratoDepth > 0.0f) f *= std::exp2(v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0f);
        // Capped at half a cycle per sample, the highest pitch the sample rate can carry.
        const float dt = std::min(f * inv, 0.5f);
        float s = Oscillator(v.wave, phase, dt, v.duty, rng);
        // The phase is accumulated instead of computed from t, so a changing frequency bends the
        // wave without breaks.
        phase += dt;
        phase -= std::floor(phase);
        if (v.filter.type != FilterType::None) {
            // Coefficients cost trigonometry and a power, so they are renewed every 16 samples,
            // including the first, before any filtering. Unlike the pitch, the cutoff moves over
            // the whole tone, release included.
            if (i % 16 == 0) filter.SetCutoff(c0 * std::pow(c1 / c0, total > 0.0f ? t / total : 0.0f));
            s = filter.Process(s);
        }
        float level = EnvelopeLevel(v.envelope, t, hold) * v.gain;
        if (v.tremoloDepth > 0.0f)
            level *= 1.0f - v.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * v.tremoloRate * t));
        out[first + i] += s * level;
    }
}

}  // namespace

float NoteFrequency(std::string_view note) {
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G from C
    auto bad = [&] { return SynthError(fmt::format("'{}' is not a note name (like A4, C#5 or Bb3)", note)); };
    if (note.size() < 2) throw bad();
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') throw bad();
    int semitone = kSteps[letter - 'A'];
    std::size_t i = 1;
    // The semitone may leave 0..11 without wrapping: Cb4 becomes 59, the same as B3.
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    // Exactly one digit must remain. The size is tested first, so "C#" is refused without reading
    // past its end.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) throw bad();
    int octave = note[i] - '0';
    // MIDI numbering, where A4 is (4 + 1) * 12 + 9 = 69 and so gives 440 Hz below.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

SynthClipDesc ParseSynthClip(const json& j, const std::string& where) {
    Fields f(j, where);
    SynthClipDesc d;
    if (!f.Has("name")) f.Fail("name", "missing");
    d.name = f.Text("name", "");
    if (d.name.empty()) f.Fail("name", "is empty");
    // Renaming a clip therefore changes its noise, unless its layers and tracks state their own
    // seeds.
    const std::uint32_t seed = Fnv1a(d.name);
    d.sampleRate = f.Integer("sampleRate", d.sampleRate, 8000, 96000);
    d.tempo = f.Number("tempo", d.tempo, 10.0f, 2000.0f);
    d.loop = f.Bool("loop", false);
    d.peak = f.Number("peak", d.peak, 0.0f, 1.0f);
    d.length = f.Number("length", 0.0f, 0.0f, kMaxSeconds);
    if (const json* layers = f.Get("layers")) {
        if (!layers->is_array()) f.Fail("layers", "expected an array");
        for (std::size_t i = 0; i < layers->size(); ++i)
            d.layers.push_back(ReadLayer((*layers)[i], fmt::format("{}[{}]", f.Where("layers"), i),
                                         seed + static_cast<std::uint32_t>(i) * 7919u));
    }
    if (const json* tracks = f.Get("tracks")) {
        if (!tracks->is_array()) f.Fail("tracks", "expected an array");
        for (std::size_t i = 0; i < tracks->size(); ++i)
            d.tracks.push_back(ReadTrack((*tracks)[i], fmt::format("{}[{}]", f.Where("tracks"), i),
                                         seed + 104729u + static_cast<std::uint32_t>(i) * 7919u));
    }
    // Empty arrays count as missing too.
    if (d.layers.empty() && d.tracks.empty()) f.Fail("has neither layers nor tracks");
    if (const json* e = f.Get("echo")) {
        Fields echo(*e, f.Where("echo"));
        EchoParams p;
        p.delay = echo.Number("delay", p.delay, 0.01f, 2.0f);
        p.feedback = echo.Number("feedback", p.feedback, 0.0f, 0.95f);
        p.mix = echo.Number("mix", p.mix, 0.0f, 1.0f);
        echo.Done();
        d.echo = p;
    }
    f.Done();
    // Bound the work a bad document can ask for.
    float extent = 0.0f;
    // The last repeat starts after count - 1 intervals: 4 repeats of 0.2 s, 0.5 s apart, end at
    // 1.7 s.
    for (auto& l : d.layers)
        extent = std::max(extent, l.start + static_cast<float>(l.count - 1) * l.interval + l.duration);
    for (auto& t : d.tracks) extent = std::max(extent, t.lengthBeats * 60.0f / d.tempo);
    if (extent > kMaxSeconds) f.Fail(fmt::format("lasts {:.1f} s, more than {} s", extent, kMaxSeconds));
    return d;
}

AudioClipPtr RenderSynthClip(const SynthClipDesc& d) { return std::make_shared<AudioClip>(d.name, d.sampleRate, RenderSynthSamples(d)); }

AudioClipPtr SynthesizeClipLazily(const json& description, const std::string& where) {
    // Parsing happens now, so a bad description throws here and not when the clip is first played.
    SynthClipDesc d = ParseSynthClip(description, where);
    // Read before d is moved into the lambda, because function arguments may be evaluated in any
    // order.
    std::string name = d.name;
    const int rate = d.sampleRate;
    const std::size_t samples = SynthSampleCount(d);
    return std::make_shared<AudioClip>(std::move(name), rate, samples, [d = std::move(d)] { return RenderSynthSamples(d); });
}

// Follows the steps of RenderSynthSamples without mixing. AudioClip cuts or pads the rendered
// samples to this count, so a wrong result would clip the sound or add silence.
std::size_t SynthSampleCount(const SynthClipDesc& d) {
    const int rate = d.sampleRate;
    std::size_t size = 0;
    ForEachTone(d, [&](const Tone& tone) { size = std::max(size, tone.First(rate) + tone.Count(rate)); });
    if (d.echo && d.echo->mix > 0.0f) size += EchoTail(*d.echo, rate);
    const auto end = static_cast<std::size_t>(std::lround(ContentEnd(d) * static_cast<float>(rate)));
    if ((d.loop && end > 0) || d.length > 0.0f) size = end;
    return size;
}

std::vector<float> RenderSynthSamples(const SynthClipDesc& d) {
    const int rate = d.sampleRate;
    std::vector<float> mix;
    ForEachTone(d, [&](const Tone& tone) { RenderTone(mix, rate, tone); });

    if (d.echo && d.echo->mix > 0.0f) {
        const std::size_t delay = EchoDelay(*d.echo, rate);
        const std::size_t dry = mix.size();
        EnsureSize(mix, dry + EchoTail(*d.echo, rate));
        // Built in its own buffer so that the dry samples stay unchanged while they are read. Each
        // echo sample feeds on the one a delay earlier: mix 0.5 and feedback 0.5 give repeats at
        // 0.5, 0.25 and 0.125.
        std::vector<float> echo(mix.size(), 0.0f);
        for (std::size_t i = delay; i < mix.size(); ++i)
            echo[i] = (i - delay < dry ? mix[i - delay] * d.echo->mix : 0.0f) + d.echo->feedback * echo[i - delay];
        for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += echo[i];
    }

    const auto end = static_cast<std::size_t>(std::lround(ContentEnd(d) * static_cast<float>(rate)));
    if (d.loop && end > 0) {
        // What rings past the loop point is heard at the start of the next pass.
        for (std::size_t i = end; i < mix.size(); ++i) mix[i % end] += mix[i];
        // With a loop point of 8000 and 10000 samples mixed, samples 8000 to 9999 have been added
        // onto 0 to 1999. A mix shorter than the loop is padded with silence.
        mix.resize(end);
    } else if (d.length > 0.0f) {
        mix.resize(end, 0.0f);
    }

    // Measured last, because the echo and the folded tail can both raise the level. A loudest
    // sample of 2.0 and a peak of 0.5 scale everything by 0.25; a silent mix is skipped to avoid
    // dividing by zero, and a peak of 0 keeps the levels as mixed.
    float peak = 0.0f;
    for (float s : mix) peak = std::max(peak, std::abs(s));
    if (d.peak > 0.0f && peak > 0.0f)
        for (float& s : mix) s *= d.peak / peak;
    return mix;
}

}  // namespace engine
