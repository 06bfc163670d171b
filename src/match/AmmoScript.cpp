/*
 * Flies pellets that are reused instead of created for each shot. HandleAmmo takes an inactive
 * pellet from the pool, or grows the pool, moves it under the active pool and starts it with
 * OnSpawn. FixedUpdate then moves, shrinks and fades it until its range is used up or it touches
 * something other than a player, and Despawn puts it back in the pool.
 */
#include "match/AmmoScript.h"

#include <algorithm>
#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "match/EffectsManager.h"
#include "match/FighterTemplate.h"
#include "match/GameManager.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
constexpr int kShadowOrder = 18, kPelletOrder = 20;
constexpr float kShadowAlpha = 0.2f;
constexpr float kRangeSlack = 1e-4f;
}  // namespace

// A pellet comes back with the state of its last flight, so whatever a flight changes must be
// reset here: distance, scale, colours and the shadow's alpha. It is switched on only after it has
// been placed.
void AmmoScript::OnSpawn(bool my, PlayerScript* senderPlayerScript, Vec2 dir, Vec2 spawn, float speed, float range) {
    dangerous = !my;
    sender = senderPlayerScript;
    shooterIndex = -1;  // until the recorder stamps this shot
    object().SetWorldPosition(spawn);
    object().SetLocalZ(0);
    direction = dir;
    ammoSpeed = speed;
    ammoRange = originalDistance = range;
    distanceTravelled = 0;
    if (distanceScaler) distanceScaler->SetLocalScale({1, 1});
    object().SetActive(true);
    if (bbSr) bbSr->color = my ? kMyColor : kEnemyColor;
    if (shadowSr) shadowSr->color.a = kShadowAlpha;
}

// A pellet not fired through HandleAmmo may have no pool of its own and uses the GameManager's.
// With neither, it stays under its parent, switched off.
void AmmoScript::Despawn() {
    SceneObject* pool = inactivePool;
    if (!pool && GameManager::instance) pool = GameManager::instance->inactiveAmmoPool;
    if (pool) object().SetParent(*pool);
    object().SetActive(false);
}

void AmmoScript::FixedUpdate(float dt) {
    const float step = ammoSpeed * dt;
    distanceTravelled += step;

    // A range of zero counts as fully flown, which avoids the division.
    const float ratio = ammoRange > 0 ? distanceTravelled / ammoRange : 1.0f;
    // Halfway through its range a pellet is drawn at 0.875 of its size, and at the end at 0.75.
    const float s = 1 - 0.25f * ratio;
    if (distanceScaler) distanceScaler->SetLocalScale({s, s});

    // Fades out over the last unit of flight.
    const float a = std::max(0.0f, std::min(1.0f, ammoRange - distanceTravelled));
    if (bbSr) bbSr->color.a = a;
    // With 0.4 of a unit left, the pellet has alpha 0.4 and the shadow 0.08.
    if (shadowSr) shadowSr->color.a = kShadowAlpha * a;

    // The per-step sum lands a hair either side of the range; a hair short is spent too.
    if (distanceTravelled >= ammoRange - kRangeSlack) {
        // The final step is counted but not flown, so the pellet ends where the step before left
        // it.
        Despawn();
        return;
    }
    // The length of direction multiplies the speed here but not distanceTravelled, so the range
    // holds for a direction of length 1.
    object().SetWorldPosition(object().worldPosition() + direction * step);
}

void AmmoScript::OnTriggerEnter(engine::Collider& other) {
    // Fighters' hit boxes decide hits themselves.
    if (other.tag() == "Player") return;
    // The position is read before Despawn changes the parent.
    if (EffectsManager::instance) EffectsManager::instance->SpawnEffect("BbHit", object().worldPosition());
    Despawn();
}

AmmoScript* AmmoScript::HandleAmmo(SceneObject& inactiveAmmoPool, SceneObject& activeAmmoPool,
                                   const engine::Template& ammoTemplate, bool my, PlayerScript* sender, Vec2 dir,
                                   Vec2 spawnPos, float speed, float range) {
    // The pellet spent last comes back first (spent ones join the end of the pool).
    SceneObject* pellet = nullptr;
    // The index is unsigned, so the loop counts from childCount down to 1 and looks at i - 1,
    // which never wraps below zero.
    for (size_t i = inactiveAmmoPool.childCount(); i > 0 && !pellet; --i)
        if (!inactiveAmmoPool.child(i - 1)->activeSelf() && !inactiveAmmoPool.child(i - 1)->destroyed())
            pellet = inactiveAmmoPool.child(i - 1);
    if (!pellet) {
        if (!ammoTemplate) {
            std::fprintf(stderr, "AmmoScript: no pellet template to fire with\n");
            return nullptr;
        }
        // A new peak: grow by half the pellets there are, so that a match soon stops growing.
        const size_t there = inactiveAmmoPool.childCount() + activeAmmoPool.childCount();
        // With 40 pellets in both pools and none free, 20 more are made; small pools grow by
        // kGrowthAtLeast.
        MakePellets(inactiveAmmoPool, ammoTemplate, std::max(kGrowthAtLeast, there / 2));
        if (inactiveAmmoPool.childCount() == 0) return nullptr;
        pellet = inactiveAmmoPool.child(inactiveAmmoPool.childCount() - 1);
    }
    AmmoScript* ammo = pellet->GetBehaviour<AmmoScript>();
    if (!ammo) {
        std::fprintf(stderr, "AmmoScript: the pellet template made \"%s\" without an AmmoScript\n",
                     pellet->name.c_str());
        return nullptr;
    }
    // Nothing is moved or counted before this point, so the failed cases above return null without
    // a shot recorded.
    pellet->SetActive(false);  // shown by OnSpawn, once placed
    pellet->SetParent(activeAmmoPool);
    ++fired_;
    ammo->inactivePool = &inactiveAmmoPool;
    // The flight starts ahead of spawnPos by the length of dir.
    ammo->OnSpawn(my, sender, dir, spawnPos + dir, speed, range);
    return ammo;
}

void AmmoScript::MakePellets(SceneObject& inactiveAmmoPool, const engine::Template& ammoTemplate, size_t count) {
    if (!ammoTemplate) return;
    for (size_t i = 0; i < count; ++i) ammoTemplate(inactiveAmmoPool).SetActive(false);
}

// The template holds the sprites pointer, not a copy of the library, so a library given here must
// outlive it.
engine::Template AmmoScript::MakeTemplate(const engine::SpriteLibrary* sprites) {
    return [sprites](SceneObject& parent) -> SceneObject& {
        SceneObject& pellet = parent.CreateChild("Pellet");
        pellet.SetActive(false);
        pellet.tag = "Ammo";
        // Swept, not simulated: no body for Box2D to step, and no thin wall it could fly through.
        pellet
            .AddBehaviour<engine::Collider>(engine::ColliderShape::Circle(kRadius), engine::ColliderCategory::Pellet,
                                            true)
            .SetSwept(true);
        // The collider sits on the pellet itself and the sprites under the scaler, so the
        // shrinking in flight applies to the picture and its shadow together, not to the collider.
        auto& ammo = pellet.AddBehaviour<AmmoScript>();
        SceneObject& scaler = pellet.CreateChild("DistanceScaler");
        SceneObject& shadow = scaler.CreateChild("Shadow");
        shadow.SetLocalPosition({0.06f, -0.08f, 0});
        ammo.shadowSr = &shadow.AddBehaviour<engine::SpriteRenderer>(
            FighterTemplate::BuiltInSprite(sprites, "pelletShadow"), kShadowOrder);
        ammo.shadowSr->color = engine::Color{0, 0, 0, kShadowAlpha};
        ammo.bbSr = &scaler.CreateChild("Bb").AddBehaviour<engine::SpriteRenderer>(
            FighterTemplate::BuiltInSprite(sprites, "pellet"), kPelletOrder);
        ammo.distanceScaler = &scaler;
        return pellet;
    };
}
