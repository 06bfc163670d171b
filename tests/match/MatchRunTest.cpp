// A whole headless match from the search screen to leaving, with the autopilot on the sticks.
#include <gtest/gtest.h>

#include "match/Autopilot.h"
#include "match/MatchFixture.h"
#include "match/VirtualJoystick.h"

namespace {

using engine::SceneObject;
using matchtest::MatchWorld;

// Plays from the search screen until after leaving and returns a copy of the summary. The
// expectations inside run for each match played, so the repeat in the seeded test is checked as
// well.
MatchSummary PlaySeededMatch(uint64_t seed, float seconds) {
    MatchWorld::Options options;
    options.seed = seed;
    options.setup.withAutopilot = true;
    options.setup.withLook = false;
    options.setup.withUi = true;  // the sticks then sit in the interface, shown only while alive
    MatchWorld w(options);
    w.gm->FindGame();
    w.RunSeconds(1.05f);  // the search screen
    EXPECT_TRUE(GameManager::gameOn);
    w.RunSeconds(seconds);
    w.gm->LeaveGame();
    EXPECT_FALSE(GameManager::gameOn);
    EXPECT_EQ(w.ShownBodies(), 0) << "leaving hides every body";
    // A second more gives a respawn still pending at the moment of leaving the time to show
    // itself.
    w.RunSeconds(1.0f);
    EXPECT_EQ(w.ShownBodies(), 0) << "nobody respawns after leaving";
    return w.gm->summary;
}

TEST(MatchRunTest, SeededMatchFightsRespawnsAndRepeats) {
    // A seed whose match sees the local player die: about a third of 90-second matches see it
    // survive, so a change to how the bots walk can move a seed from one side to the other.
    const MatchSummary first = PlaySeededMatch(20261226, 90.0f);
    std::printf("%s", first.ToText().c_str());

    ASSERT_EQ(first.fighters.size() >= 8, true) << "seven bots and the local player take part";
    int botOnBotKills = 0;
    for (const auto& f : first.fighters)
        if (f.bot) botOnBotKills += f.kills;
    EXPECT_GT(botOnBotKills, 0) << "bots kill";
    const MatchSummary::Fighter* local = nullptr;
    for (const auto& f : first.fighters)
        if (!f.bot) local = &f;
    ASSERT_NE(local, nullptr);
    EXPECT_GT(local->deaths, 0) << "bots kill the local player";
    // A run starts each time the local player enters, so there are as many runs as deaths, or one
    // more if he is alive at the end.
    EXPECT_GE(first.localRuns, local->deaths) << "the local player comes back after each death";
    EXPECT_GT(first.deaths, 7) << "bots die and come back to die again";
    // The total is counted apart from the fighters' own counts, and the two must agree.
    EXPECT_EQ(first.kills, [&] {
        int k = 0;
        for (const auto& f : first.fighters) k += f.kills;
        return k;
    }());

    // Compares whole summaries, so anything the first match leaves behind in global state, or a
    // random draw outside the seeded generator, would show up as a difference.
    const MatchSummary second = PlaySeededMatch(20261226, 90.0f);
    EXPECT_EQ(first, second) << "a seed gives the same match";
}

TEST(MatchRunTest, AutopilotPressesTheSticksTowardsTheNearestFighter) {
    MatchWorld::Options options;
    options.setup.withAutopilot = true;
    options.setup.withLook = false;
    MatchWorld w(options);
    SceneObject* map = w.gm->mapsHolder->child(0);
    map->SetActive(true);
    w.gm->currentMap = map->GetBehaviour<MapScript>();
    w.gm->currentMap->MapLoaded();
    // FindGame is not used here, so the flag is set by hand. It is static and outlives the world,
    // and the end of the test puts it back to false.
    GameManager::gameOn = true;

    auto dress = [&](GameManager::Player& p, const char* id) {
        p.id = id;
        p.name = id;
        p.character = &w.definitions->characters[0];
        p.weapon0 = &w.definitions->weapons0[0];
        p.weapon1 = &w.definitions->weapons1[0];
        p.weapon2 = &w.definitions->weapons2[0];
        p.weapon3 = &w.definitions->weapons3[0];
    };
    dress(w.gm->localPlayer, "me");
    w.gm->OnRespawn();
    PlayerScript* me = w.LocalBody();
    ASSERT_NE(me, nullptr);
    GameManager::Player near, far;
    dress(near, "near");
    dress(far, "far");
    PlayerScript* nearBody = w.gm->GetNewPlayer(false);
    nearBody->ResetPlayer(false, near);
    PlayerScript* farBody = w.gm->GetNewPlayer(false);
    farBody->ResetPlayer(false, far);
    // The two stand on opposite sides, so the sign of x alone tells which one the pilot picked:
    // distance 3 to the right against 8 to the left.
    me->object().SetWorldPosition({0, 0});
    nearBody->object().SetWorldPosition({3, 0});
    farBody->object().SetWorldPosition({-8, 0});

    Autopilot& pilot = *w.match.autopilot;
    // Calls the pilot directly without running a frame, so the fighters stay exactly where they
    // were placed.
    pilot.FixedUpdate(engine::Time::fixedDeltaTime);
    EXPECT_TRUE(w.gm->hud.aimStick->inputOn);
    EXPECT_NEAR(w.gm->hud.aimStick->inputVector.x, 1, 1e-4f) << "aims at the nearer fighter";
    EXPECT_NEAR(w.gm->hud.aimStick->inputVector.y, 0, 1e-4f);
    // Keeping away from the near fighter wins here, even though going left brings the far one
    // closer.
    EXPECT_LT(w.gm->hud.movementStick->inputVector.x, 0) << "moves away from the one close by";

    // Hiding the bodies is enough to rule them out as targets, although both players stay attached
    // and alive.
    nearBody->object().SetActive(false);
    farBody->object().SetActive(false);
    pilot.FixedUpdate(engine::Time::fixedDeltaTime);
    EXPECT_FALSE(w.gm->hud.aimStick->inputOn) << "nobody to aim at: the aim stick is let go";

    GameManager::gameOn = false;
    // With the game off the pilot must let go of the movement stick too, or its last push would go
    // on.
    pilot.FixedUpdate(engine::Time::fixedDeltaTime);
    EXPECT_FALSE(w.gm->hud.movementStick->inputOn);
}

}  // namespace

TEST(MatchRunTest, BigArenaOptionFillsAGeneratedArenaWithThatManyFighters) {
    MatchWorld::Options options;
    options.setup.withAutopilot = true;
    options.setup.withLook = false;
    // A fighter count in the options switches MatchSetup from the authored maps to a generated
    // arena; the count includes the local player.
    options.setup.fighters = 32;
    MatchWorld w(options);
    ASSERT_EQ(w.gm->mapsHolder->childCount(), 1u) << "one generated arena instead of the authored maps";
    const MapData& map = w.gm->mapsHolder->child(0)->GetBehaviour<MapScript>()->data;
    EXPECT_GT(map.floorSize.x, 40.0f);
    EXPECT_GE(map.spawnPoints.size(), 4u);
    w.gm->FindGame();
    // The search screen takes the first part, which leaves about five seconds for the bodies to
    // appear.
    w.RunSeconds(1.05f + 5.0f);
    EXPECT_EQ(w.gm->players.size(), 32u) << "31 bots and the local player";
    // The roster is full at once, but bodies come in over time and may be dead at this moment, so
    // up to seven of the 32 may be absent.
    EXPECT_GE(w.ShownBodies(), 25) << "the respawner fills the arena";
}
