#pragma once
// A picture with transparency kept as runs along each row, for copying straight onto a 32-bit
// software target: clear runs are skipped, opaque runs copied whole, and only the translucent
// pixels blended, with their colour already multiplied by their alpha so that the blend is a
// multiply and an add the compiler does many pixels at a time (rounded within a level of SDL's). Blends as SDL's "blend" mode does,
// alpha channel included: dst = src * a + dst * (1 - a).
#include <cstdint>
#include <vector>

namespace engine {

class SpanPicture {
public:
    struct Clip {
        int x0, y0, x1, y1;  // target pixels, x1 and y1 past the end
    };

    // From straight-alpha pixels, bytes R, G, B, A row by row; `order` gives, for each of the
    // target's four bytes, which of R, G, B, A (0..3) goes there.
    SpanPicture(const uint8_t* rgba, int w, int h, const int order[4]);

    // `order` for a target whose pixels have these channel masks (a 0 alpha mask: the spare byte).
    static void OrderFromMasks(uint32_t r, uint32_t g, uint32_t b, int order[4]);

    int width() const { return w_; }
    int height() const { return h_; }
    // Copies the picture with its top left at (x, y) onto a target of 32-bit pixels, inside `clip`;
    // `fade` below 255 multiplies every pixel's alpha (the whole picture fades as one).
    void Blit(uint8_t* target, int pitch, int x, int y, const Clip& clip, uint8_t fade = 255) const;

    // Blends one colour (straight R, G, B, A) over [clip.x0, clip.x1) x [clip.y0, clip.y1) of a
    // 32-bit target whose bytes are in `order`, exactly as SDL's software renderer fills a rect
    // in its blend mode (its own general path, for such targets, is many times slower).
    static void FillBlended(uint8_t* target, int pitch, const Clip& rect, const uint8_t rgba[4], const int order[4]);

private:
    struct Run {
        int32_t x = 0;
        int32_t length = 0;
        bool opaque = false;
        uint32_t offset = 0;  // into opaque_ (pixels) or into blend_ / inverse_ (bytes)
    };
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> rowStart_;  // first run of each row, and one past the last row
    std::vector<Run> runs_;
    std::vector<uint32_t> opaque_;  // target-order pixels of the opaque runs
    std::vector<uint8_t> blend_;    // translucent pixels: each byte times its alpha, / 255 (alpha: a)
    std::vector<uint8_t> inverse_;  // and 255 - alpha, once per byte
};

}  // namespace engine
