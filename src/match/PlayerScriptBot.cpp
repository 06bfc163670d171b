// The bot branch of the fighter's control step: wandering goals, king hunting, dodging pellets it
// sees coming, target choice with lead, and the line-of-fire check.
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavCrowd.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/Rigidbody.h"
#include "match/AmmoScript.h"
#include "match/MapScript.h"
#include "match/PlayerHitDetection.h"
#include "match/PlayerScript.h"
#include "match/PoolGrid.h"
#include "match/UtilitiesManager.h"

using engine::Random;
using engine::Vec2;

namespace {

constexpr float kDangerInterval = 0.2f;
constexpr float kDangerDistance = 10;
constexpr float kDangerRayLength = 10;
constexpr float kDangerMargin = 0.75f;
constexpr float kEvadeTurn = 80;
constexpr float kGoalRange = 20;
constexpr float kHuntSpread = 5;
constexpr float kKingAimDistance = 10;
constexpr float kNoTarget = 1000;

engine::PhysicsWorld* WorldOf(const PlayerScript& p) {
    if (p.body && p.body->world()) return p.body->world();
    return engine::PhysicsWorld::current();
}

PoolGrid& Pellets() {
    static PoolGrid grid;
    return grid;
}
PoolGrid& Bodies() {
    static PoolGrid grid;
    return grid;
}

// The shown body of the pool other than `self` nearest to `pos`, strictly nearer than kNoTarget;
// of equally near ones the first in pool order.
PlayerScript* NearestOtherBody(const GameManager& gm, const PlayerScript& self, Vec2 pos) {
    if (!gm.playerPool) return nullptr;
    const engine::SceneObject* pool = gm.playerPool;
    Bodies().Sync(*pool);
    engine::SceneObject* nearest = Bodies().Nearest(pos, kNoTarget, [&](engine::SceneObject* o) {
        // The cheap tests first: the behaviour look-up is a cast.
        return o != &self.object() && o->activeSelf() && o->parent() == pool && o->GetBehaviour<PlayerScript>();
    });
    return nearest ? nearest->GetBehaviour<PlayerScript>() : nullptr;
}

}  // namespace

bool PlayerScript::BotStep(float dt) {
    botNextMoveCooldown -= dt;
    leadingCooldown -= dt;
    dangerCheckInterval -= dt;

    bool evading = false;
    Vec2 evadePoint;
    if (dangerCheckInterval < 0) {
        dangerCheckInterval = kDangerInterval;
        evading = BotDangerCheck(evadePoint);
        if (evading && GameManager::instance) GameManager::instance->recorder.Dodge(*this, evadePoint);
    }

    if (botNextMoveCooldown <= 0) BotChooseGoal(evading, evadePoint);

    aimCooldown -= dt;
    if (aimCooldown <= 0) BotAimDecision();

    const Vec2 pos = object().worldPosition();
    if (aimPoint) {
        if (targetEnemy) currentAim = (aimPoint->worldPosition() - pos).Normalized();
        Vec2 ap = aimPoint->worldPosition();
        ap = ap + (botAimTarget - ap) * engine::Clamp01(botRotationSpeed * dt);
        aimPoint->SetWorldPosition(ap);
        aimPoint->SetLocalZ(0);
    }
    return targetEnemy != nullptr;
}

bool PlayerScript::BotDangerCheck(Vec2& evadePoint) {
    GameManager* gm = GameManager::instance;
    engine::PhysicsWorld* world = WorldOf(*this);
    bool reacted = false;
    if (gm && gm->activeAmmoPool && world) {
        const Vec2 pos = object().worldPosition();
        engine::SceneObject& pool = *gm->activeAmmoPool;
        // Only pellets within kDangerDistance count, so only the grid cells around the bot are read.
        static_assert(kDangerDistance < PoolGrid::kCell);
        static std::vector<engine::SceneObject*> near;
        Pellets().Sync(pool, AmmoScript::Fired());
        Pellets().Near(pos, near);
        for (engine::SceneObject* candidate : near) {
            engine::SceneObject& pellet = *candidate;
            if (pellet.parent() != &pool || !pellet.activeSelf()) continue;
            const Vec2 pp = pellet.worldPosition();
            const float distance = engine::Distance(pp, pos);
            if (!(distance < kDangerDistance)) continue;
            AmmoScript* ammo = pellet.GetBehaviour<AmmoScript>();  // a cast: asked only of pellets in reach
            if (!ammo) continue;

            // Of all the ray meets only this bot's own sensor counts, so that one collider is asked.
            const std::optional<engine::RayHit> seen =
                dangerSensor ? dangerSensor->RayCast(pp, pp + ammo->direction * kDangerRayLength) : std::nullopt;
            if (!seen) continue;
            if (!(distance < ammo->GetAmmoDistanceLeft() + kDangerMargin)) continue;

            float r = Random::Value();
            if (!(r < botDifficultyModifier)) continue;

            if (sidePointPivot)
                sidePointPivot->SetLocalRotation(std::atan2(pp.y - pos.y, pp.x - pos.x) * 180.0f / engine::kPi + 90.0f);
            const float dR = rightSidePoint ? engine::Distance(rightSidePoint->worldPosition(), seen->point) : 0;
            const float dL = leftSidePoint ? engine::Distance(leftSidePoint->worldPosition(), seen->point) : 0;
            const float k = Random::Range(1.5f, 2.5f);
            if (currentEvadeDirection == "None" || currentEvadeDirection.empty())
                currentEvadeDirection = dR > dL ? "Left" : "Right";
            const Vec2 v = UtilitiesManager::RotateEntry(ammo->direction,
                                                         currentEvadeDirection == "Left" ? -kEvadeTurn : kEvadeTurn);
            evadePoint = seen->point + v * k;
            botNextMoveCooldown = 0;
            reacted = true;
        }
    }
    if (!reacted) currentEvadeDirection = "None";
    return reacted;
}

void PlayerScript::BotChooseGoal(bool evading, Vec2 evadePoint) {
    botNextMoveCooldown = Random::Range(2.0f, 4.0f);
    // Goals are drawn over the arena's floor: +-20 around the centre of the authored 40-unit maps,
    // and the whole of a big generated arena rather than its middle.
    const MapScript* map = GameManager::instance ? GameManager::instance->currentMap : nullptr;
    const Vec2 centre = map ? map->data.floorCenter : Vec2{};
    const Vec2 half = map ? map->data.floorSize * 0.5f : Vec2{kGoalRange, kGoalRange};
    const float gx = Random::Range(-half.x, half.x);
    const float gy = Random::Range(-half.y, half.y);
    Vec2 goal = centre + Vec2{gx, gy};

    PlayerScript* king = King();
    bool hunting = kingHuntingModeOn;
    if (!hunting && king) hunting = Random::Value() < 0.1f * static_cast<float>(king->thisPlayersStreak);
    if (hunting && king) {
        const float ox = Random::Range(-kHuntSpread, kHuntSpread);
        const float oy = Random::Range(-kHuntSpread, kHuntSpread);
        goal = king->object().worldPosition() + Vec2{ox, oy};
    }
    if (evading) goal = evadePoint;

    botGoalPos = goal;
    if (GameManager* gm = GameManager::instance) gm->recorder.Goal(*this, goal, hunting);
    // The crowd resolves goals outside the walkable area to the nearest walkable point.
    if (pathCrowd && path >= 0) pathCrowd->SetDestination(path, goal);
}

void PlayerScript::BotAimDecision() {
    GameManager* gm = GameManager::instance;
    aimCooldown = aimInterval * Random::Range(0.9f, 1.1f);

    const Vec2 pos = object().worldPosition();
    targetEnemy = gm ? NearestOtherBody(*gm, *this, pos) : nullptr;

    PlayerScript* king = King();
    if (kingHuntingModeOn && king && engine::Distance(king->object().worldPosition(), pos) <= kKingAimDistance)
        targetEnemy = king;

    if (leadingCooldown <= 0) {
        leadingCooldown = Random::Range(0.25f, 1.0f);
        leadAmount = Random::Range(-0.25f, 0.25f);
        float r = Random::Value();
        if (r < botDifficultyModifier) leadAmount = Random::Range(1.5f, 2.5f);
    }

    if (!targetEnemy) return;
    botAimTarget = targetEnemy->object().worldPosition() + targetEnemy->movementDirection * leadAmount;

    engine::PhysicsWorld* world = WorldOf(*this);
    const Vec2 dir = (botAimTarget - pos).Normalized();
    if (!world || dir.SqrLength() == 0) return;
    // The first of another fighter's hit box or a wall along the line of fire decides; the cast
    // passes over every other kind (bodies, sensors) without asking.
    constexpr uint16_t kLineOfFire =
        engine::CategoryBits(engine::ColliderCategory::Wall) | engine::CategoryBits(engine::ColliderCategory::HitBox);
    const std::optional<engine::RayHit> first =
        world->RayCastFirst(pos, pos + dir * obstacleRayCheckerLength, kLineOfFire, [this](const engine::Collider& c) {
            if (c.tag() == "Obstacle") return true;
            if (c.tag() != "Player") return false;
            auto* box = c.object().GetBehaviour<PlayerHitDetection>();
            return box && box->parentPlayer != this;
        });
    // A wall in the way: aim one step ahead along our own way instead.
    if (first && first->collider->tag() == "Obstacle") botAimTarget = pos + movementDirection;
}
