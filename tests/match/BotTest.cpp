// Bot decisions: dodging pellets it sees, goals and king hunting, target, lead, line of fire,
// and its path agent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "PlayerScriptFixture.h"
#include "engine/nav/NavCrowd.h"
#include "match/MapScript.h"
#include "match/MatchSetup.h"

namespace {

using namespace fightertest;

// Gives each test its own arena and calls the bot's decision methods directly, so a single
// decision can be checked without the rest of the match running.
struct BotTest : ::testing::Test {
    Arena arena;
    // Spawns a non-local fighter with its behaviour disabled. A test that needs its regular update
    // must enable it again.
    PlayerScript& Bot(float difficulty, Vec2 at) {
        PlayerScript& b = arena.Spawn(false, arena.Entry(true, difficulty), at);
        b.SetEnabled(false);  // decisions are driven by the test
        return b;
    }
    // Sets the streak and both king references together, since the manager holds the object and
    // its script separately. Calling it again moves the crown but leaves the former king's streak
    // as it was.
    void MakeKing(PlayerScript& king, int streak) {
        king.thisPlayersStreak = streak;
        arena.gm->king = &king.object();
        arena.gm->kingPlayerScript = &king;
    }
    // Counts the pellets in the active pool at this moment, not the shots fired so far.
    size_t Pellets() const { return arena.gm->activeAmmoPool->childCount(); }
};

TEST_F(BotTest, DodgesSidewaysFromAPelletAimedAtItsSensor) {
    PlayerScript& bot = Bot(1, {0, 0});
    arena.Fire(false, nullptr, {-5, 0}, {1, 0});
    Vec2 evade;
    ASSERT_TRUE(bot.BotDangerCheck(evade));
    ASSERT_TRUE(bot.currentEvadeDirection == "Left" || bot.currentEvadeDirection == "Right");
    // Hit point on the near edge of the sensor; the evade point 1.5 to 2.5 away, 80 degrees off the
    // pellet's line: a right turn for "Left", a left turn for "Right".
    const Vec2 hit{-FighterTemplate::kDangerRadius, 0};
    const Vec2 away = evade - hit;
    EXPECT_GE(away.Length(), 1.5f - 1e-3f);
    EXPECT_LE(away.Length(), 2.5f + 1e-3f);
    const Vec2 expected = engine::Rotate({1, 0}, bot.currentEvadeDirection == "Left" ? -80.0f : 80.0f);
    EXPECT_NEAR(away.Normalized().x, expected.x, 1e-3f);
    EXPECT_NEAR(away.Normalized().y, expected.y, 1e-3f);
    // A zeroed cooldown lets the next step choose a goal at once, which is how a dodge cuts short
    // the current walk.
    EXPECT_EQ(bot.botNextMoveCooldown, 0);

    // A chosen side stays while threats keep coming.
    bot.currentEvadeDirection = "Right";
    // No frame has run, so the same pellet is still a threat. The side is forced to "Right"
    // because the first check may have picked either; a left turn of 80 degrees over at least 1.5
    // units then puts the evade point well above the pellet's line.
    ASSERT_TRUE(bot.BotDangerCheck(evade));
    EXPECT_EQ(bot.currentEvadeDirection, "Right");
    EXPECT_GT(evade.y, 0);
}

TEST_F(BotTest, IgnoresPelletsItNeedNotFear) {
    struct Case {
        const char* name;
        float difficulty;
        Vec2 from;
        Vec2 dir;
        float range;
    };
    // Each case fails for one reason only. The far pellet has range 20 for its 10.2 units, so
    // distance rules it out and not range; the spent one starts at x = -5 and ends at x = -0.75.
    for (Case c : {Case{"difficulty 0", 0, {-5, 0}, {1, 0}, 10}, Case{"too far", 1, {-10.2f, 0}, {1, 0}, 20},
                   Case{"spent before it arrives", 1, {-5, 0}, {1, 0}, 4.25f},
                   Case{"aimed elsewhere", 1, {-5, 0}, {0, 1}, 10}}) {
        Arena::Place(Bot(c.difficulty, {0, 0}), {0, 0});
        // Picks up the bot spawned on the line before as the last body, so no other fighter may be
        // spawned in between.
        PlayerScript& bot = *arena.gm->Bodies().back();
        AmmoScript& ammo = arena.Fire(false, nullptr, c.from, c.dir, 3, c.range);
        bot.currentEvadeDirection = "Left";
        Vec2 evade;
        // Repeated so that a check which reacts only some of the time would be caught. The side
        // preset to "Left" must also fall back to "None" when there is no threat.
        for (int i = 0; i < 20; ++i) EXPECT_FALSE(bot.BotDangerCheck(evade)) << c.name;
        EXPECT_EQ(bot.currentEvadeDirection, "None") << c.name;
        // Clears the pellet and the bot away so they cannot affect the next case.
        ammo.Despawn();
        bot.object().SetActive(false);
    }
}

TEST_F(BotTest, ReactionSetsTheGoalInTheSameStep) {
    PlayerScript& bot = Bot(1, {0, 0});
    arena.Fire(false, nullptr, {-5, 0}, {1, 0});
    // The interval of 0.01 runs out within the 0.02 step, so the danger check happens in this very
    // call and the interval restarts at 0.2. The move cooldown of 3 would otherwise keep the old
    // goal; the new goal position is the real proof, since 2.98 would pass the cooldown bounds
    // too.
    bot.dangerCheckInterval = 0.01f;
    bot.botNextMoveCooldown = 3;
    bot.BotStep(0.02f);
    EXPECT_FLOAT_EQ(bot.dangerCheckInterval, 0.2f);
    const Vec2 fromHit = bot.botGoalPos - Vec2{-FighterTemplate::kDangerRadius, 0};
    EXPECT_GE(fromHit.Length(), 1.5f - 1e-3f);
    EXPECT_LE(fromHit.Length(), 2.5f + 1e-3f);
    EXPECT_GE(bot.botNextMoveCooldown, 2);
    EXPECT_LE(bot.botNextMoveCooldown, 4);
}

TEST_F(BotTest, GoalsWanderTheArenaOrCircleTheKing) {
    PlayerScript& bot = Bot(0.5f, {0, 0});
    for (int i = 0; i < 200; ++i) {
        bot.BotChooseGoal(false, {});
        EXPECT_LE(std::abs(bot.botGoalPos.x), 20);
        EXPECT_LE(std::abs(bot.botGoalPos.y), 20);
        EXPECT_GE(bot.botNextMoveCooldown, 2);
        EXPECT_LE(bot.botNextMoveCooldown, 4);
    }
    // A king on a long streak draws every bot to it.
    PlayerScript& king = Bot(0.5f, {30, 30});
    // The king stands at (30, 30), outside the wandering square of 20 either way, so a goal
    // between 25 and 35 cannot be a wandering one.
    MakeKing(king, 20);
    for (int i = 0; i < 200; ++i) {
        bot.BotChooseGoal(false, {});
        EXPECT_LE(std::abs(bot.botGoalPos.x - 30), 5);
        EXPECT_LE(std::abs(bot.botGoalPos.y - 30), 5);
    }
    // Evading beats everything.
    bot.BotChooseGoal(true, {7, -3});
    EXPECT_EQ(bot.botGoalPos, (Vec2{7, -3}));
}

TEST_F(BotTest, GoalsCoverTheFloorOfTheMapPlayed) {
    // A big generated arena off the origin: goals spread over its whole floor, not the middle 40.
    MapData big = MatchSetup::BigArena(128);
    // Moving the floor off the origin makes goals drawn around (0, 0) break the bounds below,
    // which are measured from the floor's centre.
    big.floorCenter = {30, -10};
    MapScript& map = MapScript::Build(arena.scene.root(), big, false);
    arena.gm->currentMap = &map;
    PlayerScript& bot = Bot(0.5f, {30, -10});
    const Vec2 half = big.floorSize * 0.5f;
    float reach = 0;
    for (int i = 0; i < 400; ++i) {
        bot.BotChooseGoal(false, {});
        const Vec2 off = bot.botGoalPos - big.floorCenter;
        ASSERT_LE(std::abs(off.x), half.x);
        ASSERT_LE(std::abs(off.y), half.y);
        reach = std::max({reach, std::abs(off.x), std::abs(off.y)});
    }
    // If goals spread evenly, one draw stays inside 80% on both axes with a chance of 0.64, so 400
    // in a row doing so is practically impossible.
    EXPECT_GT(reach, 0.8f * half.x) << "goals reach the arena's edges";
    arena.gm->currentMap = nullptr;
}

TEST_F(BotTest, HuntingModeIsDrawnAtPreparationFromTheKingsStreak) {
    auto& entry = arena.Entry(true, 0.5f);
    PlayerScript& bot = arena.Spawn(false, entry, {0, 0});
    EXPECT_FALSE(bot.kingHuntingModeOn);  // no king
    PlayerScript& king = Bot(0.5f, {5, 5});
    MakeKing(king, 40);  // 40 x 0.03 > 1: always
    // The mode is drawn in ResetPlayer, so a change of king shows only once the body has been
    // hidden and prepared again. A streak of 0 gives a chance of 0 * 0.03, so it is never drawn.
    bot.object().SetActive(false);
    bot.ResetPlayer(false, entry);
    EXPECT_TRUE(bot.kingHuntingModeOn);
    MakeKing(king, 0);
    bot.object().SetActive(false);
    bot.ResetPlayer(false, entry);
    EXPECT_FALSE(bot.kingHuntingModeOn);
}

TEST_F(BotTest, AHuntingKingCirclesAndTargetsItself) {
    PlayerScript& bot = Bot(0.5f, {8, -4});
    Bot(0.5f, {3, -4});
    // The bot is its own king here: goals stay within 5 units of its own position (8, -4), and it
    // targets itself although another fighter stands 5 units away.
    MakeKing(bot, 20);
    bot.kingHuntingModeOn = true;
    for (int i = 0; i < 50; ++i) {
        bot.BotChooseGoal(false, {});
        EXPECT_LE(std::abs(bot.botGoalPos.x - 8), 5);
        EXPECT_LE(std::abs(bot.botGoalPos.y + 4), 5);
    }
    bot.BotAimDecision();
    EXPECT_EQ(bot.targetEnemy, &bot);
}

TEST_F(BotTest, AimsAtTheNearestShownFighterWithItsLead) {
    PlayerScript& bot = Bot(0, {0, 0});
    PlayerScript& near = Bot(0, {3, 0});
    PlayerScript& far = Bot(0, {0, -6});
    // At about 1.4 units this is the closest fighter, but being hidden it must be passed over.
    PlayerScript& hidden = Bot(0, {1, 1});
    hidden.object().SetActive(false);
    near.movementDirection = {0, 1};
    for (int i = 0; i < 100; ++i) {
        // Without this the first lead would be kept and the loop would test one draw a hundred
        // times. The target moves straight up, so the lead shows only in y: (3, 0) + (0, 1) *
        // lead.
        bot.leadingCooldown = 0;
        bot.BotAimDecision();
        ASSERT_EQ(bot.targetEnemy, &near);
        EXPECT_GE(bot.leadAmount, -0.25f);
        EXPECT_LE(bot.leadAmount, 0.25f);
        EXPECT_NEAR(bot.botAimTarget.x, 3, 1e-5f);
        EXPECT_NEAR(bot.botAimTarget.y, bot.leadAmount, 1e-5f);
        EXPECT_GE(bot.aimCooldown, 0.04f * 0.9f - 1e-6f);
        EXPECT_LE(bot.aimCooldown, 0.04f * 1.1f + 1e-6f);
    }
    // A hunter takes the king within 10 units over anyone nearer.
    MakeKing(far, 3);
    bot.kingHuntingModeOn = true;
    bot.BotAimDecision();
    EXPECT_EQ(bot.targetEnemy, &far);
}

TEST_F(BotTest, SkilledBotsLeadLong) {
    PlayerScript& bot = Bot(1, {0, 0});
    Bot(1, {3, 0});
    for (int i = 0; i < 100; ++i) {
        bot.leadingCooldown = 0;
        bot.BotAimDecision();
        // At full difficulty the lead lies around 2, give or take 0.5, where difficulty 0 stays
        // within 0.25 of none.
        EXPECT_GE(bot.leadAmount, 1.5f);
        EXPECT_LE(bot.leadAmount, 2.5f);
        EXPECT_GE(bot.leadingCooldown, 0.25f);
        EXPECT_LE(bot.leadingCooldown, 1.0f);
    }
    // The lead is kept until its cooldown runs out.
    bot.leadingCooldown = 0.5f;
    const float lead = bot.leadAmount;
    bot.BotAimDecision();
    EXPECT_EQ(bot.leadAmount, lead);
}

TEST_F(BotTest, AWallInTheWayTurnsTheAimAlongItsOwnWay) {
    PlayerScript& bot = Bot(0.5f, {0, 0});  // checks 4 units ahead
    Bot(0.5f, {4.5f, 0});
    bot.movementDirection = {0, 1};
    bot.BotAimDecision();
    EXPECT_NEAR(bot.botAimTarget.x, 4.5f, 1e-5f);  // clear line

    // The wall at x = 2 lies inside the 4 units checked, while the enemy at 4.5 is beyond them.
    // The aim then becomes the bot's position plus its movement direction, (0, 0) + (0, 1).
    arena.Wall({2, 0}, {0.3f, 1});
    bot.BotAimDecision();
    EXPECT_NEAR(bot.botAimTarget.x, 0, 1e-5f);
    EXPECT_NEAR(bot.botAimTarget.y, 1, 1e-5f);
    EXPECT_TRUE(bot.BotStep(0.02f)) << "it still has a target and fires";
}

TEST_F(BotTest, AimPointFollowsAtItsRotationSpeed) {
    PlayerScript& bot = Bot(0, {0, 0});
    Bot(0, {0, 4});
    bot.aimPoint->SetWorldPosition({2, 0});
    bot.aimCooldown = 1;  // keep the previous decision
    // Target and aim are set by hand, as the running cooldown keeps the step from deciding them
    // itself.
    bot.targetEnemy = arena.gm->Bodies()[1];
    bot.botAimTarget = {0, 4};
    EXPECT_TRUE(bot.BotStep(0.02f));
    // The aim is taken before the point moves. From the moved point (1.92, 0.16) its x would be
    // about 0.997 and fail the tolerance.
    EXPECT_NEAR(bot.currentAim.x, 1, 1e-5f);  // towards where the aim point was
    // Rate 2 at 0.02 s: 4% of the way.
    EXPECT_NEAR(bot.aimPoint->worldPosition().x, 2 - 0.04f * 2, 1e-5f);
    EXPECT_NEAR(bot.aimPoint->worldPosition().y, 0.04f * 4, 1e-5f);
}

TEST_F(BotTest, AloneItNeitherAimsNorFires) {
    PlayerScript& bot = Bot(1, {0, 0});
    // Bot() leaves the behaviour disabled. It is enabled here and then stepped directly, 50 steps
    // of 0.02 s making one second.
    bot.SetEnabled(true);
    bot.fireRateCooldown = 0;
    for (int i = 0; i < 50; ++i) bot.FixedUpdate(0.02f);
    EXPECT_EQ(bot.targetEnemy, nullptr);
    EXPECT_EQ(Pellets(), 0u);
    // With company it shoots at its interval.
    Bot(1, {3, 0});
    for (int i = 0; i < 50; ++i) bot.FixedUpdate(0.02f);
    EXPECT_GT(Pellets(), 0u);
}

TEST_F(BotTest, PathAgentLivesWithTheBody) {
    MapScript* map = arena.gm->mapsHolder->child(0)->GetBehaviour<MapScript>();
    map->object().SetActive(true);
    arena.gm->currentMap = map;
    // The map is loaded before anyone spawns, because a bot takes its path agent from the current
    // map's crowd as it appears.
    map->MapLoaded();
    ASSERT_TRUE(map->navMesh.built());

    PlayerScript& bot = arena.Spawn(false, arena.Entry(true, 0), map->SpawnPointPosition(0));
    ASSERT_GE(bot.path, 0);
    EXPECT_EQ(bot.pathCrowd, &map->crowd);
    EXPECT_EQ(map->crowd.agentCount(), 1);
    // A goal far outside the arena is walked to its nearest walkable point.
    bot.BotChooseGoal(true, {60, -60});
    ASSERT_TRUE(map->crowd.destination(bot.path).has_value());
    const Vec2 start = bot.object().worldPosition();
    arena.RunSeconds(1.0f);
    EXPECT_GT(engine::Distance(bot.object().worldPosition(), start), 0.5f) << "it walks";

    PlayerScript& me = arena.Spawn(true, arena.Entry(false, 0), map->SpawnPointPosition(1));
    EXPECT_EQ(me.path, -1) << "the local player has no agent";
    // Hiding the body must give its agent back to the crowd and reset the index to -1, so the body
    // keeps no index of a removed agent.
    bot.object().SetActive(false);
    EXPECT_EQ(map->crowd.agentCount(), 0);
    EXPECT_EQ(bot.path, -1);
}

TEST_F(BotTest, AtItsGoalABotStandsStillInsteadOfSpinning) {
    MapScript* map = arena.gm->mapsHolder->child(0)->GetBehaviour<MapScript>();
    map->object().SetActive(true);
    arena.gm->currentMap = map;
    map->MapLoaded();
    const Vec2 start = map->SpawnPointPosition(0);
    PlayerScript& bot = arena.Spawn(false, arena.Entry(true, 0), start);
    ASSERT_GE(bot.path, 0);
    // A near goal, as a dodge picks; the next goal choice is seconds away.
    bot.BotChooseGoal(true, start + Vec2{1.2f, 0.8f});
    const auto goal = map->crowd.destination(bot.path);
    ASSERT_TRUE(goal.has_value());

    float turned = 0, strayed = 0;
    int stepsThere = 0;
    std::optional<float> lastHeading;
    for (int frame = 0; frame < 100; ++frame) {  // well inside the two seconds before the next goal
        arena.Frame(0.02f);
        // Frames are skipped only until the bot first comes within 0.3 of the goal. From then on
        // each frame counts, so drifting away again shows up in strayed.
        if (engine::Distance(bot.object().worldPosition(), *goal) > 0.3f && stepsThere == 0) continue;
        ++stepsThere;
        strayed = std::max(strayed, engine::Distance(bot.object().worldPosition(), *goal));
        if (bot.movementDirection.Length() < 0.05f) continue;  // standing has no heading
        const float heading = std::atan2(bot.movementDirection.y, bot.movementDirection.x);
        // The remainder wraps the difference into -pi to pi: going from 3.1 to -3.1 counts as a
        // turn of about 0.08, not 6.2. Standing frames leave lastHeading alone, so a turn made
        // across a pause is still added.
        if (lastHeading) turned += std::fabs(std::remainder(heading - *lastHeading, 2 * float(M_PI)));
        lastHeading = heading;
    }
    // More than 20 frames of 0.02 s means over 0.4 s at the goal; without this a bot that never
    // arrived would pass the two limits below.
    ASSERT_GT(stepsThere, 20) << "it reached its goal";
    EXPECT_LT(strayed, 0.4f);
    EXPECT_LT(turned, float(M_PI) / 4) << "its heading kept turning after it arrived";
}

}  // namespace
