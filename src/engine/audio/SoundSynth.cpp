/*
 * Turns a JSON recipe into the samples of a clip by adding up simple oscillator voices.
 * SynthesizeEffect places layers at times within a fixed duration, while SynthesizeMusic places
 * notes and drum hits on a grid of steps and wraps their tails round the loop. Both read fields
 * through the checking helpers, which throw RecipeError with the path of the bad field, then mix
 * through RenderVoice and scale the sum with Normalize. With render false every check but the one
 * for silence is made and the length is set, yet no samples are produced. Noise is seeded from
 * names and positions and no state outlives a call, so results repeat and threads can work side by
 * side.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/BiquadLowPass.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr float kRate = float(AudioClip::kSampleRate);

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Times are in seconds and sustain is a level from 0 to 1. With these defaults a sound rises for 5
// ms and has died away 0.1 s later, however long it is held.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;
};

struct Voice {
    Wave wave = Wave::Sine;
    float frequency = 440;
    float sweepTo = 0;  // 0: no sweep
    float duty = 0.5f;
    float volume = 1;
    float lowpass = 0;  // 0: none
    Envelope envelope;
};

// An empty path leaves the message bare, so that a caller who knows the place can put its own path
// in front.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw RecipeError(where.empty() ? what : where + ": " + what);
}

std::string Join(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

// Refusing unknown fields turns a misspelled optional field into an error instead of a silent
// default.
void CheckObject(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) Fail(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) Fail(where, "unknown field \"" + it.key() + "\"");
    }
}

// A number field; absent → fallback, or an error when `required`.
float Number(const json& j, const char* key, const std::string& where, float fallback, float lo, float hi,
             bool required = false) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) Fail(where, std::string("missing \"") + key + "\"");
        // The fallback is not held to the range. That is how sweepTo and lowpass can default to 0,
        // meaning off, although a written 0 is refused.
        return fallback;
    }
    if (!it->is_number()) Fail(Join(where, key), "expected a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream s;
        s << v << " is outside [" << lo << ", " << hi << "]";
        Fail(Join(where, key), s.str());
    }
    return float(v);
}

Wave ParseWave(const json& j, const std::string& where) {
    auto it = j.find("wave");
    if (it == j.end()) Fail(where, "missing \"wave\"");
    if (!it->is_string()) Fail(Join(where, "wave"), "expected a text");
    const std::string w = it->get<std::string>();
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "triangle") return Wave::Triangle;
    if (w == "noise") return Wave::Noise;
    Fail(Join(where, "wave"), "unknown wave \"" + w + "\" (sine, square, saw, triangle, noise)");
}

Envelope ParseEnvelope(const json& j, const std::string& where) {
    Envelope e;
    auto it = j.find("envelope");
    if (it == j.end()) return e;
    const std::string w = Join(where, "envelope");
    CheckObject(*it, w, {"attack", "decay", "sustain", "release"});
    e.attack = Number(*it, "attack", w, e.attack, 0, 10);
    e.decay = Number(*it, "decay", w, e.decay, 0, 10);
    e.sustain = Number(*it, "sustain", w, e.sustain, 0, 1);
    e.release = Number(*it, "release", w, e.release, 0, 10);
    return e;
}

float EnvelopeAt(const Envelope& e, float t, float gate) {
    auto held = [&](float u) {
        // Each comparison also guards its division: an attack or decay of 0 is skipped, not
        // divided by.
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.decay) return 1.0f - (1.0f - e.sustain) * u / e.decay;
        return e.sustain;
    };
    if (t < gate) return held(t);
    if (e.release <= 0) return 0.0f;
    const float r = (t - gate) / e.release;
    return r >= 1 ? 0.0f : held(gate) * (1.0f - r);
}

// Rounds off the jump of a saw or square wave over one frame on each side, which tames aliasing.
// Here t is the phase since the jump and dt the phase step per frame. The result is -1 just after
// the jump, nears +1 just before it, and is 0 from one step away. A saw thus passes through 0 at
// the wrap instead of leaping from 1 to -1.
float PolyBlep(float t, float dt) {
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

// The salt changes the starting value, so layers or steps under one name get different noise. Zero
// is replaced because the generator in RenderVoice would stay at zero for ever.
uint64_t Hash(const std::string& s, uint64_t salt) {
    uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h ? h : 1;
}

// Adds one voice into `out` from frame `start`, for `gate` seconds plus its release tail.
// Frames past the end are dropped, or wrap to the start when `wrap` (loops).
void RenderVoice(const Voice& v, float gate, float sweepTime, std::vector<float>& out, int64_t start, bool wrap,
                 uint64_t seed) {
    const int64_t n = int64_t(std::ceil((gate + v.envelope.release) * kRate));
    const int64_t size = int64_t(out.size());
    // An empty buffer would make the wrap below divide by zero.
    if (size == 0) return;
    BiquadLowPass filter(kRate, v.lowpass > 0 ? v.lowpass : 22000.0f);
    uint64_t rng = seed;
    // A xorshift generator; its top 53 bits become a fraction, then a value between -1 and 1.
    auto nextNoise = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return float(double(rng >> 11) / double(1ull << 53)) * 2.0f - 1.0f;
    };
    float held = nextNoise();
    double phase = 0;
    for (int64_t i = 0; i < n; ++i) {
        int64_t at = start + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        const float t = float(i) / kRate;
        float f = v.frequency;
        // The pitch moves by equal ratios, not equal steps: a sweep from 200 to 800 Hz passes 400
        // Hz at half time, then stays at 800. ParseVoice makes sure that a swept voice has a
        // frequency above 0 to divide by.
        if (v.sweepTo > 0 && sweepTime > 0) f *= std::pow(v.sweepTo / v.frequency, std::min(t / sweepTime, 1.0f));
        // At most half a cycle per frame, which also keeps the two ranges in PolyBlep from
        // overlapping.
        const float dt = std::min(f / kRate, 0.5f);
        const float p = float(phase);
        float s = 0;
        switch (v.wave) {
            case Wave::Sine:
                s = std::sin(2.0f * float(M_PI) * p);
                break;
            case Wave::Saw:
                s = 2.0f * p - 1.0f - PolyBlep(p, dt);
                break;
            case Wave::Square: {
                // The pulse rises at phase 0 and falls at phase duty, and each edge gets its own
                // correction. The second shifts the phase so that the fall lies at 0: with duty
                // 0.25, phase 0.25 becomes 0.
                s = p < v.duty ? 1.0f : -1.0f;
                s += PolyBlep(p, dt);
                s -= PolyBlep(std::fmod(p + 1.0f - v.duty, 1.0f), dt);
                // For duty 0.25 the mean is -0.5, so the levels become 1.5 and -0.5, which average
                // to 0.
                s -= 2.0f * v.duty - 1.0f;  // a narrow pulse would otherwise carry a DC offset
                break;
            }
            case Wave::Triangle:
                // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has no jump, so it needs
                // no correction.
                s = 1.0f - 4.0f * std::fabs(p - 0.5f);
                break;
            case Wave::Noise:
                // With a frequency, one random value is held for a whole cycle, so a lower
                // frequency sounds coarser; with none, every frame gets a new value.
                s = f > 0 ? held : nextNoise();
                break;
        }
        // The phase is summed frame by frame rather than worked out from t, so it stays continuous
        // while a sweep changes the frequency.
        phase += dt;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (v.wave == Wave::Noise) held = nextNoise();
        }
        if (v.lowpass > 0) s = filter.Process(s);
        // Added, not stored, so that overlapping voices mix. The sum may pass 1 until Normalize
        // scales it.
        out[size_t(at)] += s * v.volume * EnvelopeAt(v.envelope, t, gate);
    }
}

// Scales to the wanted peak; a recipe that renders nothing is a mistake worth stopping for.
void Normalize(std::vector<float>& samples, float peakWanted) {
    // With a peak of 2.5 and a wanted peak of 0.5, every sample is multiplied by 0.2. Volumes
    // inside a recipe therefore only set the balance between its parts.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak < 1e-6f) Fail("", "renders silence");
    const float k = peakWanted / peak;
    for (float& s : samples) s *= k;
}

// Tracks pass needsFrequency as false because their notes bring the pitch. A layer must give a
// frequency of at least 1 Hz, except for noise, where it may be 0 or absent.
Voice ParseVoice(const json& j, const std::string& where, bool needsFrequency) {
    Voice v;
    v.wave = ParseWave(j, where);
    if (needsFrequency)
        v.frequency = Number(j, "frequency", where, 0, v.wave == Wave::Noise ? 0 : 1, 20000, v.wave != Wave::Noise);
    v.sweepTo = Number(j, "sweepTo", where, 0, 1, 20000);
    v.duty = Number(j, "duty", where, 0.5f, 0.05f, 0.95f);
    v.volume = Number(j, "volume", where, 1, 0, 4);
    v.lowpass = Number(j, "lowpass", where, 0, 20, 22000);
    v.envelope = ParseEnvelope(j, where);
    if (v.sweepTo > 0 && v.frequency <= 0) Fail(Join(where, "sweepTo"), "needs a \"frequency\" to sweep from");
    return v;
}

// Steps are split at white space, so the division into texts is only layout: "C4 - ." followed by
// "E4" gives four steps.
std::vector<std::string> Tokens(const json& steps, const std::string& where) {
    if (!steps.is_array() || steps.empty()) Fail(where, "expected a non-empty list of step texts");
    std::vector<std::string> tokens;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].is_string()) Fail(where + "[" + std::to_string(i) + "]", "expected a text");
        std::istringstream in(steps[i].get<std::string>());
        for (std::string t; in >> t;) tokens.push_back(t);
    }
    if (tokens.empty()) Fail(where, "has no steps");
    return tokens;
}

}  // namespace

float SoundSynth::NoteFrequency(const std::string& note) {
    // Semitones above C, since the octave number changes at C and not at A.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    size_t i = 0;
    if (note.empty()) Fail("", "empty note");
    const char letter = char(std::toupper(static_cast<unsigned char>(note[i++])));
    if (letter < 'A' || letter > 'G') Fail("", "bad note \"" + note + "\"");
    int semitone = kSemitone[letter - 'A'];
    // Only a small b after the letter is a flat. The result may leave the octave: Cb4 gives -1 and
    // lands on B3.
    if (i < note.size() && (note[i] == '#' || note[i] == 'b')) semitone += note[i++] == '#' ? 1 : -1;
    // Exactly one digit must remain, so a missing octave and one of two digits are both refused.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i])))
        Fail("", "bad note \"" + note + "\" (like A4, C#3, Bb2)");
    const int octave = note[i] - '0';
    // A4 gives 12 * 5 + 9 = 69, the 440 Hz reference; C4 gives 60, nine semitones lower, about
    // 261.6 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

AudioClip SoundSynth::SynthesizeEffect(const json& recipe, const std::string& name, bool render) {
    CheckObject(recipe, "", {"duration", "volume", "layers"});
    const float duration = Number(recipe, "duration", "", 0, 0.005f, 10, true);
    const float volume = Number(recipe, "volume", "", 1, 0.01f, 1);
    auto layers = recipe.find("layers");
    if (layers == recipe.end() || !layers->is_array() || layers->empty())
        Fail("layers", "expected a non-empty list of layers");

    AudioClip clip;
    clip.name = name;
    clip.frameCount = size_t(std::lround(duration * kRate));
    if (render) clip.samples.assign(clip.frameCount, 0.0f);
    for (size_t li = 0; li < layers->size(); ++li) {
        const json& layer = (*layers)[li];
        const std::string where = "layers[" + std::to_string(li) + "]";
        CheckObject(layer, where,
                    {"wave", "frequency", "sweepTo", "start", "length", "volume", "duty", "lowpass", "envelope"});
        Voice v = ParseVoice(layer, where, true);
        const float start = Number(layer, "start", where, 0, 0, duration);
        // The range above lets start equal the duration, which would leave no frame to play in.
        if (start >= duration) Fail(Join(where, "start"), "starts after the clip ends");
        // By default a layer lasts to the end of the clip. With a length of 0.3 s and a release of
        // 0.05 s the gate is 0.25 s, while a sweep takes the full 0.3 s. Frames beyond the clip
        // are dropped.
        const float length = Number(layer, "length", where, duration - start, 0.001f, 10);
        // The release closes the layer's own length rather than running past it.
        const float gate = std::max(0.0f, length - v.envelope.release);
        if (render)
            RenderVoice(v, gate, length, clip.samples, int64_t(std::lround(start * kRate)), false, Hash(name, li));
    }
    // Silence shows only in rendered samples, so a recipe can pass the check and still fail when
    // it is made.
    if (!render) return clip;
    Normalize(clip.samples, volume);
    // A short fade so a clip cut by its duration doesn't click.
    const size_t fade = std::min<size_t>(clip.samples.size(), size_t(0.002f * kRate));
    // Counts back from the end: the last sample becomes 0 and earlier ones keep more and more of
    // their level.
    for (size_t i = 0; i < fade; ++i) clip.samples[clip.samples.size() - 1 - i] *= float(i) / float(fade);
    return clip;
}

AudioClip SoundSynth::SynthesizeMusic(const json& recipe, const std::string& name, bool render) {
    CheckObject(recipe, "", {"bpm", "stepsPerBeat", "volume", "tracks"});
    const float bpm = Number(recipe, "bpm", "", 0, 40, 240, true);
    const int stepsPerBeat = int(Number(recipe, "stepsPerBeat", "", 4, 1, 8));
    const float volume = Number(recipe, "volume", "", 0.8f, 0.01f, 1);
    auto tracks = recipe.find("tracks");
    if (tracks == recipe.end() || !tracks->is_array() || tracks->empty())
        Fail("tracks", "expected a non-empty list of tracks");

    // At 120 bpm with 4 steps per beat a step lasts 0.125 s, so 32 steps make a loop of 4 s.
    const float stepTime = 60.0f / bpm / float(stepsPerBeat);
    AudioClip clip;
    clip.name = name;
    clip.loop = true;
    size_t totalSteps = 0;
    for (size_t ti = 0; ti < tracks->size(); ++ti) {
        const json& track = (*tracks)[ti];
        std::string where = "tracks[" + std::to_string(ti) + "]";
        // The name only makes messages clearer. It is read before the track has been checked,
        // hence the tests on its type.
        if (track.is_object() && track.contains("name") && track["name"].is_string())
            where += " (" + track["name"].get<std::string>() + ")";
        const bool drum = track.is_object() && track.contains("instrument");
        if (drum)
            CheckObject(track, where, {"name", "volume", "instrument", "steps"});
        else
            CheckObject(track, where, {"name", "wave", "volume", "envelope", "detune", "duty", "lowpass", "steps"});
        auto steps = track.find("steps");
        if (steps == track.end()) Fail(where, "missing \"steps\"");
        const std::vector<std::string> tokens = Tokens(*steps, Join(where, "steps"));
        // Tokens never returns an empty list, so 0 means that this is the first track. It sets the
        // loop's length and buffer, and the others must match its step count.
        if (totalSteps == 0) {
            totalSteps = tokens.size();
            const float loopTime = float(totalSteps) * stepTime;
            if (loopTime > 60) Fail(Join(where, "steps"), "makes a loop longer than 60 s");
            clip.frameCount = size_t(std::lround(loopTime * kRate));
            if (render) clip.samples.assign(clip.frameCount, 0.0f);
        } else if (tokens.size() != totalSteps) {
            Fail(Join(where, "steps"),
                 std::to_string(tokens.size()) + " steps where the first track has " + std::to_string(totalSteps));
        }
        const float trackVolume = Number(track, "volume", where, 1, 0, 4);
        // Worked out from the step number each time, so rounding to whole frames does not add up
        // along the loop.
        auto stepFrame = [&](size_t step) { return int64_t(std::lround(double(step) * stepTime * kRate)); };

        if (drum) {
            AudioClip hit;
            try {
                // The hit is made once, as an effect with its own peak and end fade, and then
                // added at each struck step. Its name includes the track number, so the noise of
                // two drum tracks differs.
                hit = SynthesizeEffect(track["instrument"], name + "/" + std::to_string(ti), render);
            } catch (const RecipeError& e) {
                Fail(Join(where, "instrument"), e.what());
            }
            for (size_t s = 0; s < tokens.size(); ++s) {
                const std::string& t = tokens[s];
                if (t == ".") continue;
                if (t != "x" && t != "o") Fail(Join(where, "steps"), "unknown drum step \"" + t + "\" (x, o, .)");
                if (!render) continue;
                const float gain = trackVolume * (t == "x" ? 1.0f : 0.5f);
                const int64_t at = stepFrame(s);
                // A hit that rings past the end carries on at the start of the loop.
                for (size_t k = 0; k < hit.samples.size(); ++k)
                    clip.samples[size_t(at + int64_t(k)) % clip.samples.size()] += hit.samples[k] * gain;
            }
            continue;
        }

        Voice base = ParseVoice(track, where, false);
        base.volume = trackVolume;
        const float detune = Number(track, "detune", where, 0, 0, 100);
        for (size_t s = 0; s < tokens.size(); ++s) {
            const std::string& t = tokens[s];
            if (t == "." || t == "-") {
                // A hold must follow a note or another hold, so no note can be held across the
                // loop's seam by a "-" in the first step.
                if (t == "-" && (s == 0 || tokens[s - 1] == "."))
                    Fail(Join(where, "steps"), "step " + std::to_string(s) + ": \"-\" holds no note");
                continue;
            }
            // Counts the holds after the note: "C4 - - ." sounds for three steps. The outer loop
            // then passes over those "-" steps. Unlike an effect layer, the release comes after
            // this time.
            size_t holds = 0;
            while (s + 1 + holds < tokens.size() && tokens[s + 1 + holds] == "-") ++holds;
            const float gate = float(1 + holds) * stepTime;
            std::istringstream chord(t);
            for (std::string note; std::getline(chord, note, '+');) {
                float f = 0;
                try {
                    f = NoteFrequency(note);
                } catch (const RecipeError& e) {
                    Fail(Join(where, "steps"), "step " + std::to_string(s) + ": " + e.what());
                }
                Voice v = base;
                v.frequency = f;
                const uint64_t seed = Hash(name, ti * 100003 + s);
                // Skipped only after the note has been parsed, so that a bad note is found by the
                // check as well.
                if (!render) continue;
                // Detune is in cents, 1200 to the octave. The note is played twice at half volume,
                // the second a little higher, so the two beat against each other: 10 cents above
                // 440 Hz is about 442.5 Hz.
                if (detune > 0) {
                    v.volume = trackVolume * 0.5f;
                    RenderVoice(v, gate, 0, clip.samples, stepFrame(s), true, seed);
                    v.frequency = f * std::pow(2.0f, detune / 1200.0f);
                }
                RenderVoice(v, gate, 0, clip.samples, stepFrame(s), true, seed + 1);
            }
        }
    }
    // No end fade here, unlike an effect: wrapped tails let the end run on into the start.
    if (render) Normalize(clip.samples, volume);
    return clip;
}

}  // namespace engine
