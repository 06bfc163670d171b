#include "engine/render/SpanPicture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render/BytePairs.h"

// The blends below are byte arithmetic the compiler does many pixels at a time; where the processor
// has wider registers than the build may assume, a second copy uses them (chosen once, at load).
// GCC only: clang wants the clones named on the header's declarations too, and leaves these
// definitions unresolved at link.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define ARENA_WIDE_BLEND __attribute__((target_clones("avx2", "default")))
#else
#define ARENA_WIDE_BLEND
#endif

namespace engine {

SpanPicture::SpanPicture(const uint8_t* rgba, int w, int h, const int order[4]) : w_(w), h_(h) {
    // Sized first, so that no pixel is appended to a full buffer (pictures are made mid-frame).
    size_t opaque = 0, translucent = 0, runs = 0;
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        const uint8_t a = rgba[i * 4 + 3];
        opaque += a == 255;
        translucent += a != 0 && a != 255;
        const uint8_t before = i % static_cast<size_t>(w) == 0 ? 0 : rgba[i * 4 - 1];
        runs += a != 0 && (before == 0 || (before == 255) != (a == 255));
    }
    rowStart_.reserve(static_cast<size_t>(h) + 1);
    runs_.reserve(runs);
    opaque_.reserve(opaque);
    blend_.reserve(translucent * 4);
    inverse_.reserve(translucent * 4);
    for (int y = 0; y < h; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint8_t* row = rgba + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w;) {
            const uint8_t a = row[x * 4 + 3];
            int end = x + 1;
            if (a == 0) {
                while (end < w && row[end * 4 + 3] == 0) ++end;
                x = end;
                continue;
            }
            const bool opaque = a == 255;
            while (end < w && (row[end * 4 + 3] == 255) == opaque && row[end * 4 + 3] != 0) ++end;
            Run run;
            run.x = x;
            run.length = end - x;
            run.opaque = opaque;
            run.offset = static_cast<uint32_t>(opaque ? opaque_.size() : blend_.size());
            for (int i = x; i < end; ++i) {
                const uint8_t* p = row + i * 4;
                if (opaque) {
                    uint8_t bytes[4];
                    for (int b = 0; b < 4; ++b) bytes[b] = p[order[b]];
                    uint32_t v;
                    std::memcpy(&v, bytes, 4);
                    opaque_.push_back(v);
                } else {
                    for (int b = 0; b < 4; ++b) {
                        const unsigned c = order[b] == 3 ? 255u : p[order[b]];
                        blend_.push_back(static_cast<uint8_t>((c * p[3] + 127) / 255));
                        inverse_.push_back(static_cast<uint8_t>(255 - p[3]));
                    }
                }
            }
            runs_.push_back(run);
            x = end;
        }
    }
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
}

void SpanPicture::OrderFromMasks(uint32_t r, uint32_t g, uint32_t b, int order[4]) {
    for (int byte = 0; byte < 4; ++byte) {
        const uint32_t bits = 0xffu << (8 * byte);
        order[byte] = r == bits ? 0 : g == bits ? 1 : b == bits ? 2 : 3;
    }
}

namespace {
// d = s + d * inv / 255 for every byte (s already times alpha; the sum stays within a byte).
// Written in 16-bit steps without aliasing, so that the compiler blends many bytes at a time.
void BlendBytes(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict inv, int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t v = static_cast<uint16_t>(d[i] * inv[i] + 128);
        d[i] = static_cast<uint8_t>(s[i] + (static_cast<uint16_t>(v + (v >> 8)) >> 8));
    }
}
// The same a pixel at a time (all four bytes of a pixel share their inverse), for the few pixels
// past the wide loop's last whole step: byte by byte they would cost several times as much.
void BlendPixels(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict inv, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t dv, sv;
        std::memcpy(&dv, d + i * 4, 4);
        std::memcpy(&sv, s + i * 4, 4);
        dv = sv + MulDiv255(dv, inv[i * 4]);
        std::memcpy(d + i * 4, &dv, 4);
    }
}
// Pixels the wide loop takes in one step (32 bytes).
constexpr int kWideStep = 8;

// Opaque bytes `c` at alpha `f`.
void FadeOpaque(uint8_t* __restrict d, const uint8_t* __restrict c, uint8_t f, int n) {
    const uint16_t inv = static_cast<uint16_t>(255 - f);
    for (int i = 0; i < n; ++i) {
        const uint16_t v = static_cast<uint16_t>(c[i] * f + d[i] * inv + 128);
        d[i] = static_cast<uint8_t>(static_cast<uint16_t>(v + (v >> 8)) >> 8);
    }
}

// Translucent bytes with their alpha times `f`: s * f and 255 - (255 - inv) * f, each / 255.
void FadeTranslucent(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict inv, uint8_t f,
                     int n) {
    for (int i = 0; i < n; ++i) {
        const uint16_t sv = static_cast<uint16_t>(s[i] * f + 128);
        const uint16_t av = static_cast<uint16_t>((255 - inv[i]) * f + 128);
        const uint16_t fs = static_cast<uint16_t>(sv + (sv >> 8)) >> 8;
        const uint16_t fi = static_cast<uint16_t>(255 - (static_cast<uint16_t>(av + (av >> 8)) >> 8));
        const uint16_t v = static_cast<uint16_t>(d[i] * fi + 128);
        d[i] = static_cast<uint8_t>(fs + (static_cast<uint16_t>(v + (v >> 8)) >> 8));
    }
}
}  // namespace

ARENA_WIDE_BLEND void SpanPicture::FillBlended(uint8_t* target, int pitch, const Clip& rect, const uint8_t rgba[4],
                                               const int order[4]) {
    // As SDL does it: the colour times its alpha, then each byte d = d * (255 - a) / 255 + s,
    // both rounded down; (v + 1 + (v >> 8)) >> 8 is v / 255 for every product of two bytes.
    constexpr int kChunk = 64;  // bytes: 16 pixels with the same pattern
    const unsigned a = rgba[3];
    const uint16_t inv = static_cast<uint16_t>(255 - a);
    uint8_t pattern[kChunk];
    for (int i = 0; i < kChunk; ++i) {
        const int channel = order[i % 4];
        pattern[i] = static_cast<uint8_t>(channel == 3 ? a : rgba[channel] * a / 255);
    }
    const int n = (rect.x1 - rect.x0) * 4;
    if (n <= 0) return;
    for (int y = rect.y0; y < rect.y1; ++y) {
        uint8_t* __restrict d = target + static_cast<ptrdiff_t>(y) * pitch + rect.x0 * 4;
        int i = 0;
        for (; i + kChunk <= n; i += kChunk)
            for (int j = 0; j < kChunk; ++j) {
                const uint16_t v = static_cast<uint16_t>(d[i + j] * inv);
                d[i + j] = static_cast<uint8_t>(pattern[j] + ((v + 1 + (v >> 8)) >> 8));
            }
        for (; i < n; ++i) {
            const uint16_t v = static_cast<uint16_t>(d[i] * inv);
            d[i] = static_cast<uint8_t>(pattern[i % kChunk] + ((v + 1 + (v >> 8)) >> 8));
        }
    }
}

ARENA_WIDE_BLEND void SpanPicture::Blit(uint8_t* target, int pitch, int x, int y, const Clip& clip,
                                        uint8_t fade) const {
    if (fade == 0) return;
    const int y0 = std::max(clip.y0 - y, 0), y1 = std::min(clip.y1 - y, h_);
    for (int row = y0; row < y1; ++row) {
        uint8_t* line = target + static_cast<ptrdiff_t>(y + row) * pitch;
        for (uint32_t r = rowStart_[row]; r < rowStart_[row + 1]; ++r) {
            const Run& run = runs_[r];
            const int from = std::max(x + run.x, clip.x0), to = std::min(x + run.x + run.length, clip.x1);
            if (from >= to) continue;
            const int skip = from - (x + run.x), n = to - from;
            uint8_t* d = line + from * 4;
            if (run.opaque) {
                const uint32_t* c = opaque_.data() + run.offset + skip;
                if (fade == 255)
                    std::memcpy(d, c, static_cast<size_t>(n) * 4);
                else
                    FadeOpaque(d, reinterpret_cast<const uint8_t*>(c), fade, n * 4);
            } else {
                const size_t at = run.offset + static_cast<size_t>(skip) * 4;
                if (fade == 255) {
                    const int wide = n - n % kWideStep;
                    BlendBytes(d, blend_.data() + at, inverse_.data() + at, wide * 4);
                    const size_t tail = at + static_cast<size_t>(wide) * 4;
                    BlendPixels(d + wide * 4, blend_.data() + tail, inverse_.data() + tail, n - wide);
                } else
                    FadeTranslucent(d, blend_.data() + at, inverse_.data() + at, fade, n * 4);
            }
        }
    }
}

}  // namespace engine
