/*
 * Ties a scene object to a Box2D body, carrying position and velocity both ways. The body is made
 * on the first enable and kept through later disables, which only switch it off, so pooled objects
 * can reuse it. Between steps, TeleportIfMoved pushes positions changed by game code into Box2D
 * and WriteBackPosition copies the simulated ones back. Both rely on lastWritten_, the object
 * position last agreed on, to tell a game-made move from a simulated one. Changes to the body's
 * transform or enabled state are refused while the world is locked.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {
b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_staticBody;
}
}  // namespace

Rigidbody::Rigidbody(BodyType type, PhysicsWorld* world) : type_(type), world_(world) {
    if (world_) world_->Register(this);
}

// Destroying a b2Body also frees its fixtures, so the colliders drop their pointers first. After
// WorldGone both pointers are null and nothing is left to release.
Rigidbody::~Rigidbody() {
    if (body_) {
        for (Collider* c : colliders_) c->ForgetFixture();
        colliders_.clear();
        world_->box2d().DestroyBody(body_);
        body_ = nullptr;
    }
    if (world_) world_->Unregister(this);
}

void Rigidbody::CreateBody() {
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position = engine::ToB2(object().worldPosition());
    // Rotation is not simulated: the object's angle isn't passed in, and later transforms use
    // angle 0.
    def.fixedRotation = true;
    def.bullet = bullet_;
    def.linearDamping = linearDamping_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
}

void Rigidbody::OnEnable() {
    if (!world_) {
        std::fprintf(stderr, "Rigidbody on %s: no physics world\n", object().name.c_str());
        return;
    }
    if (world_->box2d().IsLocked()) {
        std::fprintf(stderr, "Rigidbody on %s: enabled during a physics step, ignored\n", object().name.c_str());
        return;
    }
    if (!body_) {
        CreateBody();
    } else {
        // Pools move hidden objects before showing them again.
        body_->SetTransform(engine::ToB2(object().worldPosition()), 0);
        body_->SetEnabled(true);
        world_->BodyMoved(*this);
    }
    body_->SetLinearVelocity(engine::ToB2(velocity_));
    // Marks the position as already known, so the next TeleportIfMoved does not take it for a
    // move.
    lastWritten_ = object().worldPosition();
    FixturesShownOrHidden();
    AdoptColliders(object());
}

void Rigidbody::AdoptColliders(SceneObject& o) {
    // Colliders enabled before we had a body made static bodies of their own; take them over.
    for (size_t i = 0; i < o.behaviours().size(); ++i) {
        auto* c = dynamic_cast<Collider*>(o.behaviours()[i].get());
        if (c && !c->swept() && c->isActiveAndEnabled() && c->rigidbody_ != this && c->FindRigidbody() == this) {
            c->DestroyFixture();
            c->CreateFixture();
        }
    }
    for (size_t i = 0; i < o.childCount(); ++i) {
        SceneObject& child = *o.child(i);
        // A child with its own Rigidbody ends the descent, leaving its subtree to that body.
        if (child.activeInHierarchy() && !child.GetBehaviour<Rigidbody>()) AdoptColliders(child);
    }
}

void Rigidbody::OnDisable() {
    if (!body_) return;
    if (world_->box2d().IsLocked()) {
        std::fprintf(stderr, "Rigidbody on %s: disabled during a physics step, kept\n", object().name.c_str());
        return;
    }
    // A re-enabled body starts at rest, unless SetVelocity stores a new value while it is
    // disabled.
    velocity_ = {};
    body_->SetLinearVelocity(b2Vec2(0, 0));
    body_->SetEnabled(false);  // Box2D ends its contacts here, outside any step
    FixturesShownOrHidden();
}

void Rigidbody::FixturesShownOrHidden() {
    // A moving body's fixtures are filed in the moving bodies' grid alone.
    if (type_ == BodyType::Static) {
        world_->FixturesChanged();
    } else {
        world_->BodyShownOrHidden(*this);
    }
}

// Colliders with a body of their own are unknown to this body's Box2D mass sum, so once one is
// attached the total is computed by hand. massSet_ records that, so Box2D's own figure is restored
// when the last such collider leaves.
void Rigidbody::ResetMass() {
    if (!body_ || type_ != BodyType::Dynamic || world_->box2d().IsLocked()) return;
    bool outside = false;
    for (const Collider* c : colliders_) outside = outside || c->ownBody_;
    if (!outside) {
        if (massSet_) body_->ResetMassData();
        massSet_ = false;
        return;
    }
    // b2Body::ResetMassData's sum, over the fixtures in its list order (newest first).
    b2MassData total;
    total.mass = 0;
    total.I = 0;
    b2Vec2 centre = b2Vec2_zero;
    for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it) {
        const b2Fixture* f = (*it)->fixture_;
        if (!f || f->GetDensity() == 0.0f) continue;
        b2MassData m;
        f->GetMassData(&m);
        total.mass += m.mass;
        centre += m.mass * m.center;
        total.I += m.I;
    }
    // Turns the mass-weighted sum into an average: masses 2 at x = 0 and 1 at x = 3 sum to 3, and
    // a third of that puts the centre at x = 1. Zero mass skips the division.
    if (total.mass > 0.0f) centre *= 1.0f / total.mass;
    total.center = centre;
    body_->SetMassData(&total);
    massSet_ = true;
}

void Rigidbody::Detach(Collider* c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it != colliders_.end()) colliders_.erase(it);
}

void Rigidbody::WorldGone() {
    body_ = nullptr;
    world_ = nullptr;
    colliders_.clear();
}

// With no enabled body this returns the stored request, which OnEnable will apply.
Vec2 Rigidbody::velocity() const {
    return body_ && body_->IsEnabled() ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_ && body_->IsEnabled()) body_->SetLinearVelocity(engine::ToB2(v));
}

Vec2 Rigidbody::position() const {
    return body_ && body_->IsEnabled() ? FromB2(body_->GetPosition()) : object().worldPosition();
}

void Rigidbody::SetPosition(Vec2 p) {
    object().SetWorldPosition(p);
    // Read back instead of using p, because TeleportIfMoved compares exactly and any rounding in
    // the object's transform would look like a move.
    lastWritten_ = object().worldPosition();
    if (!body_) return;
    if (world_->box2d().IsLocked()) {
        std::fprintf(stderr, "Rigidbody on %s: moved during a physics step, ignored\n", object().name.c_str());
        return;
    }
    body_->SetTransform(engine::ToB2(p), 0);
    // SetTransform does not wake a sleeping body, which would otherwise stay unsimulated at its
    // new place.
    body_->SetAwake(true);
    world_->BodyMoved(*this);
    if (type_ == BodyType::Static) world_->FixturesChanged();  // filed once, not every step
}

void Rigidbody::SetBullet(bool on) {
    bullet_ = on;
    if (body_) body_->SetBullet(on);
}

void Rigidbody::SetLinearDamping(float damping) {
    linearDamping_ = damping;
    if (body_) body_->SetLinearDamping(damping);
}

void Rigidbody::TeleportIfMoved() {
    if (!body_ || !body_->IsEnabled()) return;
    Vec2 p = object().worldPosition();
    if (p == lastWritten_) return;
    body_->SetTransform(engine::ToB2(p), 0);
    body_->SetAwake(true);
    lastWritten_ = p;
    if (type_ == BodyType::Static) world_->FixturesChanged();
}

void Rigidbody::WriteBackPosition() {
    // The solver does not move static bodies, so their objects keep the position game code gave
    // them.
    if (!body_ || !body_->IsEnabled() || type_ == BodyType::Static) return;
    object().SetWorldPosition(FromB2(body_->GetPosition()));
    lastWritten_ = object().worldPosition();
}

}  // namespace engine
