#pragma once
// One pellet: flies straight at a fixed speed for a fixed distance, shrinking and fading as it
// goes, and is put back in the inactive pool when its range is spent or it touches a wall. It is
// no physics body: each step moves it, and its swept trigger finds what it touched on the way
// (walls, hit boxes) once the fighters have moved, however fast it flies.
#include <cstddef>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace engine {
class SpriteRenderer;
class SpriteLibrary;
class Collider;
}  // namespace engine

class PlayerScript;

class AmmoScript final : public engine::Behaviour {
public:
    static constexpr engine::Color kMyColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    static constexpr engine::Color kEnemyColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr float kRadius = 0.12f;
    static constexpr size_t kGrowthAtLeast = 16;

    bool dangerous = false;
    engine::Vec2 direction;
    float ammoSpeed = 0;
    float ammoRange = 0;
    float distanceTravelled = 0;
    float originalDistance = 0;
    PlayerScript* sender = nullptr;
    // Who fired it, for the match recorder: the match's number, the roster index and weapon slot.
    uint32_t shotMatch = 0;
    int shooterIndex = -1;
    int shooterSlot = 0;
    engine::SpriteRenderer* bbSr = nullptr;
    engine::SpriteRenderer* shadowSr = nullptr;
    engine::SceneObject* distanceScaler = nullptr;

    // The pool a spent pellet returns to (the manager's inactiveAmmoPool).
    engine::SceneObject* inactivePool = nullptr;

    void OnSpawn(bool my, PlayerScript* senderPlayerScript, engine::Vec2 dir, engine::Vec2 spawn, float speed,
                 float range);
    float GetAmmoDistanceLeft() const { return originalDistance - distanceTravelled; }
    // Hides the pellet and moves it back under the inactive pool.
    void Despawn();

    // Flies one step, shrinks and fades; a step that spends the range ends the flight where the
    // step before left it, the last stretch its trigger has swept.
    void FixedUpdate(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The body of GameManager::HandleAmmo: the last hidden pellet of `inactiveAmmoPool` (when there
    // is none, the pool first grows by half the pellets there are, at least kGrowthAtLeast, from
    // `ammoTemplate`), moved under `activeAmmoPool` and armed one aim length ahead.
    // Pellets put in flight so far, in any pool: the pellet grid tells a re-fired one by it.
    static uint64_t Fired() { return fired_; }
    static AmmoScript* HandleAmmo(engine::SceneObject& inactiveAmmoPool, engine::SceneObject& activeAmmoPool,
                                  const engine::Template& ammoTemplate, bool my, PlayerScript* sender, engine::Vec2 dir,
                                  engine::Vec2 spawnPos, float speed, float range);

    // Adds `count` hidden pellets from `ammoTemplate` to the end of `inactiveAmmoPool`.
    static void MakePellets(engine::SceneObject& inactiveAmmoPool, const engine::Template& ammoTemplate, size_t count);

    // The pellet template: a hidden pellet (swept sensor of category Pellet tagged "Ammo", sprite
    // and shadow) built under `parent`. `sprites` may be null (plain shapes are used then).
    static engine::Template MakeTemplate(const engine::SpriteLibrary* sprites);

private:
    static inline uint64_t fired_ = 0;
};
