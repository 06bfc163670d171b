/*
 * Runs one fighter body from spawn to death, for the local player and for bots alike. ResetPlayer
 * ties the pooled body to a roster entry and clears what its last use left behind. From then on
 * each FixedUpdate picks a movement and an aim direction, from the sticks or from the path agent
 * and BotStep, then fires, sets the velocity and turns the parts. The kill streak selects the
 * weapon, and the weapon together with the character sets the combat values, so a change of streak
 * has to go through UpdateStatsAndVisuals. OnHit ends the life by hiding the body, and the path
 * agent is held only between preparation and disabling.
 */
#include "match/PlayerScript.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/nav/NavCrowd.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "match/AmmoScript.h"
#include "match/AudioManager.h"
#include "match/EffectsManager.h"
#include "match/FighterTemplate.h"
#include "match/MapScript.h"
#include "match/VirtualJoystick.h"
#include "progression/CollectionManager.h"
#include "progression/StatTotal.h"

using engine::Vec2;
using engine::Vec3;
using statType = DefinitionsManager::statType;

namespace {

constexpr int32_t kClubTier = 6;

// Degrees turned counter-clockwise from straight up: (0, 1) gives 0, (-1, 0) gives 90, (0, -1)
// gives 180 and (1, 0) gives -90.
float AngleOf(Vec2 v) { return std::atan2(-v.y, -v.x) * 180.0f / engine::kPi + 90.0f; }

// AngleOf(v), computed again only when v changed since the last call (bit for bit).
float AngleOf(Vec2 v, PlayerScript::CachedAngle& cache) {
    // The bits are compared because == takes 0 and -0 as equal, yet (1, 0) gives -90 and (1, -0)
    // gives 270. The known flag forces the first computation even for a zero vector, which would
    // match the default key.
    if (!cache.known || std::bit_cast<uint64_t>(v) != std::bit_cast<uint64_t>(cache.of)) {
        cache = {v, AngleOf(v), true};
    }
    return cache.degrees;
}

}  // namespace

int PlayerScript::WeaponSlotForStreak(int32_t streak) {
    // The highest threshold is tested first, so a streak of 6 fails 8, passes 5 and gets slot 2.
    // MatchUi::kSlotStreaks holds the same thresholds and has to change along with these.
    if (streak >= 8) return 3;
    if (streak >= 5) return 2;
    if (streak >= 2) return 1;
    return 0;
}

int32_t PlayerScript::BotStatTotal(statType type, const Item* character, const Item* weapon,
                                   const GameManager::Player& entry) {
    // Bots' characters have no levels; their weapons the entry's level for the slot, club weapons none.
    return StatTotal::Sum(type, {character}) + StatTotal::Sum(type, {weapon}, [&entry](const Item& w) {
               return w.tier == kClubTier ? 0 : entry.WeaponLevel(w.itemType);
           });
}

CombatStats PlayerScript::StatsFor(bool my, const GameManager::Player* entry, const Item* character,
                                   const Item* weapon) {
    CollectionManager* cm = CollectionManager::instance;
    // The local player's total covers character and weapon in one query and is 0 without a
    // collection manager, which leaves the base values. A bot without an entry is summed against a
    // default Player.
    auto total = [&](statType type) -> float {
        if (my)
            return cm ? static_cast<float>(
                            cm->GetTotalStatAmountForStatTypeWithEntryItems(type, {character, weapon}, true))
                      : 0.0f;
        return static_cast<float>(BotStatTotal(type, character, weapon, entry ? *entry : GameManager::Player{}));
    };
    const float ms = total(statType::MovementSpeed);
    const float fr = total(statType::FireRate);
    const float v = total(statType::Velocity);
    const float r = total(statType::Range);

    CombatStats s;
    s.movementSpeed = 1.5f + 0.05f * ms;
    // This is the wait in seconds between shots, so a higher total lowers it: 10 gives 0.5. The
    // floor is reached at 19; without it, a total above 20 would make the wait negative and
    // FireCheck would fire on every step.
    s.fireRate = std::max(0.05f, 1.0f - 0.05f * fr);
    s.range = 4.5f + 0.2f * r;
    s.bbVelocty = 3.0f + 0.2f * v;

    if (my) {
        // Turns a percentage total into a factor, 20 becoming 1.2. It is applied after the flat
        // bonuses and after the fire-rate floor.
        auto percent = [&](statType type) {
            return 1.0f + static_cast<float>(cm ? cm->GetTotalStatAmountForStatType(type) : 0) * 0.01f;
        };
        s.movementSpeed *= percent(statType::MovementSpeedPercentage);
        s.fireRate *= percent(statType::FireRatePercentage);
        s.range *= percent(statType::RangePercentage);
        s.bbVelocty *= percent(statType::VelocityPercentage);
    }
    return s;
}

// Null when there is no manager or no king; kingPlayerScript itself may also be null, so callers
// test the result.
PlayerScript* PlayerScript::King() const {
    GameManager* gm = GameManager::instance;
    return gm && gm->king ? gm->kingPlayerScript : nullptr;
}

void PlayerScript::ResetPlayer(bool my, GameManager::Player& player) {
    GameManager* gm = GameManager::instance;
    const float d = player.botDifficulty;
    if (!my && gm) gm->SetBotAlive(player.id, true);

    myPlayer = my;
    botPlayer = !my;
    alive = true;
    thisPlayerIsKing = false;
    botDifficultyModifier = d;
    UpdateKingGraphics();

    // Only the pointer is kept, so the roster entry has to outlive this use of the body.
    attachedPlayer = &player;
    attachedCharacter = player.character;
    attachedWeapon0 = player.weapon0;
    attachedWeapon1 = player.weapon1;
    attachedWeapon2 = player.weapon2;
    attachedWeapon3 = player.weapon3;

    object().SetActive(true);

    // Difficulty 0.5 gives a turn rate of 3.5, a line-of-fire check 4 units long and 0.025 s
    // between aim decisions.
    botRotationSpeed = 3 * d + 2;
    // Has to be zero before UpdateStatsAndVisuals below, which would otherwise pick the weapon of
    // the previous life's streak.
    thisPlayersStreak = 0;
    obstacleRayCheckerLength = 3 * d + 2.5f;
    aimInterval = 0.04f - 0.03f * d;

    if (attachedCharacter) UpdateSkin(*attachedCharacter);
    UpdateStatsAndVisuals();

    Vec2 spawn = gm ? gm->GetSpawnPos() : object().worldPosition();
    if (body && body->hasBody())
        body->SetPosition(spawn);
    else
        object().SetWorldPosition(spawn);
    object().SetLocalZ(0);

    if (directionArrow) directionArrow->SetActive(my);
    if (arrowLineHolder) arrowLineHolder->SetActive(my);

    // At zero, the first BotStep chooses a goal at once.
    botNextMoveCooldown = 0;
    // Comes after the stats and the spawn position, because the agent is created with both the
    // speed and the place the body has now.
    if (my)
        RemoveAgent();
    else
        PrepareAgent();
    // A bot's body stops at walls like the player's, so it never stands inside one where its path
    // cuts a corner; it still passes through the other fighters, as the crowd steers it round them.
    if (physicalCollider) {
        physicalCollider->SetCategory(my ? engine::ColliderCategory::Fighter : engine::ColliderCategory::WallsOnly);
        physicalCollider->SetEnabled(true);
    }
    if (aimLine) aimLine->SetInteger(engine::Animator::kState, 0);

    attachedId = player.id;
    attachedName = player.name;

    kingHuntingModeOn = false;
    if (PlayerScript* k = King()) {
        float r = engine::Random::Value();
        // Each kill of the king adds 3 percent: a streak of 10 gives about 0.3, and from 34 on
        // every new fighter hunts. The draw holds until the next reset.
        if (r <= static_cast<float>(k->thisPlayersStreak) * 0.03f) kingHuntingModeOn = true;
    }
    if (gm) gm->recorder.Spawn(*this);
}

void PlayerScript::UpdateStatsAndVisuals() {
    const Item* slots[4] = {attachedWeapon0, attachedWeapon1, attachedWeapon2, attachedWeapon3};
    selectedWeapon = slots[WeaponSlotForStreak(thisPlayersStreak)];

    if (rig.gunSr) rig.SetWeapon(selectedWeapon);
    if (gunHoldAnims) {
        // Stopped first, so a weapon without a matching clip doesn't keep playing the previous
        // weapon's hold.
        gunHoldAnims->Stop();
        if (selectedWeapon && gunHoldAnims->FindClip(selectedWeapon->gunHoldAnim))
            gunHoldAnims->Play(selectedWeapon->gunHoldAnim);
    }

    const CombatStats stats = StatsFor(myPlayer, attachedPlayer, attachedCharacter, selectedWeapon);
    movementSpeed = stats.movementSpeed;
    fireRate = stats.fireRate;
    range = stats.range;
    bbVelocty = stats.bbVelocty;

    // The crowd keeps its own speed limit, which has to follow when a kill changes the weapon of a
    // living bot.
    if (pathCrowd && path >= 0) pathCrowd->SetMaxSpeed(path, movementSpeed);
}

void PlayerScript::ThisPlayerGotKill() {
    thisPlayersStreak += 1;
    UpdateStatsAndVisuals();
}

void PlayerScript::UpdateKingGraphics() {
    if (kingEffect) kingEffect->SetActive(thisPlayerIsKing);
}

// Stores the flag only; the effect changes when UpdateKingGraphics runs.
void PlayerScript::HandleKing(bool isKing) { thisPlayerIsKing = isKing; }

void PlayerScript::UpdateSkin(const Item& character) {
    if (rig.root) rig.UpdateSkin(character);
}

void PlayerScript::UpdateSkinColorToNormal() {
    if (rig.root) rig.UpdateSkinColorToNormal();
}

void PlayerScript::OnHit(AmmoScript& ammo) {
    // Own and other friendly pellets pass through the local player; bots are hit by every pellet.
    if (myPlayer && !ammo.dangerous) return;
    alive = false;
    GameManager* gm = GameManager::instance;
    if (gm) {
        gm->recorder.Death(*this, ammo);
        if (myPlayer)
            gm->OnDeath(ammo.sender);
        else
            gm->SetBotAlive(attachedPlayer ? attachedPlayer->id : attachedId, false);
        gm->SubmitKill(ammo.sender, this);
    }
    if (EffectsManager::instance) EffectsManager::instance->SpawnEffect("Death", object().worldPosition());
    // Hiding comes last, after the recorder, the manager and the effect have used the body and its
    // position.
    object().SetActive(false);
}

void PlayerScript::FireCheck(float dt) {
    // Without an aim the cooldown stands still, as it does on steps where FireCheck isn't called;
    // it runs down only while aiming.
    if (currentAim.SqrLength() < 1e-10f) return;
    fireRateCooldown -= dt;
    if (fireRateCooldown >= 0) return;
    fireRateCooldown = fireRate;
    const Vec2 pos = object().worldPosition();
    if (AudioManager::instance)
        AudioManager::instance->ShootingSound(
            selectedWeapon ? std::string_view(selectedWeapon->gunSound) : std::string_view(), pos, myPlayer);
    if (GameManager::instance) GameManager::instance->HandleAmmo(myPlayer, this, currentAim, pos, bbVelocty, range);
}

void PlayerScript::FixedUpdate(float dt) {
    GameManager* gm = GameManager::instance;
    Vec2 pos = object().worldPosition();

    // The physics body is the authority on where the agent stands.
    if (pathCrowd && path >= 0) {
        // The position goes in before the direction is read, so the direction is asked for from
        // where physics left the body, not from where the crowd last had it.
        pathCrowd->SetAgentPosition(path, pos);
        movementDirection = pathCrowd->DesiredDirection(path);
    } else {
        movementDirection = {};
    }

    bool fire = false;
    if (myPlayer) {
        VirtualJoystick* move = gm ? gm->hud.movementStick : nullptr;
        VirtualJoystick* aim = gm ? gm->hud.aimStick : nullptr;
        // The movement stick isn't normalized, so a half tilt walks at half speed, while the aim
        // is reduced to a pure direction.
        movementDirection = move ? move->inputVector.xy() : Vec2{};
        currentAim = aim ? aim->inputVector.xy().Normalized() : Vec2{};
        if (aim && aim->inputOn) {
            if (aimLine) aimLine->SetInteger(engine::Animator::kState, 1);
            fire = true;
        } else if (aimLine) {
            aimLine->SetInteger(engine::Animator::kState, 0);
        }
    } else {
        fire = BotStep(dt);
    }
    if (fire) FireCheck(dt);

    // Set on zero movement too, otherwise the body would keep its last velocity.
    if (body) body->SetVelocity(movementDirection * movementSpeed);

    // With no aim, the parts keep their last angle instead of snapping to that of a zero vector;
    // movement below does the same.
    if (currentAim.SqrLength() >= 1e-10f) {
        float a = AngleOf(currentAim, aimAngle_);
        if (alignWithLook) alignWithLook->SetLocalRotation(a);
        if (aimLine) aimLine->object().SetLocalRotation(a);
        if (arrowLineHolder) arrowLineHolder->SetLocalRotation(a);
    }
    if (movementDirection.SqrLength() >= 1e-10f) {
        float b = AngleOf(movementDirection, moveAngle_);
        if (alignWithMove) alignWithMove->SetLocalRotation(b);
        if (directionArrow) directionArrow->SetLocalRotation(b);
        if (footstepPs) footstepPs->startRotation = b;
    }

    pos = object().worldPosition();
    // Measures the distance really covered since the last step, so a fighter pushing against a
    // wall stands still instead of walking on the spot. The threshold is 0.01 units per second,
    // and a dt of zero counts as standing.
    float m = Distance(posLastFrame.xy(), pos);
    walkAnimSpeed = dt > 0 && m / dt > 0.01f ? kWalkAnimSpeed : 0.0f;
    posLastFrame = Vec3(pos, 0);
}

void PlayerScript::Update(float dt) {
    // The legs and the wabble run at the walking speed the control step chose; standing, they hold
    // the pose they were left in (a step of no time samples it again).
    if (walkAnimSpeed != 0) {
        if (legsAnim) legsAnim->Update(dt * walkAnimSpeed);
        if (walkWabbleAnim) walkWabbleAnim->Update(dt * walkAnimSpeed);
    }
    if (footstepPs) footstepPs->emitting = walkAnimSpeed > 0;
}

void PlayerScript::OnDisable() { RemoveAgent(); }

void PlayerScript::PrepareAgent() {
    // Gives back any agent still held, so that a repeated reset doesn't leave one behind in the
    // crowd.
    RemoveAgent();
    GameManager* gm = GameManager::instance;
    MapScript* map = gm ? gm->currentMap : nullptr;
    // Without a built mesh the bot has no agent, and FixedUpdate leaves its movement at zero.
    if (!map || !map->navMesh.built()) return;
    pathCrowd = &map->crowd;
    path = pathCrowd->AddAgent(object().worldPosition(), kAgentRadius, movementSpeed);
    if (path < 0) {
        std::fprintf(stderr, "PlayerScript: no path agent for bot %s\n",
                     attachedPlayer ? attachedPlayer->id.c_str() : "?");
        // Cleared so that a failed request looks the same as having no agent.
        pathCrowd = nullptr;
    }
}

void PlayerScript::RemoveAgent() {
    // The crowd lives on a map of the match; once the manager is gone the match is being torn
    // down and the maps may already be freed.
    if (pathCrowd && path >= 0 && GameManager::instance) pathCrowd->RemoveAgent(path);
    // Both fields are reset even when the crowd wasn't told, so a second call does nothing.
    pathCrowd = nullptr;
    path = -1;
}
