/*
 * Runs sine tones through the low-pass filter and compares the level that comes out with the level
 * that went in, below, at and above the cutoff.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/BiquadLowPass.h"

using engine::BiquadLowPass;

namespace {

// Steady-state gain of the filter on a sine tone.
float Gain(float cutoff, float tone) {
    // A new filter for each measurement, so no state carries over from the last tone.
    BiquadLowPass filter(48000, cutoff);
    double in = 0, out = 0;
    for (int i = 0; i < 48000; ++i) {
        const float x = std::sin(2.0f * float(M_PI) * tone * float(i) / 48000.0f);
        const float y = filter.Process(x);
        // Skips the first 0.1 s, while the filter still swings in from its empty state.
        if (i >= 4800) {
            in += double(x) * x;
            out += double(y) * y;
        }
    }
    // A ratio of RMS levels; both sums cover the same samples, so their count cancels out.
    return float(std::sqrt(out / in));
}

}  // namespace

TEST(AudioBiquadLowPass, PassesLowsAndCutsHighs) {
    struct Case {
        float cutoff, tone, minGain, maxGain;
    };
    const Case cases[] = {
        {750, 100, 0.97f, 1.03f},     // well below the cutoff: untouched
        {750, 750, 0.65f, 0.76f},     // at the cutoff: -3 dB
        {750, 10000, 0.0f, 0.01f},    // the muffled match music loses its highs
        {22000, 1000, 0.99f, 1.01f},  // open: near transparent
        {22000, 10000, 0.95f, 1.1f},
    };
    for (const auto& c : cases) {
        const float g = Gain(c.cutoff, c.tone);
        EXPECT_GE(g, c.minGain) << c.cutoff << " Hz cutoff, " << c.tone << " Hz tone";
        EXPECT_LE(g, c.maxGain) << c.cutoff << " Hz cutoff, " << c.tone << " Hz tone";
    }
}

TEST(AudioBiquadLowPass, CutoffIsKeptBelowNyquist) {
    BiquadLowPass filter(48000, 30000);
    // Half of 48000 is 24000, so 30000 is too high and becomes 0.49 * 48000 = 23520.
    EXPECT_FLOAT_EQ(filter.cutoff(), 0.49f * 48000);
    float peak = 0;
    // Samples alternating between -1 and 1 form a tone at exactly half the sample rate, the
    // highest there is.
    for (int i = 0; i < 4800; ++i) peak = std::max(peak, std::fabs(filter.Process(i % 2 ? 1.0f : -1.0f)));
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_LT(peak, 4.0f);
}
