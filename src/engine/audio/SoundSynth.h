#pragma once
// Turns one sound recipe (JSON) into samples. Recipes are checked strictly: an unknown key, a
// missing field or a value out of range throws RecipeError saying which field is wrong.
//
// Effect recipe:
//   { "duration": s, "volume": peak 0..1 (default 1),
//     "layers": [ { "wave": "sine|square|saw|triangle|noise", "frequency": Hz, "sweepTo": Hz,
//                   "start": s, "length": s, "volume": relative, "duty": 0.05..0.95 (square),
//                   "lowpass": Hz, "envelope": { "attack", "decay", "sustain", "release" } } ] }
//   Layers are summed, then the clip is scaled so its peak equals "volume"; layer volumes are
//   therefore a mix, not absolute levels. A sweep glides exponentially over the layer's length.
//   Noise with a frequency is sample-and-hold noise (a pitched hiss); without it is white.
//
// Music recipe (a seamless loop):
//   { "bpm": n, "stepsPerBeat": n, "volume": peak, "tracks": [ track... ] }
//   A melodic track: { "name", "wave", "volume", "envelope", "detune": cents, "duty", "lowpass",
//                      "steps": [ "A2 - - . C3+E3 ..." ] }  tokens: note or chord ("+"), "-" holds
//                      the previous note one more step, "." rests.
//   A drum track:    { "name", "volume", "instrument": effect recipe, "steps": [ "x . o ." ] }
//                      "x" hits, "o" hits at half volume, "." rests.
//   Every track spans the same number of steps; a note still ringing at the end wraps to the start.
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SoundSynth {
public:
    // Raised whenever the same recipe would render other samples, so that kept samples are made again.
    static constexpr int kVersion = 1;

    // With `render` false the recipe is only checked: the clip has its name, loop flag and
    // frameCount but no samples (the check that a recipe does not render silence needs them).
    static AudioClip SynthesizeEffect(const nlohmann::json& recipe, const std::string& name, bool render = true);
    static AudioClip SynthesizeMusic(const nlohmann::json& recipe, const std::string& name, bool render = true);
    // "A4" → 440; "C#3", "Bb2"; throws RecipeError on anything else.
    static float NoteFrequency(const std::string& note);
};

}  // namespace engine
