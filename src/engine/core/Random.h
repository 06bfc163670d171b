#pragma once
// The one uniform generator of the game. Integer draws exclude the upper bound, float draws
// include both ends. Deterministic for a seed on every platform (no std distributions).
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // Float in [a, b], both ends reachable.
    static float Range(float a, float b);
    // Float in [0, 1].
    static float Value();
    // Nearest integer, halves to the even neighbour.
    static int RoundToInt(float v);
    // Maps 32 raw bits onto [a, b] the way Range(float, float) does; both ends are reachable.
    static float FloatFromBits(uint32_t bits, float a, float b);
    static uint32_t NextBits();

private:
    static uint64_t state_[4];
};

}  // namespace engine
