#pragma once
// Fills triangles into a straight RGBA byte buffer, for sprites kept as pictures on a software
// target: SDL's software renderer blends each translucent triangle through a scratch surface of
// its own, which made turning sprites costly to keep. A pixel is filled when its centre lies
// inside; on an edge two triangles share, exactly one of them fills it (the top-left rule), so
// translucent fans show no seams.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// `colour` is R, G, B, A; opaque triangles write it, translucent ones blend it over what is there
// as SDL's blend mode does (alpha included).
void RasterTriangle(uint8_t* rgba, int w, int h, Vec2 a, Vec2 b, Vec2 c, const uint8_t colour[4]);

// The same onto 32-bit pixels `pitch` bytes a row, inside [x0, x1) x [y0, y1); `colour` is in the
// pixels' own byte order, its alpha the last byte. `asSdl`: translucent pixels are blended to
// the level as SDL's software renderer blends its triangles (each term rounded down by a
// shift), for drawing straight onto its target.
struct RasterClip {
    int x0, y0, x1, y1;
};
void RasterTriangle(uint8_t* pixels, int pitch, const RasterClip& clip, Vec2 a, Vec2 b, Vec2 c, const uint8_t colour[4],
                    bool asSdl = false);

}  // namespace engine
