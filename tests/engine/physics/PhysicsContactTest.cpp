/*
 * Checks how trigger contacts travel from the physics step to the objects' callbacks. Contacts
 * found during a step wait in a queue and are delivered after it, when callbacks may create
 * colliders or hide objects. The tests compare a shared log whose entries read "listener<other",
 * sorted first because the order of the two sides is not fixed. Further tests cover hidden bodies,
 * colliders on child objects, and tearing down the scene and the world in either order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
using PhysicsContactTest = PhysicsTest;

// Builds a wall from inside the callback: Box2D aborts if that happens while the world is locked.
struct BuildsOnTrigger : Behaviour {
    PhysicsWorld* world;
    // Stays true once set, so a single callback made during a step is enough to fail the test.
    bool sawStepping = false;
    int built = 0;
    explicit BuildsOnTrigger(PhysicsWorld* w) : world(w) {}
    void OnTriggerEnter(Collider&) override {
        sawStepping = sawStepping || world->stepping();
        auto& wall = object().CreateChild("Built");
        wall.AddBehaviour<Collider>(ColliderShape::Box({0.5f, 0.5f}, {0, 3}), ColliderCategory::Wall);
        ++built;
    }
};

// A pellet spends itself on the first thing it hits.
struct SpendOnHit : Behaviour {
    // Hides the pellet in the middle of a delivery, while another contact that names it may still
    // be waiting in the queue.
    void OnTriggerEnter(Collider&) override { object().SetActive(false); }
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

TEST_F(PhysicsContactTest, BeginContactIsQueuedDuringTheStepAndDeliveredAfterIt) {
    Mover("Fighter", {0, 0}, {5, 0}, 0.5f, ColliderCategory::Fighter, false, "Player");
    auto& ammo = Static("Ammo", {3, 0}, ColliderShape::Circle(0.5f), ColliderCategory::Default, true, "Ammo");
    auto& builder = ammo.AddBehaviour<BuildsOnTrigger>(&world);

    int deliveredAtStep = -1;
    for (int step = 1; step <= 40 && deliveredAtStep < 0; ++step) {
        // Steps and delivers by hand, so that the log can be checked between the two.
        world.Step(0.02f);
        ASSERT_TRUE(log.empty()) << "delivered inside the step";
        if (world.pendingContactCount() > 0) {
            world.DeliverContacts();
            deliveredAtStep = step;
        }
    }
    // The circles meet when the fighter reaches x=2, after 0.4 s: step 20, reported one step late.
    EXPECT_GE(deliveredAtStep, 20);
    // The fighter covers 0.1 per step, so this allows two steps beyond the 20 needed to touch. If
    // nothing was delivered in 40 steps, the value is still -1 and the lower bound fails.
    EXPECT_LE(deliveredAtStep, 22);
    EXPECT_EQ(Sorted(log), (std::vector<std::string>{"Ammo<Fighter", "Fighter<Ammo"}));
    EXPECT_EQ(builder.built, 1);
    EXPECT_FALSE(builder.sawStepping);
    // The queue is empty although the callback added a collider during the delivery.
    EXPECT_EQ(world.pendingContactCount(), 0u);
    Run(10);
    EXPECT_EQ(log.size(), 2u) << "one contact, one delivery";
}

TEST_F(PhysicsContactTest, PelletSpentByItsFirstHitDoesNotHitTheSecond) {
    auto& pellet = Mover("Pellet", {0, 0}, {20, 0}, 0.1f, ColliderCategory::Pellet, true, "Pellet");
    pellet.AddBehaviour<SpendOnHit>();
    // Two hit boxes in the same place: both contacts begin in the same step.
    Static("A", {3, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
    Static("B", {3, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
    // At 0.4 per step the pellet touches the boxes near x=2.4, after about 6 steps. Left alive, it
    // would end at x=8, so there is ample time for a second hit to show up.
    Run(20);

    EXPECT_FALSE(pellet.activeSelf());
    // Two entries are the two sides of one contact. The contact with the other box is dropped,
    // because the pellet was already inactive.
    ASSERT_EQ(log.size(), 2u);
    // Both sides of the one contact hear of it, whichever side Box2D put first.
    auto sorted = Sorted(log);
    // "A<Pellet" and "B<Pellet" both sort before "Pellet<...", so the first letter of the first
    // entry names the box that was hit. This relies on one-letter box names.
    std::string victim = sorted[0].substr(0, 1);
    EXPECT_TRUE(victim == "A" || victim == "B");
    EXPECT_EQ(sorted, (std::vector<std::string>{victim + "<Pellet", "Pellet<" + victim}));
}

TEST_F(PhysicsContactTest, HiddenObjectHasNoContactsAndReturnsWhereItWasMovedTo) {
    auto& fighter = Mover("Fighter", {5, 0}, {0, 0}, 0.5f, ColliderCategory::Fighter, false, "Player");
    Static("Ammo1", {5, 0}, ColliderShape::Circle(0.5f), ColliderCategory::Default, true, "Ammo");
    Static("Ammo2", {5, 8}, ColliderShape::Circle(0.5f), ColliderCategory::Default, true, "Ammo");
    Run(2);
    ASSERT_EQ(Sorted(log), (std::vector<std::string>{"Ammo1<Fighter", "Fighter<Ammo1"}));

    log.clear();
    fighter.SetActive(false);
    Run(5);
    std::vector<RayHit> hits;
    world.RayCastAll({0, 0}, {10, 0}, hits);
    // The ray along y=0 crosses the place where the fighter and Ammo1 overlap, so a second hit
    // here would be the hidden fighter. It also shows that rays hit triggers.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->object().name, "Ammo1") << "a hidden body is not hit by rays";

    fighter.SetWorldPosition({5, 8});  // a pool moves hidden objects
    Run(5);
    EXPECT_TRUE(log.empty());
    fighter.SetActive(true);
    Run(2);
    // Contacts start afresh at the new place: Ammo2 is reported, and nothing more is heard from
    // Ammo1.
    EXPECT_EQ(Sorted(log), (std::vector<std::string>{"Ammo2<Fighter", "Fighter<Ammo2"}));
    EXPECT_EQ(fighter.worldPosition(), Vec2(5, 8));
}

TEST_F(PhysicsContactTest, ChildColliderRidesTheBodyAndTellsBothObjects) {
    auto& fighter = Mover("Fighter", {0, 0}, {0, 0}, 0.5f, ColliderCategory::Fighter, false, "Player");
    auto& hitBox = fighter.CreateChild("HitBox");
    hitBox.SetLocalPosition({0, 1});
    hitBox.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
    // The child gets its own log, so its entry can be told from the one its parent receives for
    // the same contact.
    hitBox.AddBehaviour<TriggerLog>(&log);
    fighter.GetBehaviour<Rigidbody>()->SetVelocity({10, 0});
    Run(50);  // the fighter ends near x=10; its hit box with it, at y=1
    fighter.GetBehaviour<Rigidbody>()->SetVelocity({0, 0});
    ASSERT_NEAR(fighter.worldPosition().x, 10, 0.05f);

    // Falling 0.4 per step from y=6, the pellet meets the hit box near y=1.6 after about 11 steps,
    // then goes on through the fighter's own circle. No "Pellet<Fighter" is expected from that
    // second overlap.
    Mover("Pellet", {fighter.worldPosition().x, 6}, {0, -20}, 0.1f, ColliderCategory::Pellet, true);
    Run(20);
    EXPECT_EQ(Sorted(log), (std::vector<std::string>{"Fighter<Pellet", "HitBox<Pellet", "Pellet<HitBox"}));
}

TEST(PhysicsLifetimeTest, SceneMayOutliveOrPredeceaseTheWorld) {
    for (bool worldFirst : {true, false}) {
        auto scene = std::make_unique<Scene>();
        auto world = std::make_unique<PhysicsWorld>();
        auto& o = scene->root().CreateChild("Fighter");
        // The behaviours get a plain pointer to the world, which does not keep it alive, so both
        // orders of destruction have to work.
        o.AddBehaviour<Rigidbody>(BodyType::Dynamic, world.get()).SetVelocity({1, 0});
        o.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::Fighter, false, world.get());
        world->Step(0.02f);
        if (worldFirst) {
            world.reset();
            o.SetActive(false);  // no body left to disable
            o.SetActive(true);
            scene.reset();
        } else {
            // Destroying the scene must take its bodies out of the living world; the count falls
            // to 0 and the world can still step.
            scene.reset();
            EXPECT_EQ(world->bodyCount(), 0);
            world->Step(0.02f);
        }
    }
}
