#pragma once
// Collects trigger contacts while Box2D steps (the world is locked then) and hands them to the
// behaviours once the step is over. Engine-internal: the game never includes this.
#include <box2d/box2d.h>

#include <vector>

namespace engine {

class Collider;

class ContactQueue : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override;

    // A contact found outside Box2D (a swept collider's); `a` hears of it first.
    void Queue(Collider* a, Collider* b) { pending_.push_back({a, b}); }

    void Deliver();
    // A collider being freed: its queued contacts go with it.
    void Forget(const Collider* collider);
    size_t pendingCount() const { return pending_.size(); }

private:
    struct Entry {
        Collider* a = nullptr;
        Collider* b = nullptr;
    };
    void DeliverSide(Entry& entry, bool toA);

    std::vector<Entry> pending_;
    std::vector<Entry> delivering_;
    bool busy_ = false;  // delivery is not re-entrant
};

}  // namespace engine
