#include "engine/render/TurnedPicture.h"

#include "engine/render/BytePairs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

constexpr uint32_t kPairs = 0x00ff00ffu;

// Each byte of a and b mixed, f / 256 of the way to b.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kPairs) * g + (b & kPairs) * f) >> 8) & kPairs;
    const uint32_t ga = ((((a >> 8) & kPairs) * g + ((b >> 8) & kPairs) * f)) & ~kPairs;
    return rb | ga;
}

// Blends `src` (colours times alpha) over `dst` as SDL's blend mode does.
inline void BlendOver(uint32_t& dst, uint32_t src, int alphaShift) {
    const uint32_t a = (src >> alphaShift) & 0xffu;
    if (a == 0) return;
    dst = a == 255 ? src : src + MulDiv255(dst, 255 - a);
}

// Narrows the steps k in [lo, hi) to those where from <= a + d * k <= to, exactly (16.16 values).
void Narrow(int64_t a, int64_t d, int64_t from, int64_t to, int& lo, int& hi) {
    if (d == 0) {
        if (a < from || a > to) hi = lo;
        return;
    }
    double k0 = double(from - a) / double(d), k1 = double(to - a) / double(d);
    if (d < 0) std::swap(k0, k1);
    k0 = std::clamp(k0, -1e9, 1e9), k1 = std::clamp(k1, -1e9, 1e9);
    // Rounded up and down by hand: this runs for every row of every copy.
    int first = static_cast<int>(k0), last = static_cast<int>(k1);
    first += double(first) < k0;
    last -= double(last) > k1;
    lo = std::max(lo, first);
    hi = std::min(hi, last + 1);
}

// To the nearest whole number, halves away from zero.
inline int32_t Round(float v) { return static_cast<int32_t>(v + (v < 0 ? -0.5f : 0.5f)); }

}  // namespace

TurnedPicture::TurnedPicture(const uint8_t* rgba, int w, int h, Vec2 origin, const int order[4], int oversample)
    : w_(w), h_(h), origin_(origin), oversample_(std::max(1, oversample)) {
    for (int b = 0; b < 4; ++b)
        if (order[b] == 3) alphaByte_ = b;
    // A clear border a pixel wide, so that samples at the edge need no bounds check.
    const int stride = w + 2;
    pixels_.assign(static_cast<size_t>(stride) * (h + 2), 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
            uint8_t bytes[4];
            for (int b = 0; b < 4; ++b) bytes[b] = std::min(p[order[b]], p[3]);
            std::memcpy(&pixels_[static_cast<size_t>(y + 1) * stride + x + 1], bytes, 4);
        }
}

void TurnedPicture::Blit(uint8_t* target, int pitch, Vec2 at, float degrees, const Clip& clip, uint8_t fade) const {
    if (fade == 0 || w_ <= 0 || h_ <= 0) return;
    const float rad = degrees * kPi / 180.0f, c = std::cos(rad), s = std::sin(rad);
    const float k = float(oversample_);
    // A picture offset d lands at M d / k on screen, M = [c s; -s c]; a screen offset p comes from
    // k M^T p. Where the turned picture's corners fall bounds the rows and columns to visit.
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{float(w_), 0}, Vec2{0, float(h_)}, Vec2{float(w_), float(h_)}}) {
        const Vec2 d = (corner - origin_) / k;
        const Vec2 p{d.x * c + d.y * s, -d.x * s + d.y * c};
        bx0 = std::min(bx0, p.x), bx1 = std::max(bx1, p.x);
        by0 = std::min(by0, p.y), by1 = std::max(by1, p.y);
    }
    const int x0 = std::max(clip.x0, static_cast<int>(std::floor(at.x + bx0)) - 1);
    const int x1 = std::min(clip.x1, static_cast<int>(std::ceil(at.x + bx1)) + 1);
    const int y0 = std::max(clip.y0, static_cast<int>(std::floor(at.y + by0)) - 1);
    const int y1 = std::min(clip.y1, static_cast<int>(std::ceil(at.y + by1)) + 1);
    if (x0 >= x1 || y0 >= y1) return;

    // Sample positions in 16.16 picture pixels. Between pixels their centres are at whole numbers
    // (the four around are mixed); at the nearest, a pixel spans [i, i + 1).
    constexpr float kOne = 65536.0f;
    const bool nearest = oversample_ > 1;
    const float centre = nearest ? 0.0f : 0.5f;
    const int32_t du = static_cast<int32_t>(std::lround(k * c * kOne));
    const int32_t dv = static_cast<int32_t>(std::lround(k * s * kOne));
    const int stride = w_ + 2;
    const int alphaShift = 8 * alphaByte_;
    // Whole parts of u and v that may be read: the picture and, between pixels, its clear border.
    const int64_t lowest = nearest ? 0 : -65536;
    const int64_t uHi = int64_t(w_) * 65536 - 1, vHi = int64_t(h_) * 65536 - 1;
    for (int y = y0; y < y1; ++y) {
        const float py = float(y) + 0.5f - at.y, px = float(x0) + 0.5f - at.x;
        const float u = k * (c * px - s * py) + origin_.x - centre, v = k * (s * px + c * py) + origin_.y - centre;
        const int32_t u0 = Round(u * kOne), v0 = Round(v * kOne);
        int lo = 0, hi = x1 - x0;
        Narrow(u0, du, lowest, uHi, lo, hi);
        Narrow(v0, dv, lowest, vHi, lo, hi);
        if (lo >= hi) continue;
        int32_t iu = u0 + du * lo, iv = v0 + dv * lo;
        uint32_t* line = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * pitch);
        if (nearest) {
            const uint32_t* inside = pixels_.data() + stride + 1;  // pixel (0, 0), past the border
            if (fade == 255)
                for (int x = x0 + lo; x < x0 + hi; ++x, iu += du, iv += dv)
                    BlendOver(line[x], inside[(iv >> 16) * stride + (iu >> 16)], alphaShift);
            else
                for (int x = x0 + lo; x < x0 + hi; ++x, iu += du, iv += dv)
                    BlendOver(line[x], MulDiv255(inside[(iv >> 16) * stride + (iu >> 16)], fade), alphaShift);
            continue;
        }
        for (int x = x0 + lo; x < x0 + hi; ++x, iu += du, iv += dv) {
            const int32_t ix = iu >> 16, iy = iv >> 16;
            const uint32_t* p = pixels_.data() + static_cast<ptrdiff_t>(iy + 1) * stride + (ix + 1);
            uint32_t src = p[0];
            // Inside a stretch of one colour there is nothing to mix.
            if ((src ^ p[1]) | (src ^ p[stride]) | (src ^ p[stride + 1])) {
                const uint32_t fx = (static_cast<uint32_t>(iu) >> 8) & 0xffu;
                const uint32_t fy = (static_cast<uint32_t>(iv) >> 8) & 0xffu;
                src = Mix(Mix(src, p[1], fx), Mix(p[stride], p[stride + 1], fx), fy);
            }
            if (fade != 255) src = MulDiv255(src, fade);
            BlendOver(line[x], src, alphaShift);
        }
    }
}

}  // namespace engine
