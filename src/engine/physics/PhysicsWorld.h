#pragma once
// The Box2D world of a match: zero gravity, world units of about a metre, a fixed step.
//
// Ownership: whoever owns the world makes it current (SetCurrent) before building physics objects;
// a Rigidbody or Collider takes PhysicsWorld::current() at construction unless it is given a world.
// Bodies and fixtures are made when their behaviour is enabled, never inside Box2D callbacks: contacts
// are queued during Step and handed to behaviours by DeliverContacts afterwards.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ColliderCategory.h"
#include "engine/physics/RayHit.h"

struct b2AABB;
class b2DynamicTree;
class b2RayCastCallback;
class b2World;

namespace engine {

class Collider;
class ContactQueue;
class FrameLoop;
class Rigidbody;
class SweepGrid;

class PhysicsWorld {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* current();
    static void SetCurrent(PhysicsWorld* world);

    // Hooks the step and the contact delivery into the frame loop; the loop must not outlive us.
    void BindTo(FrameLoop& loop);

    // Moves bodies whose objects were moved by game code, steps Box2D, writes body positions back
    // to their objects, then sweeps the swept colliders (in the order they were enabled) against
    // the bodies where they now stand. Contacts that begin meanwhile are queued, not delivered.
    void Step(float dt);
    // Calls OnTriggerEnter(other) on both sides of every queued contact that involves a sensor.
    // A contact is skipped when either collider is no longer active when its turn comes.
    void DeliverContacts();
    size_t pendingContactCount() const;
    bool stepping() const { return stepping_; }

    // Ray casts see only colliders whose category is in `categories` (CategoryBits ORed); the
    // others are passed over inside the cast, before any of our code looks at them. Swept
    // colliders are not seen.
    //
    // Every collider the segment crosses, sensors included, nearest first; equal distances keep
    // the colliders' creation order. Returns the number of hits.
    size_t RayCastAll(Vec2 from, Vec2 to, std::vector<RayHit>& out, uint16_t categories = kAnyCategory) const;
    // The nearest solid (non-sensor) collider on the segment.
    std::optional<RayHit> RayCastClosest(Vec2 from, Vec2 to, uint16_t categories = kAnyCategory) const;
    // The first hit RayCastAll would list that `accept(collider)` takes, sensors included; the
    // cast is cut short at each taken hit, so what lies beyond is never looked at.
    template <class Accept>
    std::optional<RayHit> RayCastFirst(Vec2 from, Vec2 to, uint16_t categories, Accept accept) const {
        auto call = [](void* f, const Collider& c) { return static_cast<bool>((*static_cast<Accept*>(f))(c)); };
        return RayCastFirstTaken(from, to, categories, call, &accept);
    }
    template <class Accept>
    std::optional<RayHit> RayCastFirst(Vec2 from, Vec2 to, Accept accept) const {
        return RayCastFirst(from, to, kAnyCategory, accept);
    }

    int bodyCount() const;

private:
    std::optional<RayHit> RayCastFirstTaken(Vec2 from, Vec2 to, uint16_t categories,
                                            bool (*accept)(void*, const Collider&), void* context) const;
    friend class Collider;
    friend class Rigidbody;
    b2World& box2d() { return *world_; }
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    uint32_t NextColliderSerial() { return ++colliderSerial_; }
    // Colliders that touch nothing live in a tree of their own, which only ray casts read; it is
    // brought up to date, lazily, when a cast comes after bodies moved.
    void AddRayOnly(Collider* collider);
    void RemoveRayOnly(Collider* collider);
    void BodiesMoved() { ++moveStamp_; }
    // One moving body was teleported, shown or hidden between steps: only its colliders are refiled
    // in the body grid, when a cast or sweep next reads it.
    void BodyMoved(const Rigidbody& body);
    void BodyShownOrHidden(const Rigidbody& body);
    // Whether no fixture, now or before, is of a kind `category` touches: a collider riding a body
    // then keeps out of Box2D's broad-phase, as a ray-only one does.
    bool NothingToMeet(ColliderCategory category) const { return (CategoryMask(category) & fixtureKinds_) == 0; }
    // A fixture of `category` was made: colliders kept out because nothing touched them join the
    // broad-phase if they touch that kind.
    void FixtureMade(ColliderCategory category);
    void FiledRayOnly(ColliderCategory category) { rayOnlyCategories_ |= CategoryBits(category); }
    void SyncRayOnly() const;
    struct RayOnlyCast;
    // Casts against the ray-only tree, reporting to `callback` as b2World::RayCast would; skipped
    // when none of `categories` lives there.
    void RayCastRayOnly(b2RayCastCallback* callback, Vec2 from, Vec2 to, uint16_t categories) const;
    // Both trees.
    void RayCastBoth(b2RayCastCallback* callback, Vec2 from, Vec2 to, uint16_t categories) const;
    void AddSwept(Collider* collider);
    void RemoveSwept(Collider* collider);
    void SweepAll();
    void Sweep(Collider& collider);
    // A fixture came or went, or changed its category: the static grid is refiled before the next sweep.
    void FixturesChanged() { ++fixtureStamp_; }
    // The same for a fixture riding a moving body: only that collider is refiled in the body grid.
    void BodyColliderChanged(Collider* collider) const;
    static b2AABB GridBox(const Collider& collider);
    void FileStatic();
    void FileBodies();
    // Files, moves or takes out of the body grid each collider marked since, as it stands now.
    void FilePending() const;
    void FileOne(Collider* collider) const;
    void Unfile(Collider* collider) const;
    // Whether the grids hold, as they stand now, every broad-phase collider of `categories`: then a
    // cast for those alone reads a few cells instead of Box2D's tree, with the same answers.
    bool GridsCover(uint16_t categories) const;
    std::optional<RayHit> FirstTakenInGrids(Vec2 from, Vec2 to, float length, uint16_t categories,
                                            bool (*accept)(void*, const Collider&), void* context) const;
    struct SweptHit {
        float fraction;
        Collider* other;
        bool atEnd;
    };

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactQueue> contacts_;
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<Collider*> colliders_;
    std::unique_ptr<b2DynamicTree> rayOnlyTree_;
    std::vector<Collider*> rayOnly_;
    uint16_t rayOnlyCategories_ = 0;            // every category ever filed there
    uint16_t fixtureKinds_ = 0;                 // every category ever given a fixture
    std::vector<Collider*> swept_;              // enabled swept colliders, oldest first; gaps where some left
    size_t sweptLive_ = 0;                      // the colliders in it, gaps not counted
    std::vector<SweptHit> sweptHits_;           // one sweep's findings, reused
    uint16_t sweptMask_ = 0;                    // every category a swept collider touches
    std::unique_ptr<SweepGrid> staticGrid_;     // what sweeps may touch on static bodies, refiled when fixtures change
    std::unique_ptr<SweepGrid> bodyGrid_;       // and on moving bodies, kept up to date every step
    mutable std::vector<Collider*> bodyFiled_;  // what the body grid holds
    mutable std::vector<Collider*> bodyPending_;  // colliders to refile before the body grid is read
    uint64_t fixtureStamp_ = 0;
    uint64_t staticFiled_ = ~uint64_t{0};
    mutable uint32_t sweepMark_ = 0;  // stamps a collider already looked at by the current sweep or cast
    // The stamps the body grid was filed at: with both still holding, it holds the bodies as they
    // stand once the pending colliders are refiled.
    uint64_t stepStamp_ = 0;
    uint64_t bodiesFiledSteps_ = ~uint64_t{0};
    uint64_t bodiesFiledFixtures_ = ~uint64_t{0};
    mutable std::vector<RayHit> gridHits_;  // one grid cast's findings, reused
    mutable bool gridCastBusy_ = false;     // a cast from inside a grid cast's caller goes to Box2D
    uint64_t moveStamp_ = 0;
    mutable uint64_t rayOnlySynced_ = 0;
    uint32_t colliderSerial_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
