/*
 * Turns a cutoff, sample rate and q into the five coefficients Process uses; a setter that changes
 * a value ends in Recompute.
 */
#include "engine/audio/BiquadLowPass.h"

#include <algorithm>
#include <cmath>

namespace engine {

BiquadLowPass::BiquadLowPass(float sampleRate, float cutoff, float q)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000.0f), cutoff_(cutoff), q_(q > 0.05f ? q : kButterworthQ) {
    Recompute();
}

void BiquadLowPass::SetCutoff(float hz) {
    if (hz == cutoff_) return;
    cutoff_ = hz;
    Recompute();
}

void BiquadLowPass::SetSampleRate(float hz) {
    if (hz <= 0 || hz == sampleRate_) return;
    sampleRate_ = hz;
    Recompute();
}

void BiquadLowPass::SetQ(float q) {
    if (q <= 0.05f || q == q_) return;
    q_ = q;
    Recompute();
}

void BiquadLowPass::Recompute() {
    // The clamped value replaces the request: 22000 Hz at a 44100 Hz rate is stored as 21609, and
    // a later higher rate does not bring 22000 back.
    cutoff_ = std::clamp(cutoff_, 10.0f, 0.49f * sampleRate_);
    const double w0 = 2.0 * M_PI * double(cutoff_) / double(sampleRate_);
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * double(q_));
    // Dividing by a0 here spares Process a sixth coefficient.
    const double a0 = 1.0 + alpha;
    b0_ = float((1.0 - cosw) / 2.0 / a0);
    b1_ = float((1.0 - cosw) / a0);
    b2_ = b0_;
    a1_ = float(-2.0 * cosw / a0);
    a2_ = float((1.0 - alpha) / a0);
}

}  // namespace engine
