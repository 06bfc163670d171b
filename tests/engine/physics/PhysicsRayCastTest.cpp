#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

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

TEST_F(PhysicsRayCastTest, OneColliderAnswersAsTheWorldsCastReportsIt) {
    // A moved dynamic sensor and a rotated wall, and rays that enter, graze, miss, start inside,
    // stop short or have no length: the collider's own answer is the world's entry for it, bit
    // for bit, or nothing where the world reports nothing of it.
    SceneObject& sensor = Mover("Sensor", {3, 1}, {1.3f, -0.7f}, 1.25f, ColliderCategory::DangerSensor, true);
    SceneObject& wall = Wall("Wall", {-4, 2}, {0.5f, 2});
    wall.SetLocalRotation(30);
    Run(7);
    struct Ray {
        Vec2 from, to;
    };
    const Ray rays[] = {{{-5, 1}, {12, 1.3f}},  {{3.1f, -6}, {3.6f, 8}},      {{-3, -1.25f}, {9, 0.2f}},
                        {{3.5f, 0.6f}, {9, 9}}, {{-9, 2}, {-6, 2.1f}},        {{10, 1}, {-10, 1.5f}},
                        {{-8, 0}, {2, 4}},      {{3.4f, 0.8f}, {3.4f, 0.8f}}, {{0, -5}, {0.4f, 5}}};
    for (SceneObject* o : {&sensor, &wall}) {
        const Collider* c = o->GetBehaviour<Collider>();
        int entered = 0;
        for (const Ray& r : rays) {
            std::vector<RayHit> hits;
            world.RayCastAll(r.from, r.to, hits);
            const RayHit* listed = nullptr;
            for (const RayHit& h : hits)
                if (h.collider == c) listed = &h;
            const std::optional<RayHit> own = c->RayCast(r.from, r.to);
            ASSERT_EQ(own.has_value(), listed != nullptr) << o->name << " from " << r.from.x << "," << r.from.y;
            if (!own) continue;
            ++entered;
            EXPECT_EQ(own->point, listed->point);
            EXPECT_EQ(own->normal, listed->normal);
            EXPECT_EQ(own->fraction, listed->fraction);
            EXPECT_EQ(own->distance, listed->distance);
        }
        EXPECT_GE(entered, 3) << o->name << ": the rays must mostly hit for the comparison to mean anything";
    }
    // A disabled collider has no fixture and answers nothing.
    sensor.GetBehaviour<Collider>()->SetEnabled(false);
    EXPECT_FALSE(sensor.GetBehaviour<Collider>()->RayCast({-5, 1}, {12, 1.3f}).has_value());
}

TEST_F(PhysicsRayCastTest, FirstTakenHitIsTheFirstOfTheFullListTaken) {
    // Sensors and solids in a row, a wall and a sensor flush at x=9.5: whatever is taken, the
    // answer is the first entry of RayCastAll's list that is taken, ties in creation order.
    Static("NearSensor", {3, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true, "Player");
    Mover("Body", {6, 0.2f}, {0, 0}, 0.5f, ColliderCategory::Fighter, false);
    Static("Flush", {10, 0}, ColliderShape::Box({0.5f, 1}), ColliderCategory::HitBox, true, "Player");
    Wall("Wall", {10, 0}, {0.5f, 2});
    Static("Far", {14, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true, "Player");
    const char* takenNames[][3] = {{"Wall", "Far", ""}, {"Flush", "Wall", ""},     {"Wall", "Flush", ""},
                                   {"Far", "", ""},     {"NearSensor", "Far", ""}, {"Body", "Wall", "Far"},
                                   {"Nothing", "", ""}};
    std::vector<RayHit> all;
    world.RayCastAll({0, 0}, {20, 0}, all);
    for (const auto& names : takenNames) {
        auto taken = [&](const Collider& c) {
            for (const char* n : names)
                if (c.object().name == n) return true;
            return false;
        };
        const RayHit* expected = nullptr;
        for (const RayHit& h : all)
            if (!expected && taken(*h.collider)) expected = &h;
        const std::optional<RayHit> first = world.RayCastFirst({0, 0}, {20, 0}, taken);
        ASSERT_EQ(first.has_value(), expected != nullptr) << names[0];
        if (!first) continue;
        EXPECT_EQ(first->collider, expected->collider) << names[0];
        EXPECT_EQ(first->point, expected->point) << names[0];
        EXPECT_EQ(first->distance, expected->distance) << names[0];
    }
    EXPECT_FALSE(world.RayCastFirst({5, 5}, {5, 5}, [](const Collider&) { return true; }).has_value());
}

TEST_F(PhysicsRayCastTest, SensorThatTouchesNothingIsFoundWhereItsBodyNowStands) {
    // A danger sensor rides a fighter outside Box2D's broad-phase; the world's casts must still
    // find it wherever the body went: flown there, teleported there, hidden and shown again.
    SceneObject& fighter = Mover("Fighter", {0, 0}, {10, 0}, 0.3f, ColliderCategory::Fighter, false);
    SceneObject& danger = fighter.CreateChild("Danger");
    danger.AddBehaviour<Collider>(ColliderShape::Circle(1.0f), ColliderCategory::DangerSensor, true);
    auto* rb = fighter.GetBehaviour<Rigidbody>();
    auto sees = [&](Vec2 at) {
        std::vector<RayHit> hits;
        world.RayCastAll(at + Vec2{-3, 0.6f}, at + Vec2{3, 0.6f}, hits);  // above the body, through the sensor
        for (const RayHit& h : hits)
            if (&h.collider->object() == &danger) return true;
        return false;
    };
    EXPECT_TRUE(sees({0, 0}));
    Run(25);  // to x = 5
    ASSERT_NEAR(fighter.worldPosition().x, 5, 1e-3f);
    EXPECT_TRUE(sees({5, 0}));
    EXPECT_FALSE(sees({0, 0}));

    rb->SetPosition({-20, 7});
    EXPECT_TRUE(sees({-20, 7})) << "a teleport counts before the next step";
    EXPECT_FALSE(sees({5, 0}));
    const std::optional<RayHit> own = danger.GetBehaviour<Collider>()->RayCast({-23, 7.6f}, {-17, 7.6f});
    ASSERT_TRUE(own.has_value());
    EXPECT_NEAR(own->point.x, -20.8f, 1e-3f);

    rb->SetEnabled(false);  // a disabled body's shapes are in no cast
    EXPECT_FALSE(sees({-20, 7}));
    rb->SetEnabled(true);
    EXPECT_TRUE(sees({-20, 7}));

    // Given something to touch, it joins the broad-phase and meets pellets like any hit box.
    danger.AddBehaviour<TriggerLog>(&log);
    danger.GetBehaviour<Collider>()->SetCategory(ColliderCategory::HitBox);
    rb->SetVelocity({0, 0});
    Mover("Pellet", {-20, 10}, {0, -20}, 0.1f, ColliderCategory::Pellet, true);
    Run(10);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"Danger<Pellet", "Fighter<Pellet", "Pellet<Danger"}));
    EXPECT_TRUE(sees({-20, 7}));
}

TEST_F(PhysicsRayCastTest, CategoryMaskKeepsOnlyThoseKindsInTheSameOrder) {
    // One of each kind on the ray, a sensor that touches nothing (kept out of the broad-phase)
    // among them.
    Static("Default", {2, 0}, ColliderShape::Circle(0.5f), ColliderCategory::Default, false);
    Static("Detector", {4, 0}, ColliderShape::Circle(1.0f), ColliderCategory::DangerSensor, true);
    Static("HitBox", {6, 0}, ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true, "Player");
    Mover("Fighter", {8, 0}, {0, 0}, 0.5f, ColliderCategory::Fighter, false);
    Wall("Wall", {10, 0}, {0.5f, 2});
    Static("Flush", {10, 0}, ColliderShape::Box({0.5f, 1}), ColliderCategory::HitBox, true, "Player");
    Run(1);
    std::vector<RayHit> all;
    world.RayCastAll({0, 0}, {20, 0}, all);
    ASSERT_EQ(all.size(), 6u);

    auto bits = [](std::initializer_list<ColliderCategory> cs) {
        uint16_t b = 0;
        for (ColliderCategory c : cs) b |= CategoryBits(c);
        return b;
    };
    using C = ColliderCategory;
    for (uint16_t mask : {bits({C::Wall, C::HitBox}), bits({C::DangerSensor}), bits({C::Fighter, C::Default}),
                          bits({C::Pellet}), kAnyCategory}) {
        std::vector<RayHit> expected;
        for (const RayHit& h : all)
            if (CategoryBits(h.collider->category()) & mask) expected.push_back(h);
        std::vector<RayHit> masked;
        world.RayCastAll({0, 0}, {20, 0}, masked, mask);
        EXPECT_EQ(Names(masked), Names(expected)) << mask;

        // The filter comes before the caller's test: it is never asked about the others.
        int asked = 0, askedOutside = 0;
        const std::optional<RayHit> first = world.RayCastFirst({0, 0}, {20, 0}, mask, [&](const Collider& c) {
            ++asked;
            askedOutside += (CategoryBits(c.category()) & mask) == 0;
            return c.object().name != "HitBox";
        });
        EXPECT_EQ(askedOutside, 0) << mask;
        const RayHit* firstTaken = nullptr;
        for (const RayHit& h : expected)
            if (!firstTaken && h.collider->object().name != "HitBox") firstTaken = &h;
        ASSERT_EQ(first.has_value(), firstTaken != nullptr) << mask;
        if (first) {
            EXPECT_EQ(first->collider, firstTaken->collider) << mask;
        }

        const RayHit* solid = nullptr;
        for (const RayHit& h : expected)
            if (!solid && !h.collider->isSensor()) solid = &h;
        const std::optional<RayHit> closest = world.RayCastClosest({0, 0}, {20, 0}, mask);
        ASSERT_EQ(closest.has_value(), solid != nullptr) << mask;
        if (closest) {
            EXPECT_EQ(closest->collider, solid->collider) << mask;
        }
    }
}

namespace {
// Takes every wall and every other hit box: the answer depends on the order.
bool TakenForTest(const Collider& c) {
    return c.category() == ColliderCategory::Wall || (c.serial() % 2 == 0 && c.tag() == "Player");
}

// RayCastFirst must give the first hit of Box2D's full list that it takes, to the last bit.
void ExpectFirstTakenAsFullList(PhysicsWorld& world, Vec2 from, Vec2 to, uint16_t mask, const std::string& where) {
    std::vector<RayHit> all;
    world.RayCastAll(from, to, all, mask);
    const RayHit* expected = nullptr;
    for (const RayHit& h : all)
        if (!expected && TakenForTest(*h.collider)) expected = &h;
    const std::optional<RayHit> first = world.RayCastFirst(from, to, mask, TakenForTest);
    ASSERT_EQ(first.has_value(), expected != nullptr) << where;
    if (!first) return;
    EXPECT_EQ(first->collider, expected->collider) << where;
    EXPECT_EQ(first->point, expected->point) << where;
    EXPECT_EQ(first->normal, expected->normal) << where;
    EXPECT_EQ(first->fraction, expected->fraction) << where;
}

const uint16_t kCastMasks[] = {
    static_cast<uint16_t>(CategoryBits(ColliderCategory::Wall) | CategoryBits(ColliderCategory::HitBox)),
    CategoryBits(ColliderCategory::HitBox), kAnyCategory};
}  // namespace

// Casts for kinds that swept colliders touch read the sweeps' grid between steps; whatever moved,
// appeared or went since, the answers are those of the full list Box2D's tree gives.
TEST_F(PhysicsRayCastTest, FirstTakenAnswersAlikeWhicheverWayTheCastGoes) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-12, 12);
    auto& probe = Make("Probe", {100, 100});
    probe.AddBehaviour<Collider>(ColliderShape::Circle(0.1f), ColliderCategory::Pellet, true).SetSwept(true);
    std::vector<SceneObject*> walkers;
    for (int i = 0; i < 12; ++i) {
        Wall("Wall" + std::to_string(i), {u(rng), u(rng)}, {0.2f + std::abs(u(rng)) / 6, 0.2f + std::abs(u(rng)) / 6});
        auto& w = Mover("Walker" + std::to_string(i), {u(rng), u(rng)}, {u(rng) / 4, u(rng) / 4}, 0.4f,
                        ColliderCategory::WallsOnly, false);
        auto& box = w.CreateChild("HitBox");
        box.tag = "Player";
        box.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
        w.CreateChild("Sensor").AddBehaviour<Collider>(ColliderShape::Circle(1.1f), ColliderCategory::DangerSensor,
                                                       true);
        walkers.push_back(&w);
    }
    for (int round = 0; round < 60; ++round) {
        Run(1);
        // Now and then something moves, hides or shows between the step and the casts.
        if (round % 5 == 1)
            walkers[static_cast<size_t>(round) % walkers.size()]->GetBehaviour<Rigidbody>()->SetPosition(
                {u(rng), u(rng)});
        if (round % 7 == 2) {
            SceneObject& w = *walkers[static_cast<size_t>(round / 7) % walkers.size()];
            w.SetActive(!w.activeSelf());
        }
        for (int cast = 0; cast < 40; ++cast) {
            const Vec2 from{u(rng), u(rng)};
            const Vec2 to = from + Vec2{u(rng), u(rng)} * 0.5f;
            ExpectFirstTakenAsFullList(world, from, to, kCastMasks[cast % 3],
                                       std::to_string(round) + "/" + std::to_string(cast));
        }
    }
}

// Fighters die, respawn and are teleported between the casts of one step, their hit boxes come and
// go or change kind; rays run every way, along the grid's lines too, some across the whole field.
TEST_F(PhysicsRayCastTest, FirstTakenAnswersAlikeWhenBodiesChangeBetweenCasts) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-12, 12);
    std::uniform_int_distribution<int> pick(0, 9);
    auto& probe = Make("Probe", {100, 100});
    probe.AddBehaviour<Collider>(ColliderShape::Circle(0.1f), ColliderCategory::Pellet, true).SetSwept(true);
    std::vector<SceneObject*> walkers, boxes;
    for (int i = 0; i < 16; ++i) {
        if (i % 2 == 0) Wall("Wall" + std::to_string(i), {u(rng), u(rng)}, {0.3f, 1.5f});
        auto& w = Mover("Walker" + std::to_string(i), {u(rng), u(rng)}, {u(rng) / 4, u(rng) / 4}, 0.4f,
                        ColliderCategory::WallsOnly, false);
        auto& box = w.CreateChild("HitBox");
        box.tag = "Player";
        box.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
        walkers.push_back(&w);
        boxes.push_back(&box);
    }
    auto ray = [&](int kind) -> std::pair<Vec2, Vec2> {
        const Vec2 from{u(rng), u(rng)};
        switch (kind % 4) {
            case 0:
                return {from, {from.x, u(rng)}};  // straight up or down a column
            case 1:
                return {from, {u(rng), from.y}};  // along a row
            case 2:
                return {from, -from};  // across the field
            default:
                return {from, from + Vec2{u(rng), u(rng)} * 0.3f};
        }
    };
    for (int round = 0; round < 40; ++round) {
        Run(1);
        for (int cast = 0; cast < 60; ++cast) {
            const size_t i = static_cast<size_t>(pick(rng) + 6 * (cast % 2));
            switch (pick(rng)) {
                case 0:
                    walkers[i]->GetBehaviour<Rigidbody>()->SetPosition({u(rng), u(rng)});
                    break;
                case 1:
                    walkers[i]->SetActive(!walkers[i]->activeSelf());
                    break;
                case 2:
                    boxes[i]->SetActive(!boxes[i]->activeSelf());
                    break;
                case 3: {
                    Collider& c = *boxes[i]->GetBehaviour<Collider>();
                    c.SetCategory(c.category() == ColliderCategory::HitBox ? ColliderCategory::DangerSensor
                                                                           : ColliderCategory::HitBox);
                    break;
                }
                default:
                    break;
            }
            const auto [from, to] = ray(cast);
            ExpectFirstTakenAsFullList(world, from, to, kCastMasks[cast % 3],
                                       std::to_string(round) + "/" + std::to_string(cast));
        }
    }
}
