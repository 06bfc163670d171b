#pragma once
// A physics shape on a SceneObject. It joins the body of the nearest Rigidbody on its object or an
// ancestor; without one it is static, placed where its object stands when enabled (walls, pickups).
// Shapes are placed from the object's world transform when enabled; scale is not applied to sizes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ColliderCategory.h"
#include "engine/physics/GridCells.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody;

struct ColliderShape {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    float radius = 0.5f;           // circle
    Vec2 halfExtents{0.5f, 0.5f};  // box
    Vec2 offset;                   // circle centre or box centre, in the object's space
    float angle = 0;               // box, degrees counter-clockwise

    static ColliderShape Circle(float radius, Vec2 offset = {});
    static ColliderShape Box(Vec2 halfExtents, Vec2 centre = {}, float angleDegrees = 0);
};

class Collider : public Behaviour {
public:
    explicit Collider(ColliderShape shape, ColliderCategory category = ColliderCategory::Default, bool isSensor = false,
                      PhysicsWorld* world = PhysicsWorld::current());
    ~Collider() override;

    const ColliderShape& shape() const { return shape_; }
    bool isSensor() const { return isSensor_; }
    ColliderCategory category() const { return category_; }
    // Takes effect at once, also on an enabled collider.
    void SetCategory(ColliderCategory category);
    const std::string& tag() const { return object().tag; }
    // Touches nothing (a danger sensor): found by ray casts alone, kept out of Box2D's broad-phase.
    bool rayOnly() const { return CategoryMask(category_) == 0; }

    // A swept collider is no Box2D fixture: it follows its object as game code moves it, and after
    // each physics step the world sweeps its circle from where the step before left it to where it
    // stands now, queuing a trigger contact with each collider it begins to touch on the way,
    // nearest first. For small fast triggers (pellets): no body or island to step, no broad-phase
    // upkeep, no tunnelling through thin walls. Sensor circles only, and no Rigidbody adopts it;
    // ray casts do not see it.
    bool swept() const { return swept_; }
    void SetSwept(bool on);

    // Mass per area; a dynamic body with no mass passes through walls, so it is never zero.
    float density() const { return density_; }
    void SetDensity(float density);
    float friction = 0;  // fighters slide along walls
    float restitution = 0;

    Rigidbody* attachedRigidbody() const { return rigidbody_; }
    PhysicsWorld* world() const { return world_; }
    // Creation order within the world: the tie-break of equal ray distances.
    uint32_t serial() const { return serial_; }
    bool hasFixture() const { return fixture_ != nullptr; }
    // In Box2D's broad-phase now: in the world and not kept out of it (ray-only, or riding a body
    // while no fixture is of a kind it touches: a hit box, which only swept pellets meet).
    bool InBroadPhase() const { return rayProxy_ < 0 && InWorld(); }
    // Whether the world's ray casts see it now (a fixture on an enabled body).
    bool InWorld() const;
    // Where a ray from `from` to `to` enters this collider, exactly as the world's ray casts would
    // report it, without looking at anything else; none while it has no fixture.
    std::optional<RayHit> RayCast(Vec2 from, Vec2 to) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Rigidbody;
    friend class PhysicsWorld;
    void CreateFixture();
    void DestroyFixture();
    // Joins or leaves the world's swept colliders (in place of a fixture).
    void StartSweeping();
    void StopSweeping();
    Vec2 SweptCentre() const;
    // Tells the world the fixture came, went or changed kind, riding `rb` (or none).
    void FixtureChanged(const Rigidbody* rb);
    // The body was destroyed under us (its Rigidbody or the world went away).
    void ForgetFixture();
    void WorldGone();
    Rigidbody* FindRigidbody() const;
    // Whether its fixture stays out of Box2D's broad-phase when placed on `rb`'s body (or on its own).
    bool KeptOutOfBroadPhase(const Rigidbody* rb) const;
    // The body whose transform places the shape: the one it rides, or its own.
    const b2Body* ShapeBody() const;

    ColliderShape shape_;
    ColliderCategory category_;
    bool isSensor_;
    float density_ = 1;
    PhysicsWorld* world_;
    uint32_t serial_ = 0;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;       // the static body of a collider with no Rigidbody, or of a ray-only one
    int rayProxy_ = -1;               // a ray-only collider's leaf in the world's ray tree
    Vec2 rayCentre_;                  // where that leaf's box was centred when last moved
    Rigidbody* rigidbody_ = nullptr;  // the Rigidbody whose body holds our fixture
    bool swept_ = false;
    bool sweeping_ = false;           // in the world's swept list
    Vec2 sweptFrom_;                  // where the next sweep starts
    std::vector<uint32_t> touching_;  // serials of the colliders it touched at the last sweep's end
    uint32_t sweepMark_ = 0;          // the last sweep that looked at it
    size_t sweptIndex_ = 0;           // its place in the world's swept list, while sweeping
    GridCells gridCells_;             // the cells it is filed in, in the world's body grid
    static constexpr size_t kNotFiled = ~size_t{0};
    size_t bodyFiledIndex_ = kNotFiled;  // its place in the world's body grid list
    bool bodyPending_ = false;           // marked for refiling there
};

}  // namespace engine
