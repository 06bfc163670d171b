/*
 * Turns the arena's state into two stick inputs once per physics step. Every nearby fighter and
 * active pellet adds a repulsion, which is blended with a slowly changing random direction and a
 * pull to the centre; the nearest fighter found in the same pass becomes the aim target. Without a
 * running match or a living local body, both sticks are released.
 */
#include "match/Autopilot.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"
#include "match/VirtualJoystick.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
// Grows with distance: 10 units out it weighs 0.4, slightly more than the wander's constant 0.35.
constexpr float kCentrePull = 0.04f;  // per unit away from the arena's centre
constexpr float kWanderWeight = 0.35f;
}  // namespace

PlayerScript* Autopilot::LocalBody(const GameManager& gm) {
    for (PlayerScript* b : gm.Bodies())
        if (b->myPlayer && b->alive && b->object().activeSelf()) return b;
    return nullptr;
}

// Releases both sticks, so no input stays held; FixedUpdate also calls this when there is nobody
// to play.
void Autopilot::OnDisable() {
    if (movementStick) movementStick->SetExternalInput({}, false);
    if (aimStick) aimStick->SetExternalInput({}, false);
    aiming_ = false;
}

void Autopilot::FixedUpdate(float dt) {
    GameManager* gm = game ? game : GameManager::instance;
    PlayerScript* self = gm && GameManager::gameOn ? LocalBody(*gm) : nullptr;
    if (!self) {
        OnDisable();
        lastMove_ = lastAim_ = {};
        return;
    }
    const Vec2 pos = self->object().worldPosition();

    // Away from whatever crowds us: fighters and pellets, the nearer the stronger.
    Vec2 push;
    PlayerScript* nearest = nullptr;
    // Starting at the aim range means a fighter at 12 units or more is never picked.
    float nearestDist = kAimRange;
    for (PlayerScript* b : gm->Bodies()) {
        if (b == self || !b->object().activeSelf()) continue;
        Vec2 d = pos - b->object().worldPosition();
        float dist = d.Length();
        if (dist < nearestDist) {
            nearestDist = dist;
            nearest = b;
        }
        // Dividing by the squared distance leaves a push of length 1/dist: 0.5 at 2 units, 0.2 at
        // 5. The lower bound avoids dividing by almost zero when two bodies coincide.
        if (dist < kCrowdRadius && dist > 1e-3f) push += d / (dist * dist);
    }
    if (gm->activeAmmoPool)
        for (size_t i = 0; i < gm->activeAmmoPool->childCount(); ++i) {
            const SceneObject* a = gm->activeAmmoPool->child(i);
            if (!a->activeSelf()) continue;
            Vec2 d = pos - a->worldPosition();
            float dist = d.Length();
            if (dist < kCrowdRadius && dist > 1e-3f) push += d / (dist * dist);
        }

    wanderCooldown_ -= dt;
    // The cooldown starts at 0, so the first step already picks a direction.
    if (wanderCooldown_ <= 0) {
        wanderCooldown_ = kWanderInterval;
        wander_ = engine::Rotate(Vec2{1, 0}, engine::Random::Range(0.0f, 360.0f));
    }
    Vec2 centre = gm->currentMap ? gm->currentMap->data.floorCenter : Vec2{};
    Vec2 move = push + wander_ * kWanderWeight + (centre - pos) * kCentrePull;
    // Only the direction of the sum survives, so the weights decide where to go, not how fast. A
    // zero sum releases the stick.
    lastMove_ = move.Normalized();
    if (movementStick) movementStick->SetExternalInput(lastMove_, lastMove_.SqrLength() > 0);

    aiming_ = nearest != nullptr;
    lastAim_ = aiming_ ? (nearest->object().worldPosition() - pos).Normalized() : Vec2{};
    if (aimStick) aimStick->SetExternalInput(lastAim_, aiming_);
}
