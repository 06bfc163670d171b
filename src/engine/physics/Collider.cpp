#include "engine/physics/Collider.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ColliderShape ColliderShape::Circle(float radius, Vec2 offset) {
    ColliderShape s;
    s.kind = Kind::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
}

ColliderShape ColliderShape::Box(Vec2 halfExtents, Vec2 centre, float angleDegrees) {
    ColliderShape s;
    s.kind = Kind::Box;
    s.halfExtents = halfExtents;
    s.offset = centre;
    s.angle = angleDegrees;
    return s;
}

Collider::Collider(ColliderShape shape, ColliderCategory category, bool isSensor, PhysicsWorld* world)
    : shape_(shape), category_(category), isSensor_(isSensor), world_(world) {
    if (world_) {
        serial_ = world_->NextColliderSerial();
        world_->Register(this);
    }
}

Collider::~Collider() {
    DestroyFixture();
    if (world_) world_->Unregister(this);
}

void Collider::OnEnable() { CreateFixture(); }
void Collider::OnDisable() { DestroyFixture(); }

Rigidbody* Collider::FindRigidbody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* r = o->GetBehaviour<Rigidbody>()) return r->world() == world_ ? r : nullptr;
    return nullptr;
}

bool Collider::KeptOutOfBroadPhase(const Rigidbody* rb) const {
    // A riding collider moves its proxy every step; one that could meet nothing there is left out.
    return rayOnly() || (rb && rb->body_ && world_->NothingToMeet(category_));
}

void Collider::CreateFixture() {
    if (fixture_) return;
    if (!world_) {
        std::fprintf(stderr, "Collider on %s: no physics world\n", object().name.c_str());
        return;
    }
    if (swept_) {
        StartSweeping();
        return;
    }
    b2World& w = world_->box2d();
    if (w.IsLocked()) {
        std::fprintf(stderr, "Collider on %s: enabled during a physics step, ignored\n", object().name.c_str());
        return;
    }
    bool circle = shape_.kind == ColliderShape::Kind::Circle;
    if ((circle && !(shape_.radius >= b2_linearSlop)) ||
        (!circle && !(shape_.halfExtents.x >= b2_linearSlop && shape_.halfExtents.y >= b2_linearSlop))) {
        std::fprintf(stderr, "Collider on %s: shape too small, no fixture\n", object().name.c_str());
        return;
    }

    // Shapes live in the body's frame; bodies never rotate, so that is the world frame moved.
    Rigidbody* rb = FindRigidbody();
    const bool outOfBroadPhase = KeptOutOfBroadPhase(rb);
    b2Body* body = nullptr;
    Vec2 bodyOrigin;
    if (rb && rb->body_) {
        bodyOrigin = rb->object().worldPosition();
        if (!outOfBroadPhase) body = rb->body_;
    } else {
        bodyOrigin = object().worldPosition();
        rb = nullptr;
    }
    if (!body) {
        // A collider that touches nothing keeps its fixture on a disabled body of its own: no
        // broad-phase proxy for Box2D to move and pair every step; the world's ray casts find it
        // in a tree of their own, where the body it rides stands.
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(bodyOrigin);
        def.enabled = !outOfBroadPhase;
        ownBody_ = w.CreateBody(&def);
        body = ownBody_;
    }
    Vec2 centre = object().TransformPoint(shape_.offset) - bodyOrigin;

    b2CircleShape circleShape;
    b2PolygonShape boxShape;
    b2FixtureDef fd;
    if (circle) {
        circleShape.m_radius = shape_.radius;
        circleShape.m_p = ToB2(centre);
        fd.shape = &circleShape;
    } else {
        boxShape.SetAsBox(shape_.halfExtents.x, shape_.halfExtents.y, ToB2(centre),
                          DegToRad(object().worldRotation() + shape_.angle));
        fd.shape = &boxShape;
    }
    fd.isSensor = isSensor_;
    fd.density = density_;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.filter.categoryBits = CategoryBits(category_);
    fd.filter.maskBits = CategoryMask(category_);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&fd);
    FixtureChanged(rb);
    if (rb) rigidbody_ = rb;  // before the ray tree asks where the shape stands
    if (outOfBroadPhase) world_->AddRayOnly(this);
    if (rb) {
        rigidbody_ = rb;
        rb->colliders_.push_back(this);
        rb->ResetMass();
    }
    world_->FixtureMade(category_);
}

void Collider::DestroyFixture() {
    StopSweeping();
    if (!fixture_ && !ownBody_) return;
    b2World& w = world_->box2d();
    if (w.IsLocked()) {
        std::fprintf(stderr, "Collider on %s: disabled during a physics step, kept\n", object().name.c_str());
        return;
    }
    if (rayProxy_ >= 0) world_->RemoveRayOnly(this);
    const Rigidbody* rode = rigidbody_;
    if (rigidbody_) {
        if (rigidbody_->body_ && fixture_ && !ownBody_) rigidbody_->body_->DestroyFixture(fixture_);
        rigidbody_->Detach(this);
        rigidbody_->ResetMass();
        rigidbody_ = nullptr;
    }
    if (ownBody_) w.DestroyBody(ownBody_);  // takes our fixture with it
    ownBody_ = nullptr;
    fixture_ = nullptr;
    FixtureChanged(rode);
}

void Collider::ForgetFixture() {
    // A collider out of the broad-phase rode the body on a body of its own, which goes too.
    if (rayProxy_ >= 0) world_->RemoveRayOnly(this);
    if (ownBody_) world_->box2d().DestroyBody(ownBody_);
    ownBody_ = nullptr;
    fixture_ = nullptr;
    FixtureChanged(rigidbody_);
    rigidbody_ = nullptr;
}

void Collider::FixtureChanged(const Rigidbody* rb) {
    // A fixture riding a moving body is in no grid but the moving bodies' one.
    if (rb && rb->type() != BodyType::Static) {
        world_->BodyColliderChanged(this);
    } else {
        world_->FixturesChanged();
    }
}

const b2Body* Collider::ShapeBody() const {
    return rigidbody_ && rigidbody_->body_ ? rigidbody_->body_ : fixture_->GetBody();
}

bool Collider::InWorld() const {
    // As Box2D leaves the fixtures of a disabled body out of its broad-phase.
    return fixture_ && (!rigidbody_ || !rigidbody_->body_ || rigidbody_->body_->IsEnabled());
}

void Collider::WorldGone() {
    sweeping_ = false;
    rayProxy_ = -1;
    fixture_ = nullptr;
    ownBody_ = nullptr;
    rigidbody_ = nullptr;
    world_ = nullptr;
}

void Collider::SetCategory(ColliderCategory category) {
    const bool wasOut = rayProxy_ >= 0;
    category_ = category;
    if (!fixture_) return;
    if (KeptOutOfBroadPhase(rigidbody_) != wasOut) {
        // Into the broad-phase or out of it: the fixture moves house.
        DestroyFixture();
        CreateFixture();
        return;
    }
    b2Filter f = fixture_->GetFilterData();
    f.categoryBits = CategoryBits(category_);
    f.maskBits = CategoryMask(category_);
    fixture_->SetFilterData(f);  // Box2D refilters existing contacts
    FixtureChanged(rigidbody_);
    if (wasOut) world_->FiledRayOnly(category_);
    world_->FixtureMade(category_);
}

void Collider::SetSwept(bool on) {
    if (on == swept_) return;
    if (on && (!isSensor_ || shape_.kind != ColliderShape::Kind::Circle)) {
        std::fprintf(stderr, "Collider on %s: only sensor circles can be swept\n", object().name.c_str());
        return;
    }
    const bool wasOn = fixture_ || sweeping_;
    DestroyFixture();
    swept_ = on;
    // Room for the few colliders one trigger rests on, so that sweeps do not allocate.
    if (on) touching_.reserve(4);
    if (wasOn) CreateFixture();
}

Vec2 Collider::SweptCentre() const {
    // A pellet's circle sits on its object's origin: no walk up its parents for a zero offset.
    return shape_.offset == Vec2{} ? object().worldPosition() : object().TransformPoint(shape_.offset);
}

void Collider::StartSweeping() {
    if (sweeping_) return;
    // A fresh start where it stands: it was not on anything a moment ago.
    sweptFrom_ = SweptCentre();
    touching_.clear();
    world_->AddSwept(this);
    sweeping_ = true;
}

void Collider::StopSweeping() {
    if (!sweeping_) return;
    world_->RemoveSwept(this);
    sweeping_ = false;
}

void Collider::SetDensity(float density) {
    if (!(density > 0)) {
        std::fprintf(stderr, "Collider on %s: density must be positive, kept %g\n", object().name.c_str(),
                     static_cast<double>(density_));
        return;
    }
    density_ = density;
    if (!fixture_) return;
    fixture_->SetDensity(density_);
    fixture_->GetBody()->ResetMassData();
    if (rigidbody_) rigidbody_->ResetMass();
}

std::optional<RayHit> Collider::RayCast(Vec2 from, Vec2 to) const {
    const float length = Distance(from, to);
    if (!fixture_ || !(length > 1e-6f)) return std::nullopt;  // as PhysicsWorld::RayCastAll
    b2RayCastInput input;
    input.p1 = ToB2(from);
    input.p2 = ToB2(to);
    input.maxFraction = 1;
    b2RayCastOutput output;
    if (!fixture_->GetShape()->RayCast(&output, input, ShapeBody()->GetTransform(), 0)) return std::nullopt;
    // The point as b2World::RayCast computes it for its callback.
    const float fraction = output.fraction;
    const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
    return RayHit{const_cast<Collider*>(this), FromB2(point), FromB2(output.normal), fraction, fraction * length};
}

}  // namespace engine
