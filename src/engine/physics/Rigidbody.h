#pragma once
// The Box2D body of a SceneObject. Colliders on the object and its children join it.
// Rotation is never simulated: every body keeps angle 0 (fixed rotation).
// After each step the body's position is written to the object; moving the object from game code
// teleports the body before the next step. A moving trigger that must see walls is dynamic (kinematic bodies
// see no walls), or better a swept Collider with no body at all (pellets).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

class b2Body;

namespace engine {

class Collider;

enum class BodyType { Static, Kinematic, Dynamic };

class Rigidbody : public Behaviour {
public:
    explicit Rigidbody(BodyType type = BodyType::Dynamic, PhysicsWorld* world = PhysicsWorld::current());
    ~Rigidbody() override;

    BodyType type() const { return type_; }
    PhysicsWorld* world() const { return world_; }

    // A hidden body forgets its velocity; a velocity set while hidden applies when it is shown.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    Vec2 position() const;
    // Teleports the body and its object.
    void SetPosition(Vec2 p);
    // Continuous collision against other moving bodies (static ones are always continuous).
    bool bullet() const { return bullet_; }
    void SetBullet(bool on);
    float linearDamping() const { return linearDamping_; }
    void SetLinearDamping(float damping);

    bool hasBody() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider;
    friend class PhysicsWorld;
    void CreateBody();
    void AdoptColliders(SceneObject& o);
    void Detach(Collider* c);
    void TeleportIfMoved();
    void WriteBackPosition();
    void WorldGone();
    void FixturesShownOrHidden();
    // The body's mass as Box2D would sum it over all our colliders' fixtures, those kept on bodies
    // of their own (ray-only ones) included, so leaving the broad-phase changes no motion.
    void ResetMass();

    BodyType type_;
    PhysicsWorld* world_;
    b2Body* body_ = nullptr;
    std::vector<Collider*> colliders_;
    Vec2 velocity_;
    Vec2 lastWritten_;  // the object's position as we last left it
    bool bullet_ = false;
    bool massSet_ = false;  // the body's mass was set by ResetMass, not left to Box2D
    float linearDamping_ = 0;
};

}  // namespace engine
