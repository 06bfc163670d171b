#pragma once
// A synthesised sound held in memory: mono float samples in [-1, 1] at a fixed rate.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int kSampleRate = 48000;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<float> samples;  // mono; read only once ready()
    bool loop = false;           // authored as a loop (the music): its end joins its start
    size_t frameCount = 0;       // known from the recipe before the samples are made
    // Set while the samples are made on another thread; true once they are.
    std::shared_ptr<const std::atomic<bool>> made;

    bool ready() const { return !made || made->load(std::memory_order_acquire); }
    size_t frames() const { return frameCount ? frameCount : samples.size(); }
    float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
};

}  // namespace engine
