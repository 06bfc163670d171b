// Where a fighter enters the arena: the spawn point farthest from every shown body (the one being
// placed included, where it last stood) and every pellet in flight.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "match/MatchFixture.h"

namespace {

using engine::Vec2;
using matchtest::MatchWorld;

// Three spawn points in child order: A left, B right, C top.
constexpr Vec2 kA{-10, 0}, kB{10, 0}, kC{0, 10};

class SpawnTest : public ::testing::Test {
protected:
    SpawnTest() : w(Options()) {
        MapData map;
        map.name = "Spawns";
        map.floorSize = {40, 40};
        map.spawnPoints = {kA, kB, kC};
        MapScript& m = MapScript::Build(*w.gm->mapsHolder, map, false);
        w.gm->currentMap = &m;
    }
    static MatchWorld::Options Options() {
        MatchWorld::Options o;
        o.setup.withLook = false;
        return o;
    }
    // A shown body standing at `p` (placed by hand, as a body that fought there).
    PlayerScript* BodyAt(Vec2 p) {
        PlayerScript* b = w.gm->GetNewPlayer(false);
        b->object().SetActive(true);
        b->object().SetWorldPosition(p);
        return b;
    }
    void PelletAt(Vec2 p) {
        engine::SceneObject& pellet = w.gm->activeAmmoPool->CreateChild("Pellet");
        pellet.SetWorldPosition(p);
    }
    MatchWorld w;
};

struct Case {
    const char* what;
    std::vector<Vec2> bodies;   // shown bodies; the last is the one being placed
    std::vector<Vec2> pellets;  // in flight
    Vec2 expected;
};

TEST_F(SpawnTest, FarthestPointFromBodiesAndPellets) {
    const Case cases[] = {
        {"the reused body's previous position counts: it died next to A", {{0, 9}, {-10, 1}}, {}, kB},
        {"with that body elsewhere, A and B tie and A comes first", {{0, 9}, {0, 8.5f}}, {}, kA},
        {"a pellet in flight near A pushes the spawn to B", {{0, 9}, {0, 8.5f}}, {{-9, 0}}, kB},
        {"a pellet near B leaves A", {{0, 9}, {0, 8.5f}}, {{9, 0}}, kA},
        {"equal clearance picks the first in child order", {{0, 0}, {0, 0}}, {}, kA},
        {"pellets alone decide between points", {{0, -30}, {0, -30}}, {{-10, 2}, {10, 3}, {0, 9}}, kB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (PlayerScript* b : w.gm->Bodies()) b->object().SetActive(false);
        engine::DisableAllChildren(*w.gm->activeAmmoPool);
        for (Vec2 p : c.bodies) BodyAt(p);
        for (Vec2 p : c.pellets) PelletAt(p);
        EXPECT_EQ(w.gm->GetSpawnPos(), c.expected);
    }
}

TEST_F(SpawnTest, TheOnlyShownBodyGetsARandomSpawnPoint) {
    BodyAt({-10, 0.5f});  // right on A, yet A stays possible
    int seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        Vec2 p = w.gm->GetSpawnPos();
        seen[p == kA ? 0 : p == kB ? 1 : 2]++;
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(SpawnTest, ABodyIsPlacedAwayFromItsOwnDeathSpot) {
    // Everyone else stands near C; the body being reused died next to A.
    BodyAt({1, 9});
    PlayerScript* reused = BodyAt({-10, 1});
    reused->object().SetActive(false);  // it was hit
    GameManager::Player entry;
    entry.id = "again";
    entry.bot = true;
    entry.character = &w.definitions->characters[0];
    entry.weapon0 = &w.definitions->weapons0[0];
    entry.weapon1 = &w.definitions->weapons1[0];
    entry.weapon2 = &w.definitions->weapons2[0];
    entry.weapon3 = &w.definitions->weapons3[0];
    PlayerScript* body = w.gm->GetNewPlayer(false);
    ASSERT_EQ(body, reused) << "the first hidden body is reused";
    body->ResetPlayer(false, entry);
    EXPECT_EQ(body->object().worldPosition(), kB);
}

TEST(SpawnPlacementTest, ABigArenaPicksWhatAScanOfEveryThreatPicks) {
    // Hundreds of spawn points, bodies and pellets, some far from everything, some in clumps, whole
    // units so that clearances tie: the pick is the first point of the greatest clearance.
    MatchWorld::Options o;
    o.setup.withLook = false;
    MatchWorld w(o);
    MapData map = MatchSetup::BigArena(256);
    MapScript& m = MapScript::Build(*w.gm->mapsHolder, map, false);
    w.gm->currentMap = &m;
    std::mt19937 rng(3);
    const int side = static_cast<int>(map.floorSize.x / 2);
    std::uniform_int_distribution<int> coord(-side, side);
    std::vector<engine::SceneObject*> bodies, pellets;
    for (int i = 0; i < 150; ++i) {
        bodies.push_back(&w.gm->GetNewPlayer(false)->object());
        bodies.back()->SetActive(true);  // the pool hands out its first hidden body
    }
    for (int i = 0; i < 400; ++i) pellets.push_back(&w.gm->activeAmmoPool->CreateChild("Pellet"));
    for (int round = 0; round < 12; ++round) {
        const int clump = round % 3 == 0 ? 1 : 8;  // every third round everything crowds one corner
        std::vector<Vec2> threats;
        auto place = [&](engine::SceneObject& t, bool shown) {
            t.SetActive(shown);
            t.SetWorldPosition({float(coord(rng) / clump), float(coord(rng) / clump)});
            if (shown) threats.push_back(t.worldPosition());
        };
        for (engine::SceneObject* b : bodies) place(*b, rng() % 3 != 0);
        for (engine::SceneObject* p : pellets) place(*p, rng() % 2 != 0);
        size_t best = 0;
        float bestClearance = -1;
        for (size_t i = 0; i < m.spawnPointCount(); ++i) {
            float clearance = 9999;
            for (Vec2 t : threats) clearance = std::min(clearance, engine::Distance(m.SpawnPointPosition(i), t));
            if (clearance > bestClearance) {
                bestClearance = clearance;
                best = i;
            }
        }
        EXPECT_EQ(w.gm->GetSpawnPos(), m.SpawnPointPosition(best)) << "round " << round;
    }
    w.gm->currentMap = nullptr;
}

}  // namespace
