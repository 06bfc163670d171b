#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
using PhysicsBodyTest = PhysicsTest;
}  // namespace

TEST_F(PhysicsBodyTest, WallStopsADynamicCircleAtAnySpeed) {
    struct Case {
        float speed;
        float density;  // 0 is refused: a massless body would pass through
    };
    const Case cases[] = {{5, 1}, {30, 1}, {95, 1}, {30, 0}};
    float y = 0;
    for (const auto& c : cases) {
        auto& fighter = Mover("Fighter", {0, y}, {c.speed, 0}, 0.5f, ColliderCategory::Fighter, false);
        fighter.GetBehaviour<Collider>()->SetDensity(c.density);
        Wall("Wall", {10, y}, {0.5f, 1.5f});
        auto& rb = *fighter.GetBehaviour<Rigidbody>();
        float maxX = 0;
        for (int i = 0; i < 100; ++i) {
            Run(1);
            maxX = std::max(maxX, fighter.worldPosition().x);
            rb.SetVelocity({c.speed, 0});  // keep pushing, like a held stick
        }
        EXPECT_LT(maxX, 9.0f + 0.02f) << "speed " << c.speed << " density " << c.density;
        EXPECT_GT(fighter.worldPosition().x, 8.9f) << "speed " << c.speed;
        EXPECT_EQ(fighter.worldPosition(), rb.position()) << "the object follows its body";
        y += 5;
    }
}

TEST_F(PhysicsBodyTest, AWallsOnlyBodyPassesFightersAndStopsAtWalls) {
    auto& bot = Mover("Bot", {0, 0}, {5, 0}, 0.5f, ColliderCategory::WallsOnly, false);
    Static("Fighter", {4, 0}, ColliderShape::Circle(0.5f), ColliderCategory::Fighter, false);
    Static("OtherBot", {6.5f, 0}, ColliderShape::Circle(0.5f), ColliderCategory::WallsOnly, false);
    Wall("Wall", {10, 0}, {0.5f, 1.5f});
    auto& rb = *bot.GetBehaviour<Rigidbody>();
    for (int i = 0; i < 150; ++i) {
        Run(1);
        rb.SetVelocity({5, 0});
    }
    EXPECT_NEAR(bot.worldPosition().x, 9.0f, 0.02f) << "through the fighter and the other bot, onto the wall";
    EXPECT_NEAR(bot.worldPosition().y, 0.0f, 1e-3f) << "nothing pushed it aside on the way";
    EXPECT_TRUE(log.empty()) << "no trigger along the way";
}

TEST_F(PhysicsBodyTest, MovingTheObjectMovesItsBody) {
    for (BodyType type : {BodyType::Kinematic, BodyType::Dynamic}) {
        auto& o = Make("Mover", {0, 0});
        o.AddBehaviour<Rigidbody>(type);
        o.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::Fighter);
        Run(1);
        o.SetWorldPosition({5, 0});
        Run(1);
        EXPECT_EQ(o.worldPosition(), Vec2(5, 0)) << "the step kept the new place";
        auto hit = world.RayCastClosest({0, 0}, {10, 0});
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
        o.Destroy();
        scene.CollectGarbage();
    }
}

TEST_F(PhysicsBodyTest, TeleportAndVelocityAcrossHiding) {
    auto& pellet = Mover("Pellet", {0, 0}, {10, 0}, 0.1f, ColliderCategory::Pellet, true);
    auto& rb = *pellet.GetBehaviour<Rigidbody>();
    Run(10);
    EXPECT_NEAR(pellet.worldPosition().x, 2.0f, 1e-3f);
    EXPECT_EQ(rb.velocity(), Vec2(10, 0));

    rb.SetPosition({-4, 3});
    EXPECT_EQ(pellet.worldPosition(), Vec2(-4, 3));
    Run(1);
    EXPECT_NEAR(pellet.worldPosition().x, -3.8f, 1e-3f);

    pellet.SetActive(false);
    EXPECT_EQ(rb.velocity(), Vec2(0, 0)) << "a hidden body forgets its motion";
    pellet.SetActive(true);
    Run(5);
    EXPECT_NEAR(pellet.worldPosition().x, -3.8f, 1e-4f);

    pellet.SetActive(false);
    rb.SetVelocity({0, 5});  // fired from a pool before showing
    pellet.SetActive(true);
    Run(10);
    EXPECT_NEAR(pellet.worldPosition().y, 4.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, ColliderMadeBeforeItsRigidbodyJoinsIt) {
    auto& o = Make("Late", {0, 0});
    o.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::Fighter);
    EXPECT_EQ(world.bodyCount(), 1);  // static for now
    auto& rb = o.AddBehaviour<Rigidbody>(BodyType::Dynamic);
    EXPECT_EQ(world.bodyCount(), 1);  // the static one is gone
    EXPECT_EQ(o.GetBehaviour<Collider>()->attachedRigidbody(), &rb);
    rb.SetVelocity({10, 0});
    Run(10);
    auto hit = world.RayCastClosest({5, 0}, {0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 2.5f, 1e-3f) << "the shape moved with the body";
}

TEST_F(PhysicsBodyTest, ASensorOutOfTheBroadPhaseStillWeighsOnItsBody) {
    // Two lanes: a body bumps an equal resting one. Its big sensor touches nothing in one lane (a
    // danger sensor, kept out of Box2D's broad-phase) and is an ordinary sensor in the other; the
    // bump must come out the same to the bit, so the body weighs the same in both.
    struct Lane {
        Rigidbody* mover;
        Rigidbody* target;
    };
    auto lane = [&](float y, ColliderCategory sensor) {
        auto& m = Mover("Mover", {0, y}, {4, 0}, 0.5f, ColliderCategory::Fighter, false);
        m.CreateChild("Sensor").AddBehaviour<Collider>(ColliderShape::Circle(1.5f), sensor, true);
        auto& t = Mover("Target", {3, y}, {0, 0}, 0.5f, ColliderCategory::Fighter, false);
        return Lane{m.GetBehaviour<Rigidbody>(), t.GetBehaviour<Rigidbody>()};
    };
    const Lane outside = lane(0, ColliderCategory::DangerSensor);
    const Lane inside = lane(10, ColliderCategory::HitBox);
    Run(40);
    // No bounce: the pair moves on together at the heavy mover's share of its speed, about 3.6
    // rather than the 2 of two equal bodies.
    ASSERT_GT(inside.target->velocity().x, 3.0f);
    EXPECT_EQ(outside.mover->velocity(), inside.mover->velocity());
    EXPECT_EQ(outside.target->velocity(), inside.target->velocity());
    EXPECT_EQ(outside.mover->position().x, inside.mover->position().x);
    EXPECT_EQ(outside.target->position().x, inside.target->position().x);
}
