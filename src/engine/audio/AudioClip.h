#pragma once
// A synthesised sound held in memory: mono float samples in [-1, 1] at a fixed rate.
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 48000;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;  // mono
    bool loop = false;           // authored as a loop (the music): its end joins its start

    size_t frames() const { return samples.size(); }
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

}  // namespace engine
