/*
 * Checks triangulation and mesh building by measuring area instead of comparing exact triangles,
 * so the way a shape is cut up may change as long as it covers the same surface. The same area sum
 * serves bare polygons and single parts of a built mesh, whose index ranges point into one shared
 * vertex list. Fingerprints are compared only for equality, never against a fixed value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteMesh.h"

using namespace engine;

namespace {

// Half the absolute cross product of two edges for every three indices. Winding does not matter,
// and overlapping triangles count twice, so an overlap raises the sum.
float TriangleArea(const std::vector<Vec2>& p, const std::vector<int>& idx) {
    float area = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return area;
}

// The L is a 2 x 2 square less a 1 x 1 quarter, so 3. The star has four inward corners, which a
// plain fan from one vertex could get wrong. The last case repeats a point in mid-outline and also
// closes on its first point.
TEST(RenderMeshTest, EarClippingCoversSimplePolygonsExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float area;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"L shape", {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}, 3},
        {"star", {{0, 3}, {1, 1}, {3, 0}, {1, -1}, {0, -3}, {-1, -1}, {-3, 0}, {-1, 1}}, 12},
        {"collinear run", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1},
    };
    for (const Case& c : cases) {
        std::vector<int> idx;
        ASSERT_TRUE(TriangulatePolygon(c.points, 0, idx)) << c.name;
        EXPECT_NEAR(TriangleArea(c.points, idx), c.area, 1e-4f) << c.name;
    }
}

// The bow tie's two halves wind opposite ways, so its signed area is 0, just as for the flat
// outline; the last entry has too few points. A refusal must leave no indices behind.
TEST(RenderMeshTest, EarClippingRejectsBrokenOutlines) {
    std::vector<std::vector<Vec2>> bad = {
        {{0, 0}, {1, 1}, {1, 0}, {0, 1}},  // bow tie
        {{0, 0}, {1, 0}, {2, 0}},          // flat
        {{0, 0}, {1, 1}},
    };
    for (auto& pts : bad) {
        std::vector<int> idx;
        EXPECT_FALSE(TriangulatePolygon(pts, 0, idx));
        EXPECT_TRUE(idx.empty());
    }
}

// Two shapes give three parts: the circle's outline, its fill, then the line. The line never sets
// tint, so it also shows that the default is true.
TEST(RenderMeshTest, OutlineComesBeforeFillAndKeepsTintFlag) {
    Sprite s;
    Shape c;
    c.kind = Shape::Kind::Circle;
    c.size = {1, 1};
    c.fill = Color{1, 0, 0, 1};
    c.outline = Color::Black();
    c.outlineWidth = 0.1f;
    c.tint = false;
    Shape line;
    line.kind = Shape::Kind::Line;
    line.points = {{0, 0}, {1, 0}, {1, 1}};
    line.width = 0.2f;
    s.shapes = {c, line};
    SpriteMesh mesh = SpriteMesh::Build(s);
    ASSERT_EQ(mesh.parts.size(), 3u);
    EXPECT_TRUE(mesh.parts[0].outline);
    EXPECT_EQ(mesh.parts[0].color, Color::Black());
    EXPECT_FALSE(mesh.parts[0].tint);
    EXPECT_FALSE(mesh.parts[1].outline);
    EXPECT_FALSE(mesh.parts[1].tint);
    EXPECT_TRUE(mesh.parts[2].tint);
    // The outline disc is bigger than the fill disc.
    auto partArea = [&](const SpriteMesh::Part& p) {
        std::vector<int> idx(mesh.indices.begin() + p.firstIndex, mesh.indices.begin() + p.firstIndex + p.indexCount);
        return TriangleArea(mesh.vertices, idx);
    };
    EXPECT_NEAR(partArea(mesh.parts[1]), kPi, 0.05f);
    // The outline part is a full disc of radius 1 + 0.1, about 3.80 in area, not a ring of about
    // 0.66, so the fill has to be drawn over it.
    EXPECT_NEAR(partArea(mesh.parts[0]), kPi * 1.1f * 1.1f, 0.05f);
    // Two segments 1 long, 0.2 wide, with a mitred corner.
    EXPECT_NEAR(partArea(mesh.parts[2]), 0.4f, 0.02f);
}

// Equal content in separate objects must give equal fingerprints, and a change of fill colour
// alone must change the result.
TEST(RenderMeshTest, FingerprintFollowsTheShapes) {
    Sprite a;
    Shape c;
    c.size = {1, 1};
    a.shapes = {c};
    Sprite b = a;
    EXPECT_EQ(SpriteMesh::Fingerprint(a), SpriteMesh::Fingerprint(b));
    b.shapes[0].fill = Color{0, 1, 0, 1};
    EXPECT_NE(SpriteMesh::Fingerprint(a), SpriteMesh::Fingerprint(b));
}

}  // namespace
