#pragma once
// Byte arithmetic on a 32-bit pixel two bytes at a time, for blends too short to be worth the
// wide loops: the same rounding as those, byte for byte.
#include <cstdint>

namespace engine {

// Each byte of `x` times k / 255, rounded as (v + (v >> 8)) >> 8 with v = byte * k + 128.
inline uint32_t MulDiv255(uint32_t x, uint32_t k) {
    constexpr uint32_t kPairs = 0x00ff00ffu;
    uint32_t rb = (x & kPairs) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kPairs)) >> 8) & kPairs;
    uint32_t ga = ((x >> 8) & kPairs) * k + 0x00800080u;
    ga = (ga + ((ga >> 8) & kPairs)) & ~kPairs;
    return rb | ga;
}

}  // namespace engine
