#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/FrameLoop.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactQueue.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
PhysicsWorld* gCurrent = nullptr;

template <class T>
void EraseOne(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, 0))),
      contacts_(std::make_unique<ContactQueue>()),
      rayOnlyTree_(std::make_unique<b2DynamicTree>()) {
    world_->SetContactListener(contacts_.get());
    // A resting fighter must still notice a pickup appearing under it; sleeping pairs never report.
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    if (gCurrent == this) gCurrent = nullptr;
    // Behaviours may outlive us; they must not touch the bodies freed with the Box2D world.
    for (Rigidbody* r : rigidbodies_) r->WorldGone();
    for (Collider* c : colliders_) c->WorldGone();
    world_->SetContactListener(nullptr);
}

PhysicsWorld* PhysicsWorld::current() { return gCurrent; }
void PhysicsWorld::SetCurrent(PhysicsWorld* world) { gCurrent = world; }

void PhysicsWorld::BindTo(FrameLoop& loop) {
    loop.physicsStep = [this](float dt) { Step(dt); };
    loop.deliverTriggers = [this] { DeliverContacts(); };
}

void PhysicsWorld::Step(float dt) {
    if (stepping_ || dt <= 0) return;
    for (Rigidbody* r : rigidbodies_) r->TeleportIfMoved();
    stepping_ = true;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    stepping_ = false;
    BodiesMoved();
    for (Rigidbody* r : rigidbodies_) r->WriteBackPosition();
}

void PhysicsWorld::DeliverContacts() { contacts_->Deliver(); }

size_t PhysicsWorld::pendingContactCount() const { return contacts_->pendingCount(); }

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

void PhysicsWorld::Register(Rigidbody* body) { rigidbodies_.push_back(body); }
void PhysicsWorld::Unregister(Rigidbody* body) { EraseOne(rigidbodies_, body); }
void PhysicsWorld::Register(Collider* collider) { colliders_.push_back(collider); }
void PhysicsWorld::Unregister(Collider* collider) {
    EraseOne(colliders_, collider);
    contacts_->Forget(collider);
}

namespace {
constexpr float kRayOnlyRoom = 0.4f;  // world units around a ray-only leaf's box

b2AABB ShapeBox(const b2Fixture& f, const b2Body& body) {
    b2AABB box;
    f.GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
    return box;
}

b2AABB Roomy(b2AABB box) {
    box.lowerBound -= b2Vec2(kRayOnlyRoom, kRayOnlyRoom);
    box.upperBound += b2Vec2(kRayOnlyRoom, kRayOnlyRoom);
    return box;
}
}  // namespace

void PhysicsWorld::AddRayOnly(Collider* c) {
    const b2AABB box = ShapeBox(*c->fixture_, *c->ShapeBody());
    c->rayProxy_ = rayOnlyTree_->CreateProxy(Roomy(box), c->fixture_);
    c->rayCentre_ = FromB2(box.GetCenter());
    rayOnly_.push_back(c);
}

void PhysicsWorld::RemoveRayOnly(Collider* c) {
    if (c->rayProxy_ < 0) return;
    rayOnlyTree_->DestroyProxy(c->rayProxy_);
    c->rayProxy_ = -1;
    EraseOne(rayOnly_, c);
}

void PhysicsWorld::SyncRayOnly() const {
    if (rayOnlySynced_ == moveStamp_) return;
    rayOnlySynced_ = moveStamp_;
    for (Collider* c : rayOnly_) {
        if (!c->InWorld()) continue;  // found by no cast until its body is back
        const b2AABB box = ShapeBox(*c->fixture_, *c->ShapeBody());
        const Vec2 centre = FromB2(box.GetCenter());
        Vec2 moved = centre - c->rayCentre_;
        c->rayCentre_ = centre;
        if (rayOnlyTree_->GetFatAABB(c->rayProxy_).Contains(box)) continue;
        // Re-filed with room around it, stretched ahead along a walk (not a teleport), so a
        // walking body is re-filed about every tenth step; a cast tests a few more circles.
        if (moved.SqrLength() > kRayOnlyRoom * kRayOnlyRoom) moved = {};
        rayOnlyTree_->MoveProxy(c->rayProxy_, Roomy(box), ToB2(moved));
    }
}

// b2World::RayCast's own wrapper, over the ray-only tree and with each shape where its body stands.
struct PhysicsWorld::RayOnlyCast {
    const b2DynamicTree* tree;
    b2RayCastCallback* callback;
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        auto* fixture = static_cast<b2Fixture*>(tree->GetUserData(proxyId));
        Collider* c = ColliderOf(fixture);
        if (!c || !c->InWorld()) return input.maxFraction;
        b2RayCastOutput output;
        if (!fixture->GetShape()->RayCast(&output, input, c->ShapeBody()->GetTransform(), 0)) return input.maxFraction;
        const float fraction = output.fraction;
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        return callback->ReportFixture(fixture, point, output.normal, fraction);
    }
};

void PhysicsWorld::RayCastRayOnly(b2RayCastCallback* callback, Vec2 from, Vec2 to) const {
    if (rayOnly_.empty()) return;
    SyncRayOnly();
    RayOnlyCast cast{rayOnlyTree_.get(), callback};
    b2RayCastInput input;
    input.p1 = ToB2(from);
    input.p2 = ToB2(to);
    input.maxFraction = 1;
    rayOnlyTree_->RayCast(&cast, input);
}

namespace {

struct AllHits : b2RayCastCallback {
    std::vector<RayHit>* out;
    float length;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (Collider* c = ColliderOf(f))
            out->push_back({c, FromB2(point), FromB2(normal), fraction, fraction * length});
        return 1;  // keep going, unclipped
    }
};

struct ClosestSolid : b2RayCastCallback {
    std::optional<RayHit> best;
    float length;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider* c = ColliderOf(f);
        if (!c || f->IsSensor()) return -1;
        bool closer = !best || fraction < best->fraction ||
                      (fraction == best->fraction && c->serial() < best->collider->serial());
        if (closer) best = RayHit{c, FromB2(point), FromB2(normal), fraction, fraction * length};
        return fraction;
    }
};

struct FirstTaken : b2RayCastCallback {
    std::optional<RayHit> best;
    float length;
    bool (*accept)(void*, const Collider&);
    void* context;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider* c = ColliderOf(f);
        if (!c || !accept(context, *c)) return -1;
        // RayCastAll's order: by fraction, then creation.
        bool first = !best || fraction < best->fraction ||
                     (fraction == best->fraction && c->serial() < best->collider->serial());
        if (first) best = RayHit{c, FromB2(point), FromB2(normal), fraction, fraction * length};
        return best->fraction;
    }
};

}  // namespace

size_t PhysicsWorld::RayCastAll(Vec2 from, Vec2 to, std::vector<RayHit>& out) const {
    out.clear();
    float length = Distance(from, to);
    if (!(length > 1e-6f)) return 0;  // Box2D asserts on a zero-length ray
    AllHits cb;
    cb.out = &out;
    cb.length = length;
    world_->RayCast(&cb, ToB2(from), ToB2(to));
    RayCastRayOnly(&cb, from, to);
    // Box2D reports in broad-phase order; equal fractions do happen (a sensor flush with a wall).
    std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->serial() < b.collider->serial();
    });
    return out.size();
}

std::optional<RayHit> PhysicsWorld::RayCastClosest(Vec2 from, Vec2 to) const {
    float length = Distance(from, to);
    if (!(length > 1e-6f)) return std::nullopt;
    ClosestSolid cb;
    cb.length = length;
    world_->RayCast(&cb, ToB2(from), ToB2(to));
    RayCastRayOnly(&cb, from, to);
    return cb.best;
}

std::optional<RayHit> PhysicsWorld::RayCastFirstTaken(Vec2 from, Vec2 to, bool (*accept)(void*, const Collider&),
                                                      void* context) const {
    float length = Distance(from, to);
    if (!(length > 1e-6f)) return std::nullopt;
    FirstTaken cb;
    cb.length = length;
    cb.accept = accept;
    cb.context = context;
    world_->RayCast(&cb, ToB2(from), ToB2(to));
    RayCastRayOnly(&cb, from, to);
    return cb.best;
}

}  // namespace engine
