// Pellets: flight, fade and shrink, pooling, walls, and which hits count.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayerScriptFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace fightertest;

TEST(AmmoFlight, RangeSpeedFadeAndScale) {
    Arena arena;
    AmmoScript& ammo = arena.Fire(true, nullptr, {0, 0}, {1, 0}, 3, 4.5f);
    EXPECT_EQ(ammo.bbSr->color, AmmoScript::kMyColor);
    struct Sample {
        int steps;  // physics steps flown since the previous sample (0.06 units each)
        float distance;
        float alpha;
        float scale;
        bool flying;
    };
    // 4.5 units at 3 per second: 75 steps, opaque until 3.5 units, fading over the last unit.
    for (Sample s :
         {Sample{25, 1.5f, 1, 1 - 0.25f * 1.5f / 4.5f, true}, Sample{35, 3.6f, 0.9f, 1 - 0.25f * 3.6f / 4.5f, true},
          Sample{10, 4.2f, 0.3f, 1 - 0.25f * 4.2f / 4.5f, true}, Sample{5, 4.5f, 0, 0.75f, false}}) {
        for (int i = 0; i < s.steps; ++i) arena.Frame(engine::Time::fixedDeltaTime);  // one step each
        EXPECT_NEAR(ammo.distanceTravelled, s.distance, 1e-4f);
        // Each step's count is what it flies in that step.
        if (s.flying) {
            EXPECT_NEAR(ammo.object().worldPosition().x, s.distance, 1e-4f);
        }
        EXPECT_NEAR(ammo.bbSr->color.a, s.alpha, 1e-4f);
        EXPECT_NEAR(ammo.shadowSr->color.a, 0.2f * s.alpha, 1e-4f);
        EXPECT_NEAR(ammo.distanceScaler->localScale().x, s.scale, 1e-4f);
        EXPECT_NEAR(ammo.distanceScaler->localScale().y, s.scale, 1e-4f);
        EXPECT_EQ(ammo.object().activeSelf(), s.flying) << "at " << s.distance;
        EXPECT_NEAR(ammo.GetAmmoDistanceLeft(), 4.5f - s.distance, 1e-4f);
    }
    // Spent: back in the inactive pool, red for the bots' next shot.
    EXPECT_EQ(ammo.object().parent(), arena.gm->inactiveAmmoPool);
    AmmoScript& again = arena.Fire(false, nullptr, {0, 0}, {0, 1}, 3, 4.5f);
    EXPECT_EQ(&again, &ammo);
    EXPECT_TRUE(again.dangerous);
    EXPECT_EQ(again.bbSr->color, AmmoScript::kEnemyColor);
    EXPECT_EQ(again.distanceTravelled, 0);
}

TEST(AmmoPool, ReusesSpentPelletsAndGrowsByBlocksAtNewPeaks) {
    Arena arena;
    auto pellets = [&] { return arena.gm->activeAmmoPool->childCount() + arena.gm->inactiveAmmoPool->childCount(); };
    std::vector<AmmoScript*> first;
    for (int i = 0; i < 3; ++i) first.push_back(&arena.Fire(true, nullptr, {0, 0}, {1, 0}));
    const size_t block = pellets();
    EXPECT_EQ(block, AmmoScript::kGrowthAtLeast);    // the first shot makes a block, not one
    for (AmmoScript* a : first) a->FixedUpdate(10);  // all spent
    for (int i = 0; i < 3; ++i) arena.Fire(true, nullptr, {0, 0}, {1, 0});
    EXPECT_EQ(pellets(), block);
    EXPECT_EQ(arena.gm->activeAmmoPool->childCount(), 3u);

    // Past the block, the pool grows by half what it holds (a block at least), however the
    // pellets are fired: one by one here, none spent.
    const struct {
        size_t inFlight, pool;
    } peaks[] = {
        {block, block}, {block + 1, 2 * block}, {2 * block + 1, 3 * block}, {3 * block + 1, 3 * block * 3 / 2}};
    size_t fired = 3;
    for (const auto& peak : peaks) {
        for (; fired < peak.inFlight; ++fired) arena.Fire(true, nullptr, {0, 0}, {1, 0});
        EXPECT_EQ(arena.gm->activeAmmoPool->childCount(), peak.inFlight);
        EXPECT_EQ(pellets(), peak.pool) << peak.inFlight << " in flight";
    }
    for (size_t i = 0; i < arena.gm->inactiveAmmoPool->childCount(); ++i)
        EXPECT_FALSE(arena.gm->inactiveAmmoPool->child(i)->activeSelf());
}

TEST(AmmoWall, TouchingAWallEndsTheFlightWithAHitEffect) {
    Arena arena;
    arena.Wall({2, 0}, {0.5f, 2});
    AmmoScript& ammo = arena.Fire(true, nullptr, {0, 0}, {1, 0}, 6, 10);
    for (int i = 0; i < 30 && ammo.object().activeSelf(); ++i) arena.Frame();
    EXPECT_FALSE(ammo.object().activeSelf());
    EXPECT_LT(ammo.distanceTravelled, 2.0f);
    EXPECT_EQ(ammo.object().parent(), arena.gm->inactiveAmmoPool);
    EXPECT_EQ(arena.ShownEffects(EffectsManager::instance->bbHits), 1u);
    arena.RunSeconds(1.1f);
    EXPECT_EQ(arena.ShownEffects(EffectsManager::instance->bbHits), 0u);  // hidden after a second
}

// Pellets against what stands in their way, at any speed: each step's flight is swept, so the
// first thing along the way takes the pellet, a thin wall as well as a hit box.
TEST(AmmoContacts, TheFirstThingAlongTheWayTakesThePellet) {
    struct Case {
        const char* name;
        Vec2 near, far;  // two bots' places (targets standing still)
        float speed;     // units per second; 0.02 s a step
        int dies;        // 0: the near one, 1: the far one, -1: neither
    };
    // One step of 1.2 units reaches both of a pair 0.5 apart.
    const Case cases[] = {
        {"NearerOfTwoInOneStep", {3, 0}, {3.5f, 0}, 60, 0},
        {"SlowPelletNearerFirst", {3, 0}, {3.5f, 0}, 3, 0},
        // Equal places: the body the pool handed out first, the older hit box.
        {"SamePlaceTheOlderBody", {3, 0}, {3, 0}, 60, 0},
        // Both beside the path, within their danger sensors' reach but not their hit boxes'.
        {"PassesDangerSensors", {3, 0.9f}, {4, -0.9f}, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        PlayerScript& shooter = arena.Spawn(false, arena.Entry(true, 0, "shooter"), {-20, -20});
        PlayerScript& near = arena.Spawn(false, arena.Entry(true, 0, "near"), c.near);
        PlayerScript& far = arena.Spawn(false, arena.Entry(true, 0, "far"), c.far);
        for (PlayerScript* p : {&shooter, &near, &far}) p->SetEnabled(false);
        arena.Step();  // bodies in place

        AmmoScript& ammo = arena.Fire(false, &shooter, {0, 0}, {1, 0}, c.speed, 10);
        for (int i = 0; i < 400 && ammo.object().activeSelf(); ++i) arena.Frame(engine::Time::fixedDeltaTime);
        EXPECT_EQ(near.alive, c.dies != 0);
        EXPECT_EQ(far.alive, c.dies != 1);
        EXPECT_FALSE(ammo.object().activeSelf());
        if (c.dies < 0) {
            EXPECT_GE(ammo.distanceTravelled, 10 - 1e-3f) << "flew its whole range";
            EXPECT_EQ(arena.ShownEffects(EffectsManager::instance->bbHits), 0u);
        }
    }
}

TEST(AmmoContacts, WallsStopPelletsFiredIntoThemOrFasterThanTheyAreThick) {
    struct Case {
        const char* name;
        Vec2 wallCentre, wallHalf;
        float speed;
        float stopsBefore;  // the pellet never gets past this x
    };
    const Case cases[] = {
        // Fired from inside a wall: spent at once, after the first step.
        {"FiredInsideAWall", {0, 0}, {0.5f, 0.5f}, 3, 0.5f},
        // 0.1 thick, 1.5 units a step: a pellet looked at only where each step ends would skip it.
        {"ThinWallFastPellet", {4, 0}, {0.05f, 2}, 75, 3.95f + 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        arena.Wall(c.wallCentre, c.wallHalf);
        AmmoScript& ammo = arena.Fire(true, nullptr, {0, 0}, {1, 0}, c.speed, 10);
        float furthest = ammo.object().worldPosition().x;
        int steps = 0;
        for (; steps < 100 && ammo.object().activeSelf(); ++steps) {
            arena.Frame(engine::Time::fixedDeltaTime);
            furthest = std::max(furthest, ammo.object().worldPosition().x);
        }
        EXPECT_FALSE(ammo.object().activeSelf());
        EXPECT_LT(furthest, c.stopsBefore);
        EXPECT_LT(ammo.distanceTravelled, 8.0f) << "stopped by the wall, not by its range";
        EXPECT_EQ(arena.ShownEffects(EffectsManager::instance->bbHits), 1u);
    }
}

TEST(AmmoEffects, SameFrameRequestsUseDifferentObjects) {
    Arena arena;
    EffectsManager& fx = *EffectsManager::instance;
    ASSERT_EQ(fx.deaths->childCount(), 1u);
    fx.SpawnEffect("Death", {1, 1});
    fx.SpawnEffect("Death", {2, 2});
    EXPECT_EQ(fx.deaths->childCount(), 2u);
    EXPECT_EQ(arena.ShownEffects(fx.deaths), 2u);
    EXPECT_NE(fx.deaths->child(0)->worldPosition(), fx.deaths->child(1)->worldPosition());
    fx.SpawnEffect("Sparkle", {0, 0});  // unknown names do nothing
    EXPECT_EQ(fx.bbHits->childCount(), 1u);
    EXPECT_EQ(arena.ShownEffects(fx.bbHits), 0u);
}

TEST(AmmoEffects, AReservedPoolReusesTheOldestInsteadOfGrowing) {
    Arena arena;
    EffectsManager& fx = *EffectsManager::instance;
    fx.Reserve(3, 2);
    ASSERT_EQ(fx.bbHits->childCount(), 3u);
    ASSERT_EQ(fx.deaths->childCount(), 2u);
    const engine::Vec2 at[] = {{1, 0}, {2, 0}, {3, 0}};
    for (engine::Vec2 p : at) {
        fx.SpawnEffect("BbHit", p);
        arena.RunSeconds(0.2f);
    }
    // All three showing: the fourth plays the one shown first, at its new place.
    fx.SpawnEffect("BbHit", {9, 9});
    EXPECT_EQ(fx.bbHits->childCount(), 3u);
    EXPECT_EQ(arena.ShownEffects(fx.bbHits), 3u);
    size_t atNewPlace = 0, atFirstPlace = 0;
    for (size_t i = 0; i < 3; ++i) {
        atNewPlace += fx.bbHits->child(i)->worldPosition() == engine::Vec2{9, 9};
        atFirstPlace += fx.bbHits->child(i)->worldPosition() == at[0];
    }
    EXPECT_EQ(atNewPlace, 1u);
    EXPECT_EQ(atFirstPlace, 0u);
    // The others end a second after they were shown; the replayed one a second after its replay.
    arena.RunSeconds(0.9f);
    EXPECT_EQ(arena.ShownEffects(fx.bbHits), 1u);
    arena.RunSeconds(0.2f);
    EXPECT_EQ(arena.ShownEffects(fx.bbHits), 0u);
    EXPECT_EQ(fx.bbHits->childCount(), 3u);
    EXPECT_EQ(fx.deaths->childCount(), 2u) << "untouched group keeps its size";
}

// Who fires at whom, and whether the target falls. The target stands still (its control step is
// off) so only the pellet decides.
struct HitCase {
    const char* name;
    bool targetIsLocal;
    bool shooterIsLocal;
    bool counts;
};

class AmmoHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(AmmoHits, OnlyCountingHitsKill) {
    const HitCase c = GetParam();
    Arena arena;
    auto& shooterEntry = arena.Entry(!c.shooterIsLocal, 0, "shooter");
    auto& targetEntry = arena.Entry(!c.targetIsLocal, 0, "target");
    PlayerScript& shooter = arena.Spawn(c.shooterIsLocal, shooterEntry, {-20, -20});
    PlayerScript& target = arena.Spawn(c.targetIsLocal, targetEntry, {3, 0});
    shooter.SetEnabled(false);
    target.SetEnabled(false);
    arena.Step();  // bodies in place

    AmmoScript& ammo = arena.Fire(c.shooterIsLocal, &shooter, {0, 0}, {1, 0}, 6, 10);
    for (int i = 0; i < 60 && ammo.object().activeSelf(); ++i) arena.Frame();

    EXPECT_FALSE(ammo.object().activeSelf()) << "the pellet is used up either way";
    EXPECT_LT(ammo.distanceTravelled, 4.0f);
    EXPECT_EQ(target.object().activeSelf(), !c.counts);
    EXPECT_EQ(target.alive, !c.counts);
    EXPECT_EQ(arena.ShownEffects(EffectsManager::instance->deaths), c.counts ? 1u : 0u);
    if (!c.targetIsLocal) {
        EXPECT_EQ(targetEntry.alive, !c.counts);
    }
    if (c.counts) {
        EXPECT_EQ(shooter.thisPlayersStreak, 1) << "the kill goes to the shooter";
    }
}

INSTANTIATE_TEST_SUITE_P(AmmoHit, AmmoHits,
                         ::testing::Values(HitCase{"BotKillsLocal", true, false, true},
                                           HitCase{"LocalSparesLocal", true, true, false},
                                           HitCase{"LocalKillsBot", false, true, true},
                                           HitCase{"BotKillsBot", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
