// A TurnedPicture copied unturned gives the picture's own pixels, blended as SDL's blend mode
// does; turned, each part lands where the turn takes it; clear pixels, the clip and the area
// outside leave the target alone; a fade thins it as a whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "engine/render/TurnedPicture.h"

using engine::TurnedPicture;
using engine::Vec2;

namespace {

constexpr int kSide = 20;  // the target, pixels
constexpr std::array<uint8_t, 4> kGround = {10, 100, 200, 255};
const int kOrder[4] = {0, 1, 2, 3};  // target bytes R, G, B, A too

struct Target {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kSide * kSide * 4);
    Target() {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = kGround[i % 4];
    }
    const uint8_t* At(int x, int y) const { return pixels.data() + (y * kSide + x) * 4; }
    bool Untouched(int x, int y) const {
        for (int i = 0; i < 4; ++i)
            if (At(x, y)[i] != kGround[i]) return false;
        return true;
    }
};

// A 6x4 picture, colours times alpha: an opaque red left half with one clear pixel, a
// translucent green right half.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> p(6 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* q = p.data() + (y * 6 + x) * 4;
            if (x == 0 && y == 0) continue;
            if (x < 3) {
                q[0] = 255, q[3] = 255;
            } else {
                q[1] = 100, q[3] = 128;  // green 200 at half cover
            }
        }
    return p;
}

TEST(TurnedPictureTest, UnturnedCopyIsThePictureBlended) {
    const auto rgba = Picture();
    const TurnedPicture picture(rgba.data(), 6, 4, {3, 2}, kOrder);
    struct Case {
        const char* what;
        TurnedPicture::Clip clip;
        int fade;
    };
    const Case cases[] = {
        {"whole", {0, 0, kSide, kSide}, 255},
        {"clipped to two columns", {9, 0, 11, kSide}, 255},
        {"faded to half", {0, 0, kSide, kSide}, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target t;
        // Origin at (10, 10): the picture's top left lands at (7, 8).
        picture.Blit(t.pixels.data(), kSide * 4, {10, 10}, 0, c.clip, static_cast<uint8_t>(c.fade));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int px = x - 7, py = y - 8;
                const bool inClip = x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1;
                const bool covered = px >= 0 && px < 6 && py >= 0 && py < 4 && !(px == 0 && py == 0);
                if (!inClip || !covered) {
                    EXPECT_TRUE(t.Untouched(x, y)) << x << "," << y;
                    continue;
                }
                const uint8_t* src = rgba.data() + (py * 6 + px) * 4;
                const double a = src[3] / 255.0 * c.fade / 255.0, f = c.fade / 255.0;
                for (int i = 0; i < 4; ++i) {
                    const double s = (i == 3 ? 255.0 * a : src[i] * f);
                    const int expected = static_cast<int>(s + kGround[i] * (1 - a) + 0.5);
                    EXPECT_LE(std::abs(t.At(x, y)[i] - expected), 2) << x << "," << y << " byte " << i;
                }
            }
    }
}

TEST(TurnedPictureTest, TurnsAboutItsOriginCounterClockwise) {
    // A 10x10 opaque square with a red block at its right edge: turned a quarter turn
    // counter-clockwise on screen the block is at the top; half a turn, at the left.
    std::vector<uint8_t> rgba(10 * 10 * 4, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t* q = rgba.data() + (y * 10 + x) * 4;
            q[x >= 7 ? 0 : 2] = 255, q[3] = 255;
        }
    const TurnedPicture picture(rgba.data(), 10, 10, {5, 5}, kOrder);
    struct Case {
        float degrees;
        int redX, redY, blueX, blueY;  // a pixel well inside each part
    };
    for (const Case& c :
         {Case{0, 13, 10, 7, 10}, Case{90, 10, 6, 10, 13}, Case{180, 6, 10, 13, 10}, Case{-90, 10, 13, 10, 6}}) {
        SCOPED_TRACE(c.degrees);
        Target t;
        picture.Blit(t.pixels.data(), kSide * 4, {10, 10}, c.degrees, {0, 0, kSide, kSide});
        EXPECT_EQ(t.At(c.redX, c.redY)[0], 255);
        EXPECT_EQ(t.At(c.redX, c.redY)[2], 0);
        EXPECT_EQ(t.At(c.blueX, c.blueY)[2], 255);
        EXPECT_EQ(t.At(c.blueX, c.blueY)[0], 0);
        // Nothing beyond the square's reach is touched.
        EXPECT_TRUE(t.Untouched(1, 1));
        EXPECT_TRUE(t.Untouched(18, 18));
    }
    // Turned an eighth, the square's corners reach out along the axes (a diamond).
    Target t;
    picture.Blit(t.pixels.data(), kSide * 4, {10, 10}, 45, {0, 0, kSide, kSide});
    EXPECT_FALSE(t.Untouched(10, 4));
    EXPECT_TRUE(t.Untouched(4, 4));
}

}  // namespace
