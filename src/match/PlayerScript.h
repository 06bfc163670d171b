#pragma once
// The body of one fighter in the arena, the local player's or a bot's. Bodies are pooled: a body is
// prepared for a roster entry with ResetPlayer, fights until a pellet hits it, and is then hidden
// until it is reused for any fighter.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "match/CombatStats.h"
#include "match/FighterRig.h"
#include "match/GameManager.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class Animator;
class Collider;
class NavCrowd;
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

class AmmoScript;
class FootstepEmitter;

class PlayerScript final : public engine::Behaviour {
public:
    using Item = DefinitionsManager::Item;
    using statType = DefinitionsManager::statType;

    // Roster and state.
    GameManager::Player* attachedPlayer = nullptr;
    bool myPlayer = false;
    bool botPlayer = false;
    bool alive = false;
    std::string attachedId;
    std::string attachedName;
    const Item* attachedCharacter = nullptr;
    const Item* attachedWeapon0 = nullptr;
    const Item* attachedWeapon1 = nullptr;
    const Item* attachedWeapon2 = nullptr;
    const Item* attachedWeapon3 = nullptr;
    const Item* selectedWeapon = nullptr;
    int32_t thisPlayersStreak = 0;

    // Combat stats.
    float movementSpeed = 2;
    float fireRate = 0.25f;
    float fireRateCooldown = 0;
    float range = 5;
    float bbVelocty = 3;

    // Bot tuning, set at preparation from the difficulty.
    float botDifficultyModifier = 0;
    float botRotationSpeed = 3;
    float obstacleRayCheckerLength = 4;
    float aimInterval = 0.05f;

    engine::Vec2 movementDirection;
    engine::Vec2 currentAim;
    engine::Vec3 posLastFrame;
    bool kingHuntingModeOn = false;
    bool thisPlayerIsKing = false;

    // Bot decisions.
    float aimCooldown = 0;
    float botNextMoveCooldown = 0;
    engine::Vec2 botGoalPos;
    float dangerCheckInterval = 0.25f;
    std::string currentEvadeDirection;
    PlayerScript* targetEnemy = nullptr;
    float leadingCooldown = 0;
    float leadAmount = 0;
    engine::Vec2 botAimTarget;

    // Scene parts, filled by the fighter template.
    engine::Rigidbody* body = nullptr;
    engine::Collider* physicalCollider = nullptr;
    engine::Collider* dangerSensor = nullptr;  // the "BotDangerDetector" sensor of this body
    engine::SceneObject* alignWithMove = nullptr;
    engine::SceneObject* alignWithLook = nullptr;
    engine::Animator* aimLine = nullptr;
    engine::SceneObject* directionArrow = nullptr;
    engine::SceneObject* arrowLineHolder = nullptr;
    engine::Animator* legsAnim = nullptr;
    engine::Animator* walkWabbleAnim = nullptr;
    FootstepEmitter* footstepPs = nullptr;
    engine::SpriteRenderer* gunTopSr = nullptr;
    engine::Animator* gunHoldAnims = nullptr;
    engine::SceneObject* kingEffect = nullptr;
    engine::SceneObject* sidePointPivot = nullptr;
    engine::SceneObject* leftSidePoint = nullptr;
    engine::SceneObject* rightSidePoint = nullptr;
    engine::SceneObject* aimPoint = nullptr;
    // The dressing of the body: headSr..beardSr, skinSrs, defaults and skinExtrasHolder.
    FighterRig rig;

    // The path-finding agent of a bot: its crowd and agent id (-1 when none).
    engine::NavCrowd* pathCrowd = nullptr;
    int path = -1;
    // Playback speed of the legs and wabble animations (they are advanced by this body).
    float walkAnimSpeed = 0;

    // Tunables of the walking animation.
    static constexpr float kWalkAnimSpeed = 0.66f;
    static constexpr float kAgentRadius = 0.4f;

    void ResetPlayer(bool my, GameManager::Player& player);
    void UpdateStatsAndVisuals();
    void ThisPlayerGotKill();
    void UpdateKingGraphics();
    void HandleKing(bool isKing);
    void UpdateSkin(const Item& character);
    void UpdateSkinColorToNormal();
    void OnHit(AmmoScript& ammo);

    // The weapon of a streak: slot 0 up to 1 kill, slot 1 from 2, slot 2 from 5, slot 3 from 8.
    static int WeaponSlotForStreak(int32_t streak);
    // A bot's stat total over [character, weapon]: each matching entry's statLevel, plus the roster
    // level of the weapon's slot on the weapon's entries (none on club weapons).
    static int32_t BotStatTotal(statType type, const Item* character, const Item* weapon,
                                const GameManager::Player& entry);
    // The combat values of `character` with `weapon`: a bot's from the roster levels of `entry`
    // (none given: no levels), the local player's from the inventory and the percentage totals.
    static CombatStats StatsFor(bool my, const GameManager::Player* entry, const Item* character, const Item* weapon);

    // The control step, run every physics step while shown.
    void FixedUpdate(float dt) override;
    void Update(float dt) override;
    void OnDisable() override;

    // The bot branch of the control step (PlayerScriptBot.cpp); true when the bot has a target and
    // goes on to the fire check.
    bool BotStep(float dt);
    // Danger check over the pellets in flight; true when some pellet made the bot react, with the
    // last evade point in `evadePoint`.
    bool BotDangerCheck(engine::Vec2& evadePoint);
    void BotChooseGoal(bool evading, engine::Vec2 evadePoint);
    void BotAimDecision();

    // Fires when aiming and the cooldown allows (shared by the local player and bots).
    void FireCheck(float dt);

    // The facing angle of a direction, kept while the direction stays as it was.
    struct CachedAngle {
        engine::Vec2 of;
        float degrees = 0;
        bool known = false;
    };

private:
    void PrepareAgent();
    void RemoveAgent();
    PlayerScript* King() const;

    CachedAngle aimAngle_, moveAngle_;
};
