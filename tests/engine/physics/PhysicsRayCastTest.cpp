#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
using PhysicsRayCastTest = PhysicsTest;

std::vector<std::string> Names(const std::vector<RayHit>& hits) {
    std::vector<std::string> v;
    for (auto& h : hits) v.push_back(h.collider->object().name);
    return v;
}
}  // namespace

TEST_F(PhysicsRayCastTest, ReturnsEveryHitNearestFirstSensorsIncluded) {
    // Made out of order, so creation order cannot pass for distance order.
    Wall("Wall", {10, 0}, {0.5f, 2});
    Mover("Fighter", {14, 0}, {0, 0}, 0.5f, ColliderCategory::Fighter, false);
    Static("HitBox", {6, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
    Static("Detector", {4, 0}, ColliderShape::Circle(1.0f), ColliderCategory::DangerSensor, true, "BotDangerDetector");
    Static("Aside", {6, 5}, ColliderShape::Circle(0.5f), ColliderCategory::Default, false);

    std::vector<RayHit> hits;
    ASSERT_EQ(world.RayCastAll({0, 0}, {20, 0}, hits), 4u);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Detector", "HitBox", "Wall", "Fighter"}));
    const float expected[] = {3.0f, 5.5f, 9.5f, 13.5f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f) << i;
        EXPECT_NEAR(hits[i].fraction, expected[i] / 20, 1e-4f) << i;
        EXPECT_NEAR(hits[i].point.x, expected[i], 1e-3f) << i;
        EXPECT_NEAR(hits[i].normal.x, -1, 1e-3f) << i;
    }
    EXPECT_EQ(hits[0].collider->tag(), "BotDangerDetector");
    EXPECT_TRUE(hits[0].collider->isSensor());

    auto solid = world.RayCastClosest({0, 0}, {20, 0});
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(solid->collider->object().name, "Wall");
    EXPECT_NEAR(solid->distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsRayCastTest, RayFromInsideACircleSkipsThatCircle) {
    Mover("Shooter", {0, 0}, {0, 0}, 0.5f, ColliderCategory::Fighter, false);
    Wall("Wall", {5, 0}, {0.5f, 2});
    std::vector<RayHit> hits;
    world.RayCastAll({0, 0}, {10, 0}, hits);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Wall"}));
}

TEST_F(PhysicsRayCastTest, EqualDistancesKeepCreationOrder) {
    // A sensor flush with a wall face: both hit at x=4.5.
    for (bool wallFirst : {true, false}) {
        float y = wallFirst ? 0 : 10;
        if (wallFirst) Wall("Wall", {5, y}, {0.5f, 1});
        Static("Sensor", {5, y}, ColliderShape::Box({0.5f, 1}), ColliderCategory::HitBox, true);
        if (!wallFirst) Wall("Wall", {5, y}, {0.5f, 1});
        std::vector<RayHit> hits;
        for (int repeat = 0; repeat < 3; ++repeat) {
            world.RayCastAll({0, y}, {10, y}, hits);
            ASSERT_EQ(hits.size(), 2u);
            EXPECT_EQ(hits[0].fraction, hits[1].fraction);
            EXPECT_EQ(Names(hits), wallFirst ? (std::vector<std::string>{"Wall", "Sensor"})
                                             : (std::vector<std::string>{"Sensor", "Wall"}));
        }
    }
}

TEST_F(PhysicsRayCastTest, DegenerateOrEmptyRaysFindNothing) {
    Wall("Wall", {5, 0}, {0.5f, 2});
    std::vector<RayHit> hits{RayHit{}};
    EXPECT_EQ(world.RayCastAll({5, 0}, {5, 0}, hits), 0u);
    EXPECT_TRUE(hits.empty()) << "the output is cleared";
    EXPECT_FALSE(world.RayCastClosest({5, 0}, {5, 0}).has_value());
    EXPECT_FALSE(world.RayCastClosest({0, 5}, {10, 5}).has_value());
}
