// A fighter walking into a wall stops where the wall is drawn, at any wall angle.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "PlayerScriptFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace fightertest;

// Distance from `p` to the drawn top face of the wall object `wall` (negative inside).
float DistanceToDrawnWall(const engine::SceneObject& wall, Vec2 p) {
    const auto* sr = wall.GetBehaviour<engine::SpriteRenderer>();
    const engine::Shape& top = sr->sprite->shapes.back();
    const Vec2 local = engine::Rotate(p - wall.worldPosition(), -wall.worldRotation()) - top.center;
    const Vec2 q{std::fabs(local.x) - top.size.x / 2, std::fabs(local.y) - top.size.y / 2};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f);
}

TEST(WallCollision, FighterPressedAgainstAWallStopsAtItsDrawnEdge) {
    struct Case {
        Vec2 size;
        float angle;
        Vec2 face;  // the face walked into, as its outward normal before the wall turns
    };
    // Far from the match's own map, so nothing else is in the way.
    const Vec2 at{60, 60};
    const Case cases[] = {
        {{3, 3}, 0, {-1, 0}},     {{3, 3}, 45, {-1, 0}},    {{3, 3}, 45, {0, 1}},    {{10, 1.2f}, 30, {0, -1}},
        {{10, 1.2f}, 30, {0, 1}}, {{1.2f, 8}, 20, {-1, 0}}, {{1.2f, 8}, 20, {1, 0}}, {{2.5f, 2.5f}, 15, {1, 0}},
    };
    for (const Case& c : cases) {
        Arena arena;
        MapData map;
        map.name = "Test";
        map.floorCenter = at;
        map.floorSize = {30, 30};
        map.walls = {WallData{at, c.size, c.angle}};
        map.spawnPoints = {at};
        MapScript& script = MapScript::Build(arena.scene.root(), map, true);
        script.MapLoaded();
        engine::SceneObject* drawn = script.object().FindChild("View")->FindChild("Walls")->child(0);

        const Vec2 normal = engine::Rotate(c.face, c.angle);
        const Vec2 push = -normal;
        PlayerScript& body = arena.Spawn(true, arena.Entry(false, 0), at + normal * 8.0f);
        for (int step = 0; step < 400; ++step) {
            arena.gm->hud.movementStick->inputVector = engine::Vec3(push, 0);
            arena.gm->hud.movementStick->inputOn = true;
            body.FixedUpdate(0.02f);
            arena.Step();
        }
        const float gap = DistanceToDrawnWall(*drawn, body.body->position());
        EXPECT_NEAR(gap, FighterTemplate::kBodyRadius, 0.03f)
            << "wall " << c.size.x << "x" << c.size.y << " at " << c.angle << " degrees, face " << c.face.x << ","
            << c.face.y;
    }
}

}  // namespace
