/*
 * Checks what NavMesh answers after building a walkable area from a rectangular floor, box walls
 * and an agent radius. The area is shrunk by the radius in whole cells, so expected points near
 * walls are worked out from the mesh's own cell size and compared with a tolerance. Failed builds
 * are run against a mesh that already works, to show that it stays in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/NavMesh.h"

using namespace engine;

namespace {
constexpr float kRadius = 0.4f;
// A 20x20 floor with one long wall across its middle: x 9..11, y 4..16.
const std::vector<NavBox> kWall = {{{10, 10}, {1, 6}, 0}};
}  // namespace

TEST(NavMeshTest, BuildsAFloorWithWalls) {
    NavMesh mesh;
    EXPECT_FALSE(mesh.FindNearestWalkable({5, 5}).has_value()) << "nothing before a build";
    ASSERT_TRUE(mesh.Build({0, 0}, {20, 20}, kWall, kRadius));
    EXPECT_GT(mesh.polygonCount(), 0);
    EXPECT_EQ(mesh.generation(), 1u);
}

TEST(NavMeshTest, NearestWalkablePoint) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build({0, 0}, {20, 20}, kWall, kRadius));
    const float cs = mesh.cellSize();
    struct Case {
        const char* name;
        Vec2 query;
        Vec2 expected;
        float tolerance;  // erosion rounds the radius up to whole cells
    };
    // The radius is rounded up by less than one cell, so the expected value sits half a cell
    // beyond it. For the near side, x may lie between 8.6 - cs - 0.02 and 8.62. From (10, 15.8)
    // the way out past the end is 0.6, against 1.4 sideways.
    const Case cases[] = {
        {"OpenFloorIsItself", {5, 5}, {5, 5}, 1e-3f},
        {"InsideTheWallGoesToItsNearSide", {9.3f, 10}, {9 - kRadius - cs / 2, 10}, cs / 2 + 0.02f},
        {"InsideTheWallFarSide", {10.8f, 12}, {11 + kRadius + cs / 2, 12}, cs / 2 + 0.02f},
        {"PastTheWallEndGoesAroundIt", {10, 15.8f}, {10, 16 + kRadius + cs / 2}, cs / 2 + 0.02f},
        {"OffTheFloor", {-5, 7}, {kRadius + cs / 2, 7}, cs / 2 + 0.02f},
    };
    for (const auto& c : cases) {
        auto p = mesh.FindNearestWalkable(c.query);
        ASSERT_TRUE(p.has_value()) << c.name;
        EXPECT_NEAR(p->x, c.expected.x, c.tolerance) << c.name;
        EXPECT_NEAR(p->y, c.expected.y, c.tolerance) << c.name;
    }
}

TEST(NavMeshTest, RotatedWallsAreMarked) {
    NavMesh mesh;
    // A diamond: a square turned 45 degrees; its corner points along +x to about x=11.41.
    ASSERT_TRUE(mesh.Build({0, 0}, {20, 20}, {{{10, 10}, {1, 1}, 45}}, kRadius));
    auto inside = mesh.FindNearestWalkable({10, 10});
    ASSERT_TRUE(inside.has_value());
    // The turned square's sides are still 1 from its centre, so the closest place to stand is
    // about 1.4 away; 0.05 is slack.
    EXPECT_GT(Distance(*inside, {10, 10}), 1.0f + kRadius - 0.05f);
    // The corner of the unturned square is open floor for the turned one.
    auto corner = mesh.FindNearestWalkable({10.95f + kRadius, 10.95f + kRadius});
    ASSERT_TRUE(corner.has_value());
    // The query (11.35, 11.35) is about 1.91 from the centre, facing a side at distance 1. The
    // remaining 0.91 exceeds the radius, so the point comes back unmoved.
    EXPECT_NEAR(Distance(*corner, {10.95f + kRadius, 10.95f + kRadius}), 0, 1e-3f);
}

TEST(NavMeshTest, BrokenInputFailsAndKeepsThePreviousMesh) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build({0, 0}, {20, 20}, kWall, kRadius));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec2 min, max;
        std::vector<NavBox> walls;
        float radius;
    };
    // The last two have valid numbers but leave nowhere to stand: the wall spans -1..21 over a
    // 0..20 floor, and a radius of 1.5 does not fit a floor 2 wide.
    const Case cases[] = {
        {"EmptyFloor", {5, 5}, {5, 5}, {}, kRadius},
        {"InsideOutFloor", {20, 0}, {0, 20}, {}, kRadius},
        {"NotANumber", {0, 0}, {nan, 20}, {}, kRadius},
        {"NegativeRadius", {0, 0}, {20, 20}, {}, -1},
        {"WallWithoutSize", {0, 0}, {20, 20}, {{{5, 5}, {0, 1}, 0}}, kRadius},
        {"WallCoversTheFloor", {0, 0}, {20, 20}, {{{10, 10}, {11, 11}, 0}}, kRadius},
        {"AgentTooWideForTheFloor", {0, 0}, {2, 2}, {}, 1.5f},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(mesh.Build(c.min, c.max, c.walls, c.radius)) << c.name;
    }
    // Still 1 after seven failed builds: the generation counts successes, and the radius and the
    // answers below come from the first mesh.
    EXPECT_EQ(mesh.generation(), 1u);
    EXPECT_EQ(mesh.agentRadius(), kRadius);
    auto p = mesh.FindNearestWalkable({5, 5});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 5, 1e-3f);
}
