// The fighter body: weapon by streak, stats from items, stick control, firing and facing.
#include <cmath>

#include <gtest/gtest.h>

#include "PlayerScriptFixture.h"
#include "engine/render/Animator.h"

namespace {

using namespace fightertest;
using itemType = DefinitionsManager::itemType;
using statType = DefinitionsManager::statType;

TEST(PlayerScriptWeapon, StreakPicksTheSlot) {
    Arena arena;
    auto& entry = arena.Entry(true, 0.5f);
    PlayerScript& body = arena.Spawn(false, entry, {0, 0});
    const Item* slots[4] = {entry.weapon0, entry.weapon1, entry.weapon2, entry.weapon3};
    struct Case {
        int streak;
        int slot;
    };
    // The slot changes at streaks 2, 5 and 8. The pairs 1 and 2, 4 and 5, 7 and 8 check both sides
    // of each step, and 12 shows that the last slot has no upper end.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{4, 1}, Case{5, 2}, Case{7, 2}, Case{8, 3}, Case{12, 3}}) {
        // Writing the streak changes nothing by itself; the weapon is chosen again only in the
        // update that follows.
        body.thisPlayersStreak = c.streak;
        body.UpdateStatsAndVisuals();
        EXPECT_EQ(body.selectedWeapon, slots[c.slot]) << "streak " << c.streak;
    }
    // Kills walk through the same thresholds.
    arena.Place(body, {0, 0});
    // The loop left the streak at 12. The reset must bring it back to 0, or the two kills below
    // would not end at 2.
    body.ResetPlayer(false, entry);
    EXPECT_EQ(body.selectedWeapon, entry.weapon0);
    // Unlike the direct writes above, a kill chooses the weapon and changes the gun's sprite
    // without a separate update call.
    body.ThisPlayerGotKill();
    body.ThisPlayerGotKill();
    EXPECT_EQ(body.thisPlayersStreak, 2);
    EXPECT_EQ(body.selectedWeapon, entry.weapon1);
    EXPECT_EQ(body.gunTopSr->sprite, entry.weapon1->gunTopSprite);
}

// The items overlap in some stats and lack others, so totals must add up across character and
// weapon and treat a missing stat as 0: the club gives range 1 + 2 but no velocity, the other
// weapon gives movement 3 + 1 but no range.
struct StatItems {
    Item character = MakeItem("testChar", itemType::Character, 1, {{statType::MovementSpeed, 3}, {statType::Range, 1}});
    Item weapon = MakeItem("testGun", itemType::Weapon2, 2,
                           {{statType::FireRate, 2}, {statType::MovementSpeed, 1}, {statType::Velocity, 4}});
    Item club = MakeItem("testClubGun", itemType::Weapon0, 6, {{statType::FireRate, 2}, {statType::Range, 2}});
};

TEST(PlayerScriptStats, BotAddsRosterLevelsExceptOnClubWeapons) {
    Arena arena;
    StatItems items;
    auto& entry = arena.Entry(true, 0.5f);
    entry.character = &items.character;
    entry.weapon0 = &items.club;
    entry.weapon2 = &items.weapon;
    // If this level were counted, the fire rate total would be 2 + 3 = 5 and the interval 0.75
    // instead of 0.9.
    entry.weapon0level = 3;
    entry.weapon2level = 2;
    PlayerScript& body = arena.Spawn(false, entry, {0, 0});

    // Streak 0: the club weapon, whose level is not added. MS 3, FR 2, R 1 + 2, V 0.
    EXPECT_EQ(body.selectedWeapon, &items.club);
    // Points are turned into units from a base: speed 1.5 + 0.15 = 1.65, fire interval 1 - 0.1 =
    // 0.9, range 4.5 + 0.6 = 5.1, and pellet speed stays at its base of 3 without points.
    EXPECT_FLOAT_EQ(body.movementSpeed, 1.5f + 0.05f * 3);
    EXPECT_FLOAT_EQ(body.fireRate, 1 - 0.05f * 2);
    EXPECT_FLOAT_EQ(body.range, 4.5f + 0.2f * 3);
    EXPECT_FLOAT_EQ(body.bbVelocty, 3.0f);

    // Streak 5: slot 2 at roster level 2, added to each of its entries. MS 3 + 1 + 2, FR 2 + 2, V 4 + 2.
    body.thisPlayersStreak = 5;
    body.UpdateStatsAndVisuals();
    EXPECT_EQ(body.selectedWeapon, &items.weapon);
    EXPECT_FLOAT_EQ(body.movementSpeed, 1.5f + 0.05f * 6);
    EXPECT_FLOAT_EQ(body.fireRate, 1 - 0.05f * 4);
    // The level is added only to stats the weapon lists. This one has no range entry, so the
    // character's single point remains and the range is 4.7.
    EXPECT_FLOAT_EQ(body.range, 4.5f + 0.2f * 1);
    EXPECT_FLOAT_EQ(body.bbVelocty, 3 + 0.2f * 6);
    // The static total needs no body and must agree with the interval above: 2 from the weapon
    // plus roster level 2.
    EXPECT_EQ(PlayerScript::BotStatTotal(statType::FireRate, &items.character, &items.weapon, entry), 4);
}

TEST(PlayerScriptStats, LocalPlayerIgnoresRosterLevelsAndFloorsTheFireInterval) {
    Arena arena;
    StatItems items;
    Item rapid = MakeItem("testRapid", itemType::Weapon0, 3, {{statType::FireRate, 40}});
    auto& entry = arena.Entry(false, 0);
    entry.character = &items.character;
    entry.weapon0 = &rapid;
    entry.weapon0level = 5;  // never set for the local player; must not count
    PlayerScript& body = arena.Spawn(true, entry, {0, 0});
    // The weapon lists only a fire rate, so speed and range come from the character alone and
    // pellet speed stays at its base.
    EXPECT_FLOAT_EQ(body.movementSpeed, 1.5f + 0.05f * 3);
    EXPECT_FLOAT_EQ(body.fireRate, 0.05f);  // 1 - 2 would be negative
    EXPECT_FLOAT_EQ(body.range, 4.5f + 0.2f * 1);
    EXPECT_FLOAT_EQ(body.bbVelocty, 3.0f);
}

TEST(PlayerScriptReset, DifficultyTunesTheBotAndOnlyTheLocalBodyBlocksFighters) {
    Arena arena;
    auto& bot = arena.Entry(true, 1.0f);
    auto& me = arena.Entry(false, 0);
    PlayerScript& b = arena.Spawn(false, bot, {3, 0});
    PlayerScript& m = arena.Spawn(true, me, {-3, 0});
    EXPECT_TRUE(bot.alive);  // marked alive by its body
    // Difficulty 1 against 0: a harder bot turns faster, looks further ahead for obstacles and
    // corrects its aim at shorter intervals. The local body goes through the same tuning with the
    // 0 in its entry.
    EXPECT_FLOAT_EQ(b.botRotationSpeed, 5);
    EXPECT_FLOAT_EQ(b.obstacleRayCheckerLength, 5.5f);
    EXPECT_FLOAT_EQ(b.aimInterval, 0.01f);
    EXPECT_FLOAT_EQ(m.botRotationSpeed, 2);
    EXPECT_FLOAT_EQ(m.obstacleRayCheckerLength, 2.5f);
    EXPECT_FLOAT_EQ(m.aimInterval, 0.04f);
    EXPECT_TRUE(b.botPlayer);
    EXPECT_FALSE(m.botPlayer);
    // Both stop at walls; only the local body stops other fighters.
    EXPECT_TRUE(b.physicalCollider->enabled());
    EXPECT_EQ(b.physicalCollider->category(), engine::ColliderCategory::WallsOnly);
    EXPECT_TRUE(m.physicalCollider->enabled());
    EXPECT_EQ(m.physicalCollider->category(), engine::ColliderCategory::Fighter);
    EXPECT_FALSE(b.directionArrow->activeSelf());
    EXPECT_TRUE(m.directionArrow->activeSelf());
    EXPECT_FALSE(b.arrowLineHolder->activeSelf());
    EXPECT_EQ(b.attachedId, bot.id);
    EXPECT_EQ(m.attachedName, me.name);

    // A reused body keeps its fire cooldown.
    b.fireRateCooldown = 0.123f;
    b.object().SetActive(false);
    PlayerScript* again = arena.gm->GetNewPlayer(false);
    ASSERT_EQ(again, &b);
    again->ResetPlayer(false, bot);
    EXPECT_FLOAT_EQ(again->fireRateCooldown, 0.123f);
    // A bot's body taken for the local player blocks fighters again.
    m.object().SetActive(false);
    again->object().SetActive(false);
    // Both bodies are free now and the pool hands out b, the one spawned first. It was last set up
    // for a bot, so the reset has to change its collider from WallsOnly back to Fighter.
    PlayerScript* mine = arena.gm->GetNewPlayer(true);
    ASSERT_EQ(mine, &b);
    mine->ResetPlayer(true, me);
    EXPECT_EQ(mine->physicalCollider->category(), engine::ColliderCategory::Fighter);
}

// A local body at the origin whose sticks are written directly, with no interface or input events
// involved. Time passes for it only when a test calls FixedUpdate.
struct PlayerScriptLocal : ::testing::Test {
    Arena arena;
    PlayerScript* body = nullptr;
    void SetUp() override {
        body = &arena.Spawn(true, arena.Entry(false, 0), {0, 0});
        // A cooldown of 0 drops below zero in the first step with an aim, so that step fires at
        // once.
        body->fireRateCooldown = 0;
    }
    // The movement stick counts as held whenever it is deflected. The aim stick's hold is passed
    // separately, so a test can touch it without deflecting it, or let it go with its last
    // direction still stored.
    void Sticks(Vec2 move, bool aimOn, Vec2 aim) {
        arena.gm->hud.movementStick->inputVector = engine::Vec3(move, 0);
        arena.gm->hud.movementStick->inputOn = move.SqrLength() > 0;
        arena.gm->hud.aimStick->inputVector = engine::Vec3(aim, 0);
        arena.gm->hud.aimStick->inputOn = aimOn;
    }
    // The tests step only the body and not the pellets, so pellets stay in the active pool and the
    // count reads as shots fired.
    size_t Pellets() const { return arena.gm->activeAmmoPool->childCount(); }
};

TEST_F(PlayerScriptLocal, TouchedStickWithoutDeflectionNeitherFiresNorRunsTheCooldown) {
    body->fireRateCooldown = 0.1f;
    Sticks({}, true, {});
    body->FixedUpdate(0.02f);
    EXPECT_EQ(Pellets(), 0u);
    EXPECT_FLOAT_EQ(body->fireRateCooldown, 0.1f);
    // The aim line shows as soon as the stick is touched, even though no shot follows; state 0 is
    // the hidden one.
    EXPECT_EQ(body->aimLine->GetInteger("State"), 1);
}

TEST_F(PlayerScriptLocal, ReleasedStickHidesTheAimLineAndNeverFires) {
    Sticks({}, true, {0, 1});
    body->FixedUpdate(0.02f);
    ASSERT_EQ(Pellets(), 1u);
    for (int i = 0; i < 100; ++i) {
        // The last aim direction stays in the stick after release, so firing must depend on the
        // hold and not on the vector. 100 steps are 2 s, longer than the base interval of 1 s, so
        // a shot would have had time to leave.
        Sticks({1, 0}, false, {0, 1});
        body->FixedUpdate(0.02f);
    }
    EXPECT_EQ(body->aimLine->GetInteger("State"), 0);
    EXPECT_EQ(Pellets(), 1u);
}

TEST_F(PlayerScriptLocal, FiresAtTheIntervalFromOneUnitAhead) {
    body->fireRate = 0.1f;
    Sticks({}, true, {0, 3});  // any deflection is a unit aim
    body->FixedUpdate(0.02f);
    ASSERT_EQ(Pellets(), 1u);
    // The cooldown had reached 0 - 0.02 = -0.02. Adding the interval to that would leave 0.08; it
    // is set to 0.1 instead.
    EXPECT_FLOAT_EQ(body->fireRateCooldown, 0.1f);  // the full interval, the overshoot dropped
    auto* ammo = arena.gm->activeAmmoPool->child(0)->GetBehaviour<AmmoScript>();
    // The pellet starts one unit along the normalised aim, at (0, 1). The raw deflection of 3
    // would have put it at y = 3.
    EXPECT_NEAR(ammo->object().worldPosition().x, 0, 1e-5f);
    EXPECT_NEAR(ammo->object().worldPosition().y, 1, 1e-5f);
    EXPECT_FALSE(ammo->dangerous);
    EXPECT_EQ(ammo->sender, body);
    EXPECT_FLOAT_EQ(ammo->ammoSpeed, body->bbVelocty);
    EXPECT_FLOAT_EQ(ammo->ammoRange, body->range);

    // 0.1 s interval at 0.02 s steps: the next shot leaves on the sixth step (cooldown below 0).
    int steps = 0;
    // From 0.1 the steps leave 0.08, 0.06, 0.04, 0.02 and about 0, which is not yet below zero;
    // the sixth goes under and fires. The limit of 20 ends the loop if no shot comes.
    while (Pellets() < 2 && steps < 20) {
        body->FixedUpdate(0.02f);
        ++steps;
    }
    EXPECT_EQ(steps, 6);
}

TEST_F(PlayerScriptLocal, HalfDeflectionMovesAtHalfSpeedAndFacesTheSticks) {
    Sticks({0.5f, 0}, true, {1, 0});
    body->FixedUpdate(0.02f);
    // Movement keeps the stick's deflection as a share of full speed, unlike the aim, which is
    // always brought to length 1.
    EXPECT_NEAR(body->body->velocity().x, 0.5f * body->movementSpeed, 1e-5f);
    EXPECT_NEAR(body->body->velocity().y, 0, 1e-5f);
    // The parts' up axis points along the aim and the movement.
    Vec2 lookUp = engine::Rotate({0, 1}, body->alignWithLook->localRotation());
    EXPECT_NEAR(lookUp.x, 1, 1e-4f);
    EXPECT_NEAR(lookUp.y, 0, 1e-4f);
    // The arrow line turns with the aim and the footsteps turn with the movement, so walking one
    // way while aiming another keeps each with its own direction.
    EXPECT_FLOAT_EQ(body->arrowLineHolder->localRotation(), body->alignWithLook->localRotation());
    Vec2 moveUp = engine::Rotate({0, 1}, body->alignWithMove->localRotation());
    EXPECT_NEAR(moveUp.x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(body->footstepPs->startRotation, body->alignWithMove->localRotation());
}

TEST_F(PlayerScriptLocal, WalkingAnimationRunsOnlyWhileTheBodyMoves) {
    Sticks({}, false, {});
    body->FixedUpdate(0.02f);
    EXPECT_EQ(body->walkAnimSpeed, 0);
    // Place also sets the remembered position, so the next line's 0.1 is the whole distance the
    // step sees. The sticks stay at rest: the animation follows the real change of position, not
    // the input.
    Arena::Place(*body, {0, 0});
    body->object().SetWorldPosition({0.1f, 0});  // moved 0.1 since the last step
    body->FixedUpdate(0.02f);
    EXPECT_FLOAT_EQ(body->walkAnimSpeed, 0.66f);
    // The step stores the new position for the next comparison; otherwise a body that has stopped
    // would go on walking.
    EXPECT_FLOAT_EQ(body->posLastFrame.x, 0.1f);
}

// Footstep puffs lie on the floor where they were left, whether the body walks on, turns or stands.
TEST(PlayerScriptFootsteps, PuffsStayWhereTheyWereLeftWhileTheBodyMoves) {
    Arena arena;
    auto& entry = arena.Entry(true, 0.5f);
    PlayerScript& body = arena.Spawn(false, entry, {0, 0});
    FootstepEmitter& steps = *body.footstepPs;
    arena.Place(body, {1, 1});
    steps.emitting = true;
    // One full interval with emission on leaves a puff. Switching it off again keeps later updates
    // from adding others.
    steps.Update(FootstepEmitter::kInterval);
    steps.emitting = false;
    const FootstepEmitter::Puff* puff = nullptr;
    for (const auto& p : steps.puffs)
        if (p.object->activeSelf()) puff = &p;
    ASSERT_NE(puff, nullptr);
    // A copy taken before the body moves, since the puff's own record may be read or changed by
    // the updates below.
    const Vec2 left = puff->worldPos;
    struct Move {
        const char* what;
        Vec2 to;
        float turn;
    };
    // Each move would shift a puff that hung on the body: walking on from (1, 1) to (2.5, -1)
    // would carry it by (1.5, -2), and the turn would swing it round. The five updates of 0.01 s
    // add up to 0.05 s, and the puff must still be active throughout.
    for (Move m : {Move{"stands", {1, 1}, 0}, Move{"walks on", {2.5f, -1}, 0}, Move{"stands again", {2.5f, -1}, 0},
                   Move{"turns", {2.5f, -1}, 90}, Move{"walks back", {1, 1}, 90}}) {
        body.object().SetWorldPosition(m.to);
        body.object().SetLocalRotation(m.turn);
        steps.Update(0.01f);
        ASSERT_TRUE(puff->object->activeSelf()) << m.what;
        EXPECT_NEAR(puff->object->worldPosition().x, left.x, 1e-5f) << m.what;
        EXPECT_NEAR(puff->object->worldPosition().y, left.y, 1e-5f) << m.what;
    }
}

}  // namespace
