// A fighter walking into a wall stops where the wall is drawn, at any wall angle.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "PlayerScriptFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace fightertest;

constexpr engine::Color kWallColour{0.5f, 0.4f, 0.3f, 1};

// Distance from `p` to the drawn top face of the map's one wall (negative inside): the face is the
// wall-coloured box in the arena's floor picture, placed relative to the floor object.
float DistanceToDrawnWall(const MapScript& map, Vec2 p) {
    const engine::SceneObject* floor = map.object().FindChild("View")->FindChild("Floor");
    const engine::Sprite& arena = *floor->GetBehaviour<engine::SpriteRenderer>()->sprite;
    const engine::Shape* top = nullptr;
    for (const engine::Shape& s : arena.shapes)
        if (s.kind == engine::Shape::Kind::Rect && s.fill.r == kWallColour.r && s.fill.g == kWallColour.g &&
            s.fill.b == kWallColour.b)
            top = &s;
    EXPECT_NE(top, nullptr);
    if (!top) return 0;
    const Vec2 local = engine::Rotate(p - floor->worldPosition() - top->center, -top->rotation);
    const Vec2 q{std::fabs(local.x) - top->size.x / 2, std::fabs(local.y) - top->size.y / 2};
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
        map.wallColor = kWallColour;
        map.walls = {WallData{at, c.size, c.angle}};
        map.spawnPoints = {at};
        MapScript& script = MapScript::Build(arena.scene.root(), map, true);
        script.MapLoaded();

        const Vec2 normal = engine::Rotate(c.face, c.angle);
        const Vec2 push = -normal;
        PlayerScript& body = arena.Spawn(true, arena.Entry(false, 0), at + normal * 8.0f);
        for (int step = 0; step < 400; ++step) {
            arena.gm->hud.movementStick->inputVector = engine::Vec3(push, 0);
            arena.gm->hud.movementStick->inputOn = true;
            body.FixedUpdate(0.02f);
            arena.Step();
        }
        const float gap = DistanceToDrawnWall(script, body.body->position());
        EXPECT_NEAR(gap, FighterTemplate::kBodyRadius, 0.03f)
            << "wall " << c.size.x << "x" << c.size.y << " at " << c.angle << " degrees, face " << c.face.x << ","
            << c.face.y;
    }
}

}  // namespace
