/*
 * Drives the physics world through the frame loop instead of stepping it by hand, and checks the
 * order of callbacks within one frame. A behaviour on the moving fighter writes each callback to a
 * list, and the frame in which it meets the ammo is compared whole.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

using namespace physics_test;

namespace {
using PhysicsFrameLoopTest = PhysicsTest;

// Steers in FixedUpdate and notes where in the frame each callback lands.
struct Pilot : Behaviour {
    std::vector<std::string>* events;
    explicit Pilot(std::vector<std::string>* e) : events(e) {}
    void FixedUpdate(float) override {
        object().GetBehaviour<Rigidbody>()->SetVelocity({25, 0});
        events->push_back("fixed");
    }
    void Update(float) override { events->push_back("update"); }
    // The flag is read during the callback, so the text tells whether contacts were delivered
    // inside the fixed step or after it.
    void OnTriggerEnter(Collider& other) override {
        events->push_back(std::string(Time::inFixedStep ? "trigger-in-step:" : "trigger-outside:") + other.tag());
    }
};
}  // namespace

TEST_F(PhysicsFrameLoopTest, BoundWorldStepsAfterFixedUpdateAndTriggersBeforeUpdate) {
    Time::Reset();
    FrameLoop loop(scene);
    world.BindTo(loop);
    std::vector<std::string> events;
    auto& fighter = Mover("Fighter", {0, 0}, {0, 0}, 0.5f, ColliderCategory::Fighter, false, "Player");
    fighter.AddBehaviour<Pilot>(&events);
    Static("Ammo", {2, 0}, ColliderShape::Circle(0.5f), ColliderCategory::Default, true, "Ammo");

    // One physics step per frame: fixed, step, triggers, update.
    std::vector<std::string> frameWithTrigger;
    // The circles touch once the fighter's centre nears x=1, some frames in; the list is cleared
    // each frame so that the copy holds that frame alone.
    for (int frame = 0; frame < 20 && frameWithTrigger.empty(); ++frame) {
        events.clear();
        loop.RunFrame(Time::fixedDeltaTime);
        for (auto& e : events)
            if (e.rfind("trigger", 0) == 0) frameWithTrigger = events;
    }
    EXPECT_EQ(frameWithTrigger, (std::vector<std::string>{"fixed", "trigger-in-step:Ammo", "update"}));
    // The fighter is created at rest, so it gets this far only if the velocity set in FixedUpdate
    // was simulated.
    EXPECT_GT(fighter.worldPosition().x, 0.5f) << "the loop stepped the world";
}
