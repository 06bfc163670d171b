#include "engine/physics/ContactQueue.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void ContactQueue::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Solid against solid is Box2D's business; only triggers reach the game.
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (a && b) pending_.push_back({a, b});
}

void ContactQueue::Forget(const Collider* collider) {
    for (auto* list : {&pending_, &delivering_})
        for (Entry& e : *list)
            if (e.a == collider || e.b == collider) e.a = e.b = nullptr;
}

void ContactQueue::Deliver() {
    if (busy_) return;
    busy_ = true;
    delivering_.swap(pending_);
    pending_.clear();
    for (size_t i = 0; i < delivering_.size(); ++i) {
        Entry& e = delivering_[i];
        // A collider hidden by an earlier callback (a pellet already spent) takes no further hits;
        // within one contact both sides still hear of it.
        if (!e.a || !e.b || !e.a->isActiveAndEnabled() || !e.b->isActiveAndEnabled()) continue;
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
    delivering_.clear();
    busy_ = false;
}

void ContactQueue::DeliverSide(Entry& e, bool toA) {
    // Behaviours on the collider's object, then on its Rigidbody's object when that is another one.
    for (int pass = 0; pass < 2; ++pass) {
        Collider* self = toA ? e.a : e.b;
        if (!self) return;
        SceneObject* target = &self->object();
        if (pass == 1) {
            Rigidbody* rb = self->attachedRigidbody();
            if (!rb || &rb->object() == target) return;
            target = &rb->object();
        }
        if (!target->activeInHierarchy()) continue;
        for (size_t k = 0; k < target->behaviours().size(); ++k) {
            Collider* other = toA ? e.b : e.a;
            if (!other || !(toA ? e.a : e.b)) return;  // freed by a callback
            Behaviour* b = target->behaviours()[k].get();
            if (b->isActiveAndEnabled()) b->OnTriggerEnter(*other);
        }
    }
}

}  // namespace engine
