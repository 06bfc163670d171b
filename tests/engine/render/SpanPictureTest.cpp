// A SpanPicture copied onto a 32-bit target blends as SDL's blend mode does (within a level),
// leaves clear pixels and everything outside the clip alone, and fades as a whole.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/render/SpanPicture.h"

using engine::SpanPicture;

namespace {

constexpr int kW = 6, kH = 2;
// Row 0: clear, opaque, opaque, translucent, translucent, clear; row 1 all translucent.
const std::array<uint8_t, kW* kH* 4> kPicture = {
    0,  0,  0,  0,   200, 10, 20, 255, 30, 40, 250, 255, 255, 0,  0,  128, 0,  255, 0,  64,  9,  9,  9,  0,
    90, 80, 70, 200, 90,  80, 70, 200, 90, 80, 70,  200, 90,  80, 70, 200, 90, 80,  70, 200, 90, 80, 70, 200,
};
constexpr std::array<uint8_t, 4> kGround = {10, 100, 200, 255};

// What SDL's blend mode gives, alpha channel included: dst = src * a + dst * (1 - a).
std::array<int, 4> Expected(const uint8_t* src, const uint8_t* dst, int fade) {
    const double a = src[3] / 255.0 * fade / 255.0;
    std::array<int, 4> out{};
    for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(src[c] * a + dst[c] * (1 - a) + 0.5);
    out[3] = static_cast<int>(255 * a + dst[3] * (1 - a) + 0.5);
    return out;
}

struct Target {
    static constexpr int kSide = 10;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kSide * kSide * 4);
    Target() {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = kGround[i % 4];
    }
    const uint8_t* At(int x, int y) const { return pixels.data() + (y * kSide + x) * 4; }
};

TEST(SpanPictureTest, BlendsClipsAndFadesLikeTheBlendMode) {
    const int order[4] = {0, 1, 2, 3};  // the target's bytes are R, G, B, A too
    const SpanPicture picture(kPicture.data(), kW, kH, order);
    struct Case {
        const char* what;
        SpanPicture::Clip clip;
        int fade;
    };
    const Case cases[] = {
        {"whole", {0, 0, Target::kSide, Target::kSide}, 255},
        {"clipped to its middle columns and first row", {4, 3, 7, 4}, 255},
        {"faded to a third", {0, 0, Target::kSide, Target::kSide}, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target target;
        picture.Blit(target.pixels.data(), Target::kSide * 4, 2, 3, c.clip, static_cast<uint8_t>(c.fade));
        for (int y = 0; y < Target::kSide; ++y)
            for (int x = 0; x < Target::kSide; ++x) {
                const bool inside = x >= 2 && x < 2 + kW && y >= 3 && y < 3 + kH && x >= c.clip.x0 && x < c.clip.x1 &&
                                    y >= c.clip.y0 && y < c.clip.y1;
                const uint8_t* src = kPicture.data() + ((y - 3) * kW + (x - 2)) * 4;
                const std::array<int, 4> want =
                    inside ? Expected(src, kGround.data(), c.fade)
                           : std::array<int, 4>{kGround[0], kGround[1], kGround[2], kGround[3]};
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_LE(std::abs(target.At(x, y)[ch] - want[ch]), 1)
                        << "pixel " << x << "," << y << " byte " << ch;
            }
    }
}

// Long runs are blended many bytes a step and what is left over a pixel at a time: a pixel must
// land the same whichever part of a run of whatever length it falls in, and wherever a clip cuts.
TEST(SpanPictureTest, APixelBlendsTheSameWhereverItFallsInARun) {
    const int order[4] = {2, 1, 0, 3};
    std::mt19937 rng(5);
    for (int length : {1, 3, 7, 8, 9, 15, 16, 23, 40}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> row(static_cast<size_t>(length) * 4);
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i % 4 == 3 ? 1 + rng() % 254 : rng());
        const SpanPicture picture(row.data(), length, 1, order);
        const int side = length + 4;
        std::vector<uint8_t> ground(static_cast<size_t>(side) * 4);
        for (uint8_t& b : ground) b = static_cast<uint8_t>(rng());
        for (const SpanPicture::Clip clip : {SpanPicture::Clip{0, 0, side, 1}, SpanPicture::Clip{3, 0, side - 2, 1}}) {
            std::vector<uint8_t> target = ground, alone = ground;
            picture.Blit(target.data(), side * 4, 1, 0, clip);
            for (int x = 0; x < length; ++x)
                SpanPicture(row.data() + x * 4, 1, 1, order).Blit(alone.data(), side * 4, x + 1, 0, clip);
            EXPECT_EQ(target, alone);
        }
    }
}

TEST(SpanPictureTest, ChannelOrderFollowsTheTargetsMasks) {
    int order[4];
    SpanPicture::OrderFromMasks(0x00ff0000, 0x0000ff00, 0x000000ff, order);  // ARGB8888: bytes B, G, R, A
    EXPECT_EQ((std::array<int, 4>{order[0], order[1], order[2], order[3]}), (std::array<int, 4>{2, 1, 0, 3}));
    const std::array<uint8_t, 4> red = {255, 0, 0, 255};
    const SpanPicture picture(red.data(), 1, 1, order);
    std::array<uint8_t, 4> target = {0, 0, 0, 0};
    picture.Blit(target.data(), 4, 0, 0, {0, 0, 1, 1});
    EXPECT_EQ(target, (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

}  // namespace
