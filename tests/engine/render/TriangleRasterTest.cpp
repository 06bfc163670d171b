// Triangles filled into a picture: a translucent square split along its diagonal shows no seam
// (each pixel blended once), pixel centres decide coverage, and opaque triangles write as they are.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/TriangleRaster.h"

using namespace engine;

namespace {

constexpr int kSide = 8;

TEST(TriangleRasterTest, SharedEdgesAreFilledOnceAndCentresDecide) {
    struct Case {
        const char* what;
        Vec2 a, b, c, d;  // a square as the triangles a-b-c and a-c-d
    };
    const Case cases[] = {
        {"on pixel corners", {2, 2}, {6, 2}, {6, 6}, {2, 6}},
        {"wound the other way", {2, 2}, {2, 6}, {6, 6}, {6, 2}},
        {"diagonal through pixel centres", {1.5f, 1.5f}, {5.5f, 1.5f}, {5.5f, 5.5f}, {1.5f, 5.5f}},
    };
    const uint8_t half[4] = {200, 100, 50, 128};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rgba(kSide * kSide * 4, 0);
        RasterTriangle(rgba.data(), kSide, kSide, c.a, c.b, c.c, half);
        RasterTriangle(rgba.data(), kSide, kSide, c.a, c.c, c.d, half);
        int filled = 0;
        for (int i = 0; i < kSide * kSide; ++i) {
            const uint8_t alpha = rgba[i * 4 + 3];
            if (alpha == 0) continue;
            ++filled;
            EXPECT_EQ(alpha, 128) << "pixel " << i % kSide << "," << i / kSide << " blended twice";
        }
        EXPECT_EQ(filled, 16) << "a 4 x 4 square covers 16 pixel centres";
    }
}

TEST(TriangleRasterTest, OpaqueTrianglesWriteTheirColour) {
    std::vector<uint8_t> rgba(kSide * kSide * 4, 7);
    const uint8_t red[4] = {255, 0, 0, 255};
    RasterTriangle(rgba.data(), kSide, kSide, {0, 0}, {8, 0}, {0, 8}, red);
    EXPECT_EQ(rgba[(1 * kSide + 1) * 4], 255);
    EXPECT_EQ(rgba[(1 * kSide + 1) * 4 + 1], 0);
    EXPECT_EQ(rgba[(7 * kSide + 7) * 4], 7) << "beyond the hypotenuse";
}

}  // namespace
