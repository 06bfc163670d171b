/*
 * Renders the music clip block by block on the audio thread: resampled by linear interpolation,
 * low-passed, then scaled by a gliding gain and copied to each channel. The main thread only
 * changes atomics, and Render reads them once before its sample loop, so a new setting is heard
 * from a following block on.
 */
#include "engine/audio/MusicPlayer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MusicPlayer::SetPlaying(bool on) {
    // Only a change from off to on counts, so repeating true does not rewind; the counter lets
    // Render notice a stop and start that both fell between two blocks.
    if (on && !playing_.load()) restarts_.fetch_add(1);
    playing_.store(on);
}

void MusicPlayer::Render(float* out, int frames, int channels, int sampleRate) {
    if (frames <= 0 || channels <= 0) return;
    std::fill(out, out + size_t(frames) * size_t(channels), 0.0f);
    const AudioClip* clip = clip_.load();
    const unsigned restarts = restarts_.load();
    if (clip != renderingClip_ || restarts != seenRestarts_) {
        renderingClip_ = clip;
        seenRestarts_ = restarts;
        position_ = 0;
        filter_.Reset();
    }
    const float targetGain = playing_.load() ? gain_.load() : 0.0f;
    // A stop still renders one block while the gain falls to 0; after that position_ stands still
    // until there is something to hear.
    if (!clip || !clip->ready() || clip->samples.empty() || (targetGain == 0 && currentGain_ == 0)) {
        currentGain_ = 0;
        return;
    }

    // The cutoff glides over about 50 ms (in the log domain, as the ear hears it).
    const float targetCutoff = std::max(10.0f, cutoff_.load());
    // 1024 frames at 48 kHz last about 21 ms, so such a block covers some 43% of the remaining
    // way.
    const float blockTime = float(frames) / float(sampleRate);
    const float glide = std::min(1.0f, blockTime / 0.05f);
    currentCutoff_ = std::exp(std::log(currentCutoff_) + (std::log(targetCutoff) - std::log(currentCutoff_)) * glide);
    if (std::fabs(currentCutoff_ - targetCutoff) < 1.0f) currentCutoff_ = targetCutoff;
    filter_.SetSampleRate(float(sampleRate));
    filter_.SetCutoff(currentCutoff_);

    const double step = double(clip->sampleRate) / double(sampleRate);
    const size_t n = clip->samples.size();
    const float gainStep = (targetGain - currentGain_) / float(frames);
    for (int i = 0; i < frames; ++i) {
        const size_t i0 = size_t(position_);
        const float frac = float(position_ - double(i0));
        const float a = clip->samples[i0 % n];
        const float b = clip->samples[(i0 + 1) % n];
        currentGain_ += gainStep;
        const float s = filter_.Process(a + (b - a) * frac) * currentGain_;
        for (int c = 0; c < channels; ++c) out[size_t(i) * size_t(channels) + size_t(c)] = s;
        position_ += step;
        if (position_ >= double(n)) {
            if (clip->loop) {
                position_ -= double(n);
            } else {
                playing_.store(false);
                break;
            }
        }
    }
    currentGain_ = targetGain;
}

}  // namespace engine
