#pragma once
// A picture with transparency that is copied turned by any angle onto a 32-bit software target
// (a prize wheel's face, its pointer, a fighter's parts): made once, unturned, and sampled as it
// is copied, so a picture that turns a little every frame costs one copy a frame and no new
// picture. Kept with each colour already times its alpha, as a blend between pixels needs; the
// copy blends as SDL's blend mode does: dst = src * a + dst * (1 - a), alpha channel included.
//
// Made at the target's own size it is sampled between its pixels (soft edges, as a turned
// texture on a GPU). Made `oversample` times larger it is sampled at the nearest of its pixels:
// filled with its shapes' pixel-centre rule, that gives the hard edges of the shapes filled at
// the turn itself, each edge within 1 / (2 * oversample) of a pixel of where those would put it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class TurnedPicture {
public:
    struct Clip {
        int x0, y0, x1, y1;  // target pixels, x1 and y1 past the end
    };

    // From pixels with their colours already times alpha (what blending onto a clear start
    // leaves), bytes R, G, B, A row by row; `origin` is the point (picture pixels from its top
    // left) it turns about. `order` gives, for each of the target's four bytes, which of R, G, B,
    // A (0..3) goes there. `oversample`: picture pixels per target pixel along each side.
    TurnedPicture(const uint8_t* rgba, int w, int h, Vec2 origin, const int order[4], int oversample = 1);

    int width() const { return w_; }
    int height() const { return h_; }
    Vec2 origin() const { return origin_; }
    int oversample() const { return oversample_; }

    // Copies the picture with its origin at `at` (target pixels), turned `degrees` counter-clockwise
    // on screen, inside `clip`; `fade` below 255 multiplies every pixel's alpha.
    void Blit(uint8_t* target, int pitch, Vec2 at, float degrees, const Clip& clip, uint8_t fade = 255) const;

private:
    int w_ = 0, h_ = 0;
    Vec2 origin_;
    int oversample_ = 1;
    int alphaByte_ = 3;             // which of the target's bytes is alpha
    std::vector<uint32_t> pixels_;  // target byte order, colours times alpha, a clear border round
};

}  // namespace engine
