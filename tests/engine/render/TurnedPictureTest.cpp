// A TurnedPicture copied unturned gives the picture's own pixels, blended as SDL's blend mode
// does; turned, each part lands where the turn takes it; clear pixels, the clip and the area
// outside leave the target alone; a fade thins it as a whole. Made larger, it keeps the hard
// edges of a shape filled at the turn itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/TriangleRaster.h"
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

TEST(TurnedPictureTest, OversampledPictureKeepsTheHardEdgesOfItsShapeFilledAtTheTurn) {
    // A 5 x 3 pixel bar about its own centre, filled at twice the size into the picture; copied
    // turned, each pixel is either the bar's or the ground, and differs from the bar filled at the
    // turn only where its centre lies within a quarter of a pixel of an edge.
    constexpr int kOversample = 2;
    constexpr float kHalfW = 2.5f, kHalfH = 1.5f;
    const uint8_t red[4] = {255, 0, 0, 255};
    const int w = 2 * kOversample * 3 + 2, h = w;  // room for the bar and a margin
    const Vec2 origin{w / 2.0f, h / 2.0f};
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    const Vec2 corners[4] = {{-kHalfW, -kHalfH}, {kHalfW, -kHalfH}, {kHalfW, kHalfH}, {-kHalfW, kHalfH}};
    auto fill = [&](uint8_t* pixels, int pw, int ph, Vec2 at, float scale, float degrees) {
        const float rad = degrees * engine::kPi / 180.0f, c = std::cos(rad), s = std::sin(rad);
        Vec2 q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = at + Vec2{corners[i].x * c + corners[i].y * s, -corners[i].x * s + corners[i].y * c} * scale;
        engine::RasterTriangle(pixels, pw, ph, q[0], q[1], q[2], red);
        engine::RasterTriangle(pixels, pw, ph, q[0], q[2], q[3], red);
    };
    fill(rgba.data(), w, h, origin, kOversample, 0);
    const TurnedPicture picture(rgba.data(), w, h, origin, kOrder, kOversample);
    for (float degrees : {0.0f, 17.0f, 45.0f, 103.0f, -150.0f}) {
        SCOPED_TRACE(degrees);
        const Vec2 at{10.3f, 9.8f};  // between pixels, as a moving sprite lies
        Target copied, filled;
        picture.Blit(copied.pixels.data(), kSide * 4, at, degrees, {0, 0, kSide, kSide});
        fill(filled.pixels.data(), kSide, kSide, at, 1, degrees);
        const float rad = degrees * engine::kPi / 180.0f, c = std::cos(rad), s = std::sin(rad);
        int lit = 0, filledLit = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint8_t* p = copied.At(x, y);
                const bool isBar = p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255;
                ASSERT_TRUE(isBar || copied.Untouched(x, y)) << x << "," << y << ": a blended edge";
                lit += isBar;
                filledLit += !filled.Untouched(x, y);
                if (isBar == !filled.Untouched(x, y)) continue;
                // Distance from the pixel's centre to the bar's outline, in the bar's own frame.
                const Vec2 d{float(x) + 0.5f - at.x, float(y) + 0.5f - at.y};
                const Vec2 local{d.x * c - d.y * s, d.x * s + d.y * c};
                const float edge =
                    std::min(std::fabs(std::fabs(local.x) - kHalfW), std::fabs(std::fabs(local.y) - kHalfH));
                EXPECT_LE(edge, 0.25f + 1e-3f) << x << "," << y;
            }
        EXPECT_GE(lit, 12);
        EXPECT_NEAR(lit, filledLit, 3);
    }
}

}  // namespace
