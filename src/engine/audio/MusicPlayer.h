#pragma once
// Plays one looping clip through a low-pass filter. Settings come from the main thread and
// Render runs on the audio thread, so everything they share is atomic; the clip itself must
// outlive its use (clips live in the SoundLibrary).
#include <atomic>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/BiquadLowPass.h"

namespace engine {

class MusicPlayer {
public:
    static constexpr float kOpenCutoff = 22000.0f;
    static constexpr int kMaxChannels = 8;

    // Main thread. A new clip, or playing again after a stop, starts from the beginning.
    void SetClip(const AudioClip* clip) { clip_.store(clip); }
    const AudioClip* clip() const { return clip_.load(); }
    void SetPlaying(bool on);
    bool playing() const { return playing_.load(); }
    // Overall level of the music (the listener's volume times the music's own); glides to avoid clicks.
    void SetGain(float gain) { gain_.store(gain < 0 ? 0 : gain); }
    float gain() const { return gain_.load(); }
    void SetCutoff(float hz) { cutoff_.store(hz); }
    float cutoff() const { return cutoff_.load(); }

    // Audio thread: overwrites `frames` interleaved frames of `channels` at `sampleRate`.
    void Render(float* out, int frames, int channels, int sampleRate);

private:
    std::atomic<const AudioClip*> clip_{nullptr};
    std::atomic<bool> playing_{false};
    std::atomic<unsigned> restarts_{0};
    std::atomic<float> gain_{1.0f};
    std::atomic<float> cutoff_{kOpenCutoff};

    // Audio thread only.
    const AudioClip* renderingClip_ = nullptr;
    unsigned seenRestarts_ = 0;
    double position_ = 0;  // in clip frames
    float currentGain_ = 0;
    float currentCutoff_ = kOpenCutoff;
    BiquadLowPass filter_;
};

}  // namespace engine
