#include "engine/render/TriangleRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

struct Edge {
    float a, b, c;  // a * x + b * y + c >= 0 inside
    bool topLeft;
    float At(float x, float y) const { return a * x + b * y + c; }
    bool Inside(float v) const { return v > 0 || (v == 0 && topLeft); }
};

// The edge p -> q of a triangle wound so that its inside is on the left (y down: clockwise).
Edge MakeEdge(Vec2 p, Vec2 q) {
    Edge e{p.y - q.y, q.x - p.x, p.x * q.y - p.y * q.x, false};
    // With y down and this winding, a top edge runs to the right and a left edge runs up.
    const float dx = q.x - p.x, dy = q.y - p.y;
    e.topLeft = (dy == 0 && dx > 0) || dy < 0;
    return e;
}

}  // namespace

void RasterTriangle(uint8_t* rgba, int w, int h, Vec2 a, Vec2 b, Vec2 c, const uint8_t colour[4]) {
    RasterTriangle(rgba, w * 4, RasterClip{0, 0, w, h}, a, b, c, colour);
}

void RasterTriangle(uint8_t* pixels, int pitch, const RasterClip& clip, Vec2 a, Vec2 b, Vec2 c, const uint8_t colour[4],
                    bool asSdl) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0 || colour[3] == 0) return;
    if (area < 0) std::swap(b, c);
    const Edge e0 = MakeEdge(a, b), e1 = MakeEdge(b, c), e2 = MakeEdge(c, a);
    // Bounds clamped before they become whole numbers: a vertex far off screen stays representable.
    auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    const int x0 = std::max(clip.x0, whole(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(clip.x1 - 1, whole(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(clip.y0, whole(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(clip.y1 - 1, whole(std::ceil(std::max({a.y, b.y, c.y}))));
    const unsigned alpha = colour[3], inv = 255 - alpha;
    // SDL's blend: (s * a >> 8) + (d * (255 - a) >> 8), alpha channel included (s = 255 there).
    const uint8_t sdlSource[4] = {static_cast<uint8_t>(colour[0] * alpha >> 8),
                                  static_cast<uint8_t>(colour[1] * alpha >> 8),
                                  static_cast<uint8_t>(colour[2] * alpha >> 8), static_cast<uint8_t>(255 * alpha >> 8)};
    uint32_t sdlPacked, solid;
    std::memcpy(&sdlPacked, sdlSource, 4);
    std::memcpy(&solid, colour, 4);
    const Edge* edges[3] = {&e0, &e1, &e2};
    auto inside = [&](int x, float py) {
        const float px = static_cast<float>(x) + 0.5f;
        return e0.Inside(e0.At(px, py)) && e1.Inside(e1.At(px, py)) && e2.Inside(e2.At(px, py));
    };
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // The row's span from where each edge crosses it, then settled by the exact test at its ends.
        float lo = static_cast<float>(x0), hi = static_cast<float>(x1);
        for (const Edge* e : edges) {
            const float rest = e->b * py + e->c;
            if (e->a > 0)
                lo = std::max(lo, -rest / e->a - 0.5f);
            else if (e->a < 0)
                hi = std::min(hi, -rest / e->a - 0.5f);
            else if (!e->Inside(rest))
                hi = lo - 2;
        }
        if (hi < lo - 1) continue;
        int from = std::max(x0, static_cast<int>(std::floor(lo)) - 1);
        int to = std::min(x1, static_cast<int>(std::ceil(hi)) + 1);
        while (from <= to && !inside(from, py)) ++from;
        while (to >= from && !inside(to, py)) --to;
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if (alpha == 255) {
            for (int x = from; x <= to; ++x) std::memcpy(row + x * 4, &solid, 4);
            continue;
        }
        if (asSdl) {
            // Two bytes at a time: each lane's product stays below 2^16, and the sum below 256.
            for (int x = from; x <= to; ++x) {
                uint32_t d;
                std::memcpy(&d, row + x * 4, 4);
                d = ((((d & 0x00ff00ffu) * inv) >> 8) & 0x00ff00ffu) | ((((d >> 8) & 0x00ff00ffu) * inv) & 0xff00ff00u);
                d += sdlPacked;
                std::memcpy(row + x * 4, &d, 4);
            }
            continue;
        }
        for (int x = from; x <= to; ++x) {
            uint8_t* d = row + x * 4;
            for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>((colour[i] * alpha + d[i] * inv + 127) / 255);
            d[3] = static_cast<uint8_t>((255 * alpha + d[3] * inv + 127) / 255);
        }
    }
}

}  // namespace engine
