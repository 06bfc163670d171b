// A fighter walking into a wall stops where the wall is drawn, at any wall angle; the local
// player's body and a bot's alike.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "PlayerScriptFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace fightertest;

constexpr engine::Color kWallColour{0.5f, 0.4f, 0.3f, 1};

// Distance from `p` to a box turned `angle` degrees (negative inside).
float DistanceToBox(const engine::NavBox& box, Vec2 p) {
    const Vec2 local = engine::Rotate(p - box.centre, -box.angle);
    const Vec2 q{std::fabs(local.x) - box.halfExtents.x, std::fabs(local.y) - box.halfExtents.y};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f);
}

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
    return DistanceToBox({floor->worldPosition() + top->center, top->size * 0.5f, top->rotation}, p);
}

struct WallCase {
    Vec2 size;
    float angle;
    Vec2 face;  // the face walked into, as its outward normal before the wall turns
};
const WallCase kWallCases[] = {
    {{3, 3}, 0, {-1, 0}},     {{3, 3}, 45, {-1, 0}},    {{3, 3}, 45, {0, 1}},    {{10, 1.2f}, 30, {0, -1}},
    {{10, 1.2f}, 30, {0, 1}}, {{1.2f, 8}, 20, {-1, 0}}, {{1.2f, 8}, 20, {1, 0}}, {{2.5f, 2.5f}, 15, {1, 0}},
};
// Far from the match's own map, so nothing else is in the way.
const Vec2 kWallAt{60, 60};

// A map of one wall, loaded (walls, walkable area and crowd built) and made the match's map.
MapScript& OneWallMap(Arena& arena, const WallCase& c) {
    MapData map;
    map.name = "Test";
    map.floorCenter = kWallAt;
    map.floorSize = {30, 30};
    map.wallColor = kWallColour;
    map.walls = {WallData{kWallAt, c.size, c.angle}};
    map.spawnPoints = {kWallAt};
    MapScript& script = MapScript::Build(arena.scene.root(), map, true);
    script.MapLoaded();
    arena.gm->currentMap = &script;
    return script;
}

TEST(WallCollision, FighterPressedAgainstAWallStopsAtItsDrawnEdge) {
    const Vec2 at = kWallAt;
    for (const WallCase& c : kWallCases) {
        Arena arena;
        MapScript& script = OneWallMap(arena, c);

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

// A bot is steered by its path agent, not by a stick, but its body stops at the same edge: pushed
// into the wall every step (as the crowd's avoidance sometimes does at a corner), it never enters it.
TEST(WallCollision, BotPushedAgainstAWallStaysOutsideItsDrawnEdge) {
    for (const WallCase& c : kWallCases) {
        Arena arena;
        MapScript& script = OneWallMap(arena, c);
        const Vec2 normal = engine::Rotate(c.face, c.angle);
        PlayerScript& bot = arena.Spawn(false, arena.Entry(true, 0), kWallAt + normal * 4.0f);
        ASSERT_GE(bot.path, 0) << "the bot walks the map's crowd";
        float closest = 1e9f;
        for (int step = 0; step < 300; ++step) {
            bot.FixedUpdate(0.02f);
            script.FixedUpdate(0.02f);
            bot.body->SetVelocity(-normal * 4.0f);
            arena.Step();
            closest = std::min(closest, DistanceToDrawnWall(script, bot.body->position()));
        }
        EXPECT_GT(closest, FighterTemplate::kBodyRadius - 0.03f)
            << "wall " << c.size.x << "x" << c.size.y << " at " << c.angle << " degrees, face " << c.face.x << ","
            << c.face.y;
        EXPECT_NEAR(DistanceToDrawnWall(script, bot.body->position()), FighterTemplate::kBodyRadius, 0.03f)
            << "it ends against the wall";
    }
}

// Bots left to the crowd for a whole match on every arena: where the walkable area's outline cuts
// a rotated wall's corner closer than a body's radius, the body still stops at the wall.
TEST(WallCollision, BotsNeverStandInsideAWallThroughAMatchOnEveryMap) {
    for (const MapData& m : matchtest::Content().maps) {
        matchtest::MatchWorld::Options options;
        options.seed = 3;
        options.setup.withAutopilot = true;
        options.setup.withLook = false;
        options.setup.withUi = true;
        matchtest::MatchWorld w(options);
        w.gm->rules.mapName = m.name;
        w.gm->FindGame();
        float deepest = 0;
        int bodiesSeen = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            w.Frame();
            if (!w.gm->currentMap) continue;
            for (PlayerScript* b : w.gm->Bodies()) {
                if (!b->object().activeSelf() || b->myPlayer) continue;
                ++bodiesSeen;
                for (const WallData& wall : w.gm->currentMap->data.walls) {
                    const float gap = DistanceToBox(MapScript::WallBox(wall), b->object().worldPosition());
                    deepest = std::max(deepest, FighterTemplate::kBodyRadius - gap);
                }
            }
        }
        EXPECT_GT(bodiesSeen, 0) << m.name;
        EXPECT_LT(deepest, 0.02f) << "a bot stood this far inside a wall of " << m.name;
    }
}

}  // namespace
