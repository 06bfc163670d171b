/*
 * Draws integers and floats from one static xoshiro256** state, so each draw moves the sequence on
 * for all later callers. Seed replaces the whole state; until then a fixed starting state is used,
 * so unseeded runs repeat too.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

uint64_t Random::state_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                              0x2545F4914F6CDD1Dull};

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    // SplitMix advances seed itself, giving four distinct words; the state is thus never all zero,
    // which the generator could not leave.
    for (auto& s : state_) s = SplitMix(seed);
}

uint32_t Random::NextBits() {
    // xoshiro256**
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return static_cast<uint32_t>(result >> 32);
}

int Random::Range(int a, int b) {
    // An empty range returns without a draw, so the sequence does not move on.
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 6, limit is 4294967292, so the top 4 raw values are redrawn; keeping them
    // would favour remainders 0 to 3.
    uint64_t r;
    do {
        r = NextBits();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::FloatFromBits(uint32_t bits, float a, float b) {
    // Dividing by 2^32 - 1 lets the largest bits give exactly 1, so b is reached.
    const double u = static_cast<double>(bits) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

float Random::Range(float a, float b) { return FloatFromBits(NextBits(), a, b); }

float Random::Value() { return Range(0.0f, 1.0f); }

int Random::RoundToInt(float v) {
    // rint honours the default rounding mode, round-to-nearest-even.
    return static_cast<int>(std::rint(v));
}

}  // namespace engine
