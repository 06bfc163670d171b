#pragma once
// Second-order low-pass (RBJ cookbook), transposed direct form II. One instance per channel:
// it keeps that channel's state between blocks.
namespace engine {

class BiquadLowPass {
public:
    static constexpr float kButterworthQ = 0.70710678f;

    explicit BiquadLowPass(float sampleRate = 48000.0f, float cutoff = 22000.0f, float q = kButterworthQ);

    // Cutoff is clamped to [10 Hz, 0.49 × sample rate]; the state is kept so changes don't click.
    void SetCutoff(float hz);
    void SetSampleRate(float hz);
    void SetQ(float q);
    float cutoff() const { return cutoff_; }
    float sampleRate() const { return sampleRate_; }

    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }
    void Process(float* samples, int count, int stride = 1) {
        for (int i = 0; i < count; ++i) samples[i * stride] = Process(samples[i * stride]);
    }
    void Reset() { z1_ = z2_ = 0; }

private:
    void Recompute();

    float sampleRate_;
    float cutoff_;
    float q_;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

}  // namespace engine
