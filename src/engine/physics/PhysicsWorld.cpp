#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/FrameLoop.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactQueue.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SweepGrid.h"
#include "engine/physics/SweptCircle.h"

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
      rayOnlyTree_(std::make_unique<b2DynamicTree>()),
      staticGrid_(std::make_unique<SweepGrid>()),
      bodyGrid_(std::make_unique<SweepGrid>()) {
    world_->SetContactListener(contacts_.get());
    // Room for a crowded sweep's or cast's findings, so that they seldom grow in play.
    sweptHits_.reserve(64);
    gridHits_.reserve(64);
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
    ++stepStamp_;
    for (Rigidbody* r : rigidbodies_) r->WriteBackPosition();
    SweepAll();
}

void PhysicsWorld::DeliverContacts() { contacts_->Deliver(); }

size_t PhysicsWorld::pendingContactCount() const { return contacts_->pendingCount(); }

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }

void PhysicsWorld::Register(Rigidbody* body) { rigidbodies_.push_back(body); }
void PhysicsWorld::Unregister(Rigidbody* body) { EraseOne(rigidbodies_, body); }
void PhysicsWorld::Register(Collider* collider) { colliders_.push_back(collider); }
void PhysicsWorld::Unregister(Collider* collider) {
    EraseOne(colliders_, collider);
    collider->StopSweeping();
    contacts_->Forget(collider);
    if (collider->bodyPending_) EraseOne(bodyPending_, collider);
    collider->bodyPending_ = false;
    Unfile(collider);
}

void PhysicsWorld::BodyColliderChanged(Collider* c) const {
    if (c->bodyPending_) return;
    c->bodyPending_ = true;
    bodyPending_.push_back(c);
}

void PhysicsWorld::BodyMoved(const Rigidbody& body) {
    BodiesMoved();
    BodyShownOrHidden(body);
}

void PhysicsWorld::BodyShownOrHidden(const Rigidbody& body) {
    for (Collider* c : body.colliders_) BodyColliderChanged(c);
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
    FiledRayOnly(c->category());
}

void PhysicsWorld::RemoveRayOnly(Collider* c) {
    if (c->rayProxy_ < 0) return;
    rayOnlyTree_->DestroyProxy(c->rayProxy_);
    c->rayProxy_ = -1;
    EraseOne(rayOnly_, c);
}

void PhysicsWorld::FixtureMade(ColliderCategory category) {
    const uint16_t bit = CategoryBits(category);
    if (fixtureKinds_ & bit) return;
    fixtureKinds_ |= bit;
    // Moving house makes no colliders and frees none, so the list holds still.
    for (Collider* c : colliders_)
        if (c->rayProxy_ >= 0 && (CategoryMask(c->category()) & bit)) {
            c->DestroyFixture();
            c->CreateFixture();
        }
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

void PhysicsWorld::RayCastRayOnly(b2RayCastCallback* callback, Vec2 from, Vec2 to, uint16_t categories) const {
    if (rayOnly_.empty() || !(categories & rayOnlyCategories_)) return;
    SyncRayOnly();
    RayOnlyCast cast{rayOnlyTree_.get(), callback};
    b2RayCastInput input;
    input.p1 = ToB2(from);
    input.p2 = ToB2(to);
    input.maxFraction = 1;
    rayOnlyTree_->RayCast(&cast, input);
}

namespace {

// Box2D reports in broad-phase order; equal fractions do happen (a sensor flush with a wall), and
// then the older collider comes first.
void SortNearestFirst(std::vector<RayHit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->serial() < b.collider->serial();
    });
}

// Whether a fixture's category is one the cast looks for.
bool Wanted(const b2Fixture* f, uint16_t categories) { return (f->GetFilterData().categoryBits & categories) != 0; }

struct AllHits : b2RayCastCallback {
    std::vector<RayHit>* out;
    float length;
    uint16_t categories;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Wanted(f, categories)) return -1;
        if (Collider* c = ColliderOf(f))
            out->push_back({c, FromB2(point), FromB2(normal), fraction, fraction * length});
        return 1;  // keep going, unclipped
    }
};

struct ClosestSolid : b2RayCastCallback {
    std::optional<RayHit> best;
    float length;
    uint16_t categories;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Wanted(f, categories)) return -1;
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
    uint16_t categories;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Wanted(f, categories)) return -1;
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

void PhysicsWorld::RayCastBoth(b2RayCastCallback* callback, Vec2 from, Vec2 to, uint16_t categories) const {
    world_->RayCast(callback, ToB2(from), ToB2(to));
    RayCastRayOnly(callback, from, to, categories);
}

size_t PhysicsWorld::RayCastAll(Vec2 from, Vec2 to, std::vector<RayHit>& out, uint16_t categories) const {
    out.clear();
    float length = Distance(from, to);
    if (!(length > 1e-6f)) return 0;  // Box2D asserts on a zero-length ray
    AllHits cb;
    cb.out = &out;
    cb.length = length;
    cb.categories = categories;
    RayCastBoth(&cb, from, to, categories);
    SortNearestFirst(out);
    return out.size();
}

std::optional<RayHit> PhysicsWorld::RayCastClosest(Vec2 from, Vec2 to, uint16_t categories) const {
    float length = Distance(from, to);
    if (!(length > 1e-6f)) return std::nullopt;
    ClosestSolid cb;
    cb.length = length;
    cb.categories = categories;
    RayCastBoth(&cb, from, to, categories);
    return cb.best;
}

std::optional<RayHit> PhysicsWorld::RayCastFirstTaken(Vec2 from, Vec2 to, uint16_t categories,
                                                      bool (*accept)(void*, const Collider&), void* context) const {
    float length = Distance(from, to);
    if (!(length > 1e-6f)) return std::nullopt;
    if (!gridCastBusy_ && GridsCover(categories)) {
        gridCastBusy_ = true;
        std::optional<RayHit> hit = FirstTakenInGrids(from, to, length, categories, accept, context);
        gridCastBusy_ = false;
        return hit;
    }
    FirstTaken cb;
    cb.length = length;
    cb.accept = accept;
    cb.context = context;
    cb.categories = categories;
    RayCastBoth(&cb, from, to, categories);
    return cb.best;
}

void PhysicsWorld::AddSwept(Collider* collider) {
    collider->sweptIndex_ = swept_.size();
    swept_.push_back(collider);
    ++sweptLive_;
    const uint16_t mask = sweptMask_ | CategoryMask(collider->category());
    if (mask != sweptMask_) FixturesChanged();  // more kinds to file
    sweptMask_ = mask;
}

void PhysicsWorld::RemoveSwept(Collider* collider) {
    // Left as a gap, closed up by the next sweep: pellets come and go by the hundred.
    swept_[collider->sweptIndex_] = nullptr;
    --sweptLive_;
}

namespace {
// Whether sweeps look at this collider's fixture now: in the broad-phase, or riding a body out of it.
bool Sweepable(const Collider& c, const b2Fixture* f, uint16_t mask) {
    return f && (f->GetFilterData().categoryBits & mask) != 0 && c.InWorld();
}
}  // namespace

b2AABB PhysicsWorld::GridBox(const Collider& c) {
    // Box2D keeps no box for a fixture out of its broad-phase; it lies where the body it rides stands.
    return c.rayProxy_ >= 0 ? ShapeBox(*c.fixture_, *c.ShapeBody()) : c.fixture_->GetAABB(0);
}

void PhysicsWorld::FileStatic() {
    staticFiled_ = fixtureStamp_;
    staticGrid_->Clear();
    for (Collider* c : colliders_) {
        const b2Fixture* f = c->fixture_;
        if (c->InBroadPhase() && Sweepable(*c, f, sweptMask_) && f->GetBody()->GetType() == b2_staticBody)
            staticGrid_->Add(c, f->GetAABB(0));
    }
}

namespace {
// Whether the body grid holds this collider: it rides a shown moving body, and sweeps look at it.
bool RidesInBodyGrid(const Collider& c, const b2Fixture* f, uint16_t mask, const b2Body* body, BodyType type) {
    return body && body->IsEnabled() && type != BodyType::Static && Sweepable(c, f, mask);
}
}  // namespace

void PhysicsWorld::Unfile(Collider* c) const {
    if (c->bodyFiledIndex_ == Collider::kNotFiled) return;
    bodyGrid_->Remove(c, c->gridCells_);
    Collider* last = bodyFiled_.back();
    bodyFiled_[c->bodyFiledIndex_] = last;
    last->bodyFiledIndex_ = c->bodyFiledIndex_;
    bodyFiled_.pop_back();
    c->bodyFiledIndex_ = Collider::kNotFiled;
}

void PhysicsWorld::FileOne(Collider* c) const {
    const Rigidbody* r = c->rigidbody_;
    if (!r || !RidesInBodyGrid(*c, c->fixture_, sweptMask_, r->body_, r->type())) {
        Unfile(c);
        return;
    }
    const GridCells cells = SweepGrid::CellsOf(GridBox(*c));
    if (c->bodyFiledIndex_ != Collider::kNotFiled) {
        if (cells == c->gridCells_) return;
        bodyGrid_->Move(c, c->gridCells_, cells);
    } else {
        bodyGrid_->Add(c, cells);
        c->bodyFiledIndex_ = bodyFiled_.size();
        bodyFiled_.push_back(c);
    }
    c->gridCells_ = cells;
}

void PhysicsWorld::FilePending() const {
    // Refiling calls no game code, so the list holds still.
    for (Collider* c : bodyPending_) {
        c->bodyPending_ = false;
        FileOne(c);
    }
    bodyPending_.clear();
}

void PhysicsWorld::FileBodies() {
    // While the fixture stamp holds (the kinds sweeps touch, the static grid), each collider that
    // came, went, changed kind or whose body was shown, hidden or teleported was marked, and the
    // rest moved only with the step: each moves only when its box leaves its cells.
    if (bodiesFiledFixtures_ == fixtureStamp_) {
        FilePending();
        for (Collider* c : bodyFiled_) {
            const GridCells cells = SweepGrid::CellsOf(GridBox(*c));
            if (cells == c->gridCells_) continue;
            bodyGrid_->Move(c, c->gridCells_, cells);
            c->gridCells_ = cells;
        }
        return;
    }
    for (Collider* c : bodyPending_) c->bodyPending_ = false;
    bodyPending_.clear();
    for (Collider* c : bodyFiled_) c->bodyFiledIndex_ = Collider::kNotFiled;
    bodyGrid_->Clear();
    bodyFiled_.clear();
    for (Rigidbody* r : rigidbodies_)
        for (Collider* c : r->colliders_) FileOne(c);
}

void PhysicsWorld::SweepAll() {
    if (sweptLive_ == 0) {
        swept_.clear();
        // No sweeps keep the grids now: filed afresh when one comes.
        bodiesFiledFixtures_ = ~uint64_t{0};
        for (Collider* c : bodyPending_) c->bodyPending_ = false;
        bodyPending_.clear();
        return;
    }
    if (staticFiled_ != fixtureStamp_) FileStatic();
    FileBodies();
    bodiesFiledSteps_ = stepStamp_;
    bodiesFiledFixtures_ = fixtureStamp_;
    // Nothing a sweep does reaches game code (contacts are queued), so the list holds still; the
    // gaps left by colliders gone since are closed up on the way, keeping the order of enabling.
    size_t kept = 0;
    for (Collider* c : swept_) {
        if (!c) continue;
        c->sweptIndex_ = kept;
        swept_[kept++] = c;
        Sweep(*c);
    }
    swept_.resize(kept);
}

bool PhysicsWorld::GridsCover(uint16_t categories) const {
    // A step or a static fixture since the last sweep: Box2D's tree. Moving bodies teleported,
    // shown or hidden, and their fixtures made or gone, are refiled one by one first.
    if ((categories & ~sweptMask_) != 0 || staticFiled_ != fixtureStamp_ || bodiesFiledFixtures_ != fixtureStamp_ ||
        bodiesFiledSteps_ != stepStamp_)
        return false;
    FilePending();
    return true;
}

std::optional<RayHit> PhysicsWorld::FirstTakenInGrids(Vec2 from, Vec2 to, float length, uint16_t categories,
                                                      bool (*accept)(void*, const Collider&), void* context) const {
    b2RayCastInput input;
    input.p1 = ToB2(from);
    input.p2 = ToB2(to);
    input.maxFraction = 1;
    b2AABB box;
    box.lowerBound = b2Min(input.p1, input.p2);
    box.upperBound = b2Max(input.p1, input.p2);
    gridHits_.clear();
    const uint32_t mark = ++sweepMark_;
    auto visit = [&](Collider* c) {
        if (c->sweepMark_ == mark) return;
        c->sweepMark_ = mark;
        const b2Fixture* f = c->fixture_;
        if (!f || !Wanted(f, categories) || !b2TestOverlap(GridBox(*c), box)) return;
        // As b2World::RayCast asks each fixture (or the ray tree a ridden one) and places the point.
        b2RayCastOutput output;
        if (!f->GetShape()->RayCast(&output, input, c->ShapeBody()->GetTransform(), 0)) return;
        const float fraction = output.fraction;
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        gridHits_.push_back({c, FromB2(point), FromB2(output.normal), fraction, fraction * length});
    };
    // Every kind a sweep touches is filed in the grids, those kept out of the broad-phase too; the
    // ray tree holds nothing else of these kinds.
    staticGrid_->ForEachOnSegment(input.p1, input.p2, visit);
    bodyGrid_->ForEachOnSegment(input.p1, input.p2, visit);
    // The caller is asked nearest first, and nothing beyond its first yes.
    SortNearestFirst(gridHits_);
    for (const RayHit& h : gridHits_)
        if (accept(context, *h.collider)) return h;
    return std::nullopt;
}

namespace {
bool Touched(const std::vector<uint32_t>& serials, uint32_t serial) {
    return std::find(serials.begin(), serials.end(), serial) != serials.end();
}
}  // namespace

void PhysicsWorld::Sweep(Collider& c) {
    const SweptCircle sweep{c.sweptFrom_, c.SweptCentre(), c.shape().radius};
    c.sweptFrom_ = sweep.to;
    const uint16_t bits = CategoryBits(c.category());
    const uint16_t mask = CategoryMask(c.category());
    sweptHits_.clear();
    if (mask != 0) {
        b2AABB box;
        box.lowerBound = b2Min(ToB2(sweep.from), ToB2(sweep.to)) - b2Vec2(sweep.radius, sweep.radius);
        box.upperBound = b2Max(ToB2(sweep.from), ToB2(sweep.to)) + b2Vec2(sweep.radius, sweep.radius);
        const uint32_t mark = ++sweepMark_;
        auto consider = [&](Collider* other) {
            if (other->sweepMark_ == mark || other == &c) return;
            other->sweepMark_ = mark;
            const b2Fixture* f = other->fixture_;
            if (!f || !b2TestOverlap(GridBox(*other), box)) return;  // filed in a cell nearby, but not this near
            const b2Filter& filter = f->GetFilterData();
            if (!(filter.categoryBits & mask) || !(filter.maskBits & bits)) return;
            const b2Shape& shape = *f->GetShape();
            const b2Transform& xf = other->ShapeBody()->GetTransform();
            if (std::optional<float> t = sweep.FirstTouch(shape, xf))
                sweptHits_.push_back({*t, other, sweep.TouchesAtEnd(shape, xf)});
        };
        const GridCells cells = SweepGrid::CellsOf(box);
        staticGrid_->ForEachNear(cells, consider);
        bodyGrid_->ForEachNear(cells, consider);
    }
    // Nearest along the way first; at equal distances, the older collider.
    std::sort(sweptHits_.begin(), sweptHits_.end(), [](const SweptHit& a, const SweptHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.other->serial() < b.other->serial();
    });
    // Begin-contact: a collider it already rested on at the last sweep's end is not news.
    for (const SweptHit& h : sweptHits_)
        if (!Touched(c.touching_, h.other->serial())) contacts_->Queue(&c, h.other);
    c.touching_.clear();
    for (const SweptHit& h : sweptHits_)
        if (h.atEnd) c.touching_.push_back(h.other->serial());
}

}  // namespace engine
