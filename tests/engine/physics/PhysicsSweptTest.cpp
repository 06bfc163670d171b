// Swept colliders: triggers moved by game code that the world sweeps after each step instead of
// simulating them as bodies.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/SweptCircle.h"

using namespace physics_test;

namespace {

struct SpendOnHit : Behaviour {
    void OnTriggerEnter(Collider&) override { object().SetActive(false); }
};

class PhysicsSweptTest : public PhysicsTest {
protected:
    SceneObject& Swept(const std::string& name, Vec2 at, float radius = 0.1f, bool spends = true) {
        auto& o = Make(name, at, "Ammo");
        o.AddBehaviour<Collider>(ColliderShape::Circle(radius), ColliderCategory::Pellet, true).SetSwept(true);
        o.AddBehaviour<TriggerLog>(&log);
        if (spends) o.AddBehaviour<SpendOnHit>();
        return o;
    }
    // Moves `o` by `step` per physics step, as game code would, until it is hidden or `steps` ran.
    int Fly(SceneObject& o, Vec2 step, int steps) {
        int i = 0;
        for (; i < steps && o.activeSelf(); ++i) {
            o.SetWorldPosition(o.worldPosition() + step);
            Run(1);
        }
        return i;
    }
};

}  // namespace

// Box2D's own overlap test, at many points along the way, is the reference the sweep must agree
// with: never a touch it reports before the circle really touches, never a touch it misses.
TEST(SweptCircle, FirstTouchAgreesWithBox2DsOverlapAlongTheWay) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> u(-1, 1);
    constexpr int kSamples = 400;
    constexpr float kGrace = 2e-4f;  // radius slack either side, for float rounding
    for (int round = 0; round < 3000; ++round) {
        b2CircleShape circle;
        b2PolygonShape box;
        const bool isBox = round % 2 == 0;
        if (isBox)
            box.SetAsBox(0.05f + std::abs(u(rng)), 0.05f + std::abs(u(rng)), b2Vec2(0.3f * u(rng), 0.3f * u(rng)),
                         3 * u(rng));
        else {
            circle.m_radius = 0.05f + std::abs(u(rng));
            circle.m_p.Set(0.3f * u(rng), 0.3f * u(rng));
        }
        const b2Shape& shape = isBox ? static_cast<const b2Shape&>(box) : circle;
        const b2Transform xf(b2Vec2(u(rng), u(rng)), b2Rot(0));
        SweptCircle sweep{{3 * u(rng), 3 * u(rng)}, {3 * u(rng), 3 * u(rng)}, 0.05f + 0.2f * std::abs(u(rng))};
        if (round % 7 == 0) sweep.to = sweep.from;  // standing still

        auto overlapsAt = [&](float t, float radius) {
            b2CircleShape probe;
            probe.m_radius = radius;
            const Vec2 p = sweep.from + (sweep.to - sweep.from) * t;
            return b2TestOverlap(&probe, 0, &shape, 0, b2Transform(b2Vec2(p.x, p.y), b2Rot(0)), xf);
        };
        const std::optional<float> t = sweep.FirstTouch(shape, xf);
        if (t) {
            ASSERT_GE(*t, 0.0f);
            ASSERT_LE(*t, 1.0f);
            EXPECT_TRUE(overlapsAt(*t, sweep.radius + kGrace)) << "round " << round << " at " << *t;
        }
        for (int i = 0; i <= kSamples; ++i) {
            const float s = static_cast<float>(i) / kSamples;
            if (t && s >= *t) break;
            EXPECT_FALSE(overlapsAt(s, sweep.radius - kGrace)) << "round " << round << " missed at " << s;
        }
        EXPECT_EQ(sweep.TouchesAtEnd(shape, xf) ? 1 : 0, overlapsAt(1, sweep.radius) ? 1 : 0) << "round " << round;
    }
}

TEST_F(PhysicsSweptTest, FindsWhatItsCategoryTouchesHoweverFastItFlies) {
    // Each case: one collider across the path of a pellet flying 1.2 units a step (60/s), far
    // more than the collider is thick.
    struct Case {
        const char* name;
        ColliderShape shape;
        Vec2 at;
        ColliderCategory category;
        bool sensor;
        bool touched;
    };
    const Case cases[] = {
        {"ThinWall", ColliderShape::Box({0.02f, 2}), {5.3f, 0}, ColliderCategory::Wall, false, true},
        {"GrazedHitBox", ColliderShape::Circle(0.4f), {5.3f, 0.49f}, ColliderCategory::HitBox, true, true},
        {"MissedHitBox", ColliderShape::Circle(0.4f), {5.3f, 0.53f}, ColliderCategory::HitBox, true, false},
        {"TurnedWall", ColliderShape::Box({0.02f, 1}, {}, 45), {4.7f, 0.6f}, ColliderCategory::Wall, false, true},
        {"DangerSensor", ColliderShape::Circle(1.1f), {5.3f, 0}, ColliderCategory::DangerSensor, true, false},
        {"Pickup", ColliderShape::Circle(0.4f), {5.3f, 0}, ColliderCategory::Default, true, false},
        {"SolidBody", ColliderShape::Circle(0.4f), {5.3f, 0}, ColliderCategory::Fighter, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto& target = Static(c.name, c.at, c.shape, c.category, c.sensor);
        auto& pellet = Swept("Pellet", {0, 0});
        const int steps = Fly(pellet, {1.2f, 0}, 10);
        if (c.touched) {
            EXPECT_EQ(log,
                      (std::vector<std::string>{"Pellet<" + std::string(c.name), std::string(c.name) + "<Pellet"}));
            EXPECT_EQ(steps, 5) << "spent in the step that crossed it";
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_TRUE(pellet.activeSelf());
        }
        target.Destroy();
        pellet.Destroy();
        scene.CollectGarbage();
    }
}

TEST_F(PhysicsSweptTest, NearestAlongTheWayComesFirstThenTheOlderCollider) {
    // Met in one step: the far box made first, the near one second.
    Static("Far", {6, 0}, ColliderShape::Circle(0.4f), ColliderCategory::HitBox, true);
    Static("Near", {4, 0}, ColliderShape::Circle(0.4f), ColliderCategory::HitBox, true);
    auto& pellet = Swept("Pellet", {2, 0});
    Fly(pellet, {6, 0}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Pellet<Near", "Near<Pellet"}))
        << "spent on the first, the far one unhurt";

    // Two in the same place: the one made first.
    log.clear();
    Static("Older", {4, 10}, ColliderShape::Circle(0.4f), ColliderCategory::HitBox, true);
    Static("Newer", {4, 10}, ColliderShape::Circle(0.4f), ColliderCategory::HitBox, true);
    auto& second = Swept("Second", {2, 10});
    Fly(second, {6, 0}, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Second<Older", "Older<Second"}));
}

TEST_F(PhysicsSweptTest, SeveralTriggersReportInTheOrderTheyWereShown) {
    // Both meet the box in the same step; the one shown first spends itself on it and hides it.
    auto& box = Static("Box", {5, 0}, ColliderShape::Circle(0.4f), ColliderCategory::HitBox, true);
    box.AddBehaviour<SpendOnHit>();
    auto& later = Swept("Later", {4, 1}, 0.1f, true);
    auto& earlier = Swept("Earlier", {4, -1}, 0.1f, true);
    later.SetActive(false);
    later.SetActive(true);  // shown again: now the newer of the two
    earlier.SetWorldPosition({5, 0});
    later.SetWorldPosition({5, 0});
    Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Earlier<Box", "Box<Earlier"}));
    EXPECT_FALSE(box.activeSelf());
    EXPECT_TRUE(later.activeSelf()) << "its contact was with a box already gone";
}

// Hidden and destroyed triggers leave gaps in the world's list; those left keep the order they
// were shown in, whoever came and went between.
TEST_F(PhysicsSweptTest, TheOrderOfShowingOutlivesTriggersThatCameAndWent) {
    Static("Pad", {0, 0}, ColliderShape::Box({1, 1}), ColliderCategory::HitBox, true);
    std::vector<SceneObject*> pellets;
    for (int i = 0; i < 8; ++i) pellets.push_back(&Swept("P" + std::to_string(i), {-5, 0}, 0.1f, false));
    Run(1);
    pellets[1]->SetActive(false);
    pellets[5]->Destroy();
    scene.CollectGarbage();
    pellets[6]->SetActive(false);
    pellets[1]->SetActive(true);  // now the newest
    auto& late = Swept("Late", {-5, 0}, 0.1f, false);
    Run(1);
    pellets[3]->SetActive(false);
    for (SceneObject* p : {pellets[0], pellets[1], pellets[2], pellets[4], pellets[7], &late})
        p->SetWorldPosition({0, 0});
    log.clear();
    Run(1);
    std::vector<std::string> order;
    for (const std::string& line : log)
        if (line.rfind("Pad<", 0) == 0) order.push_back(line.substr(4));
    EXPECT_EQ(order, (std::vector<std::string>{"P0", "P2", "P4", "P7", "P1", "Late"}));
}

TEST_F(PhysicsSweptTest, ShownOnAColliderItTouchesAfterTheFirstStep) {
    Wall("Wall", {0, 0}, {0.5f, 0.5f});
    auto& pellet = Swept("Pellet", {0.2f, 0});
    world.Step(0.02f);
    EXPECT_TRUE(log.empty()) << "queued during the step, not delivered";
    EXPECT_EQ(world.pendingContactCount(), 1u);
    world.DeliverContacts();
    EXPECT_EQ(log, (std::vector<std::string>{"Pellet<Wall", "Wall<Pellet"}));
    EXPECT_FALSE(pellet.activeSelf());
}

TEST_F(PhysicsSweptTest, BeginsOnceWhileItRestsAndAgainWhenItComesBack) {
    Static("Pad", {0, 0}, ColliderShape::Box({1, 1}), ColliderCategory::HitBox, true);
    auto& probe = Swept("Probe", {-3, 0}, 0.1f, false);
    Fly(probe, {1, 0}, 3);  // onto the pad at x=0
    Run(5);                 // resting there
    EXPECT_EQ(log.size(), 2u);
    Fly(probe, {3, 0}, 1);  // off it
    EXPECT_EQ(log.size(), 2u);
    Fly(probe, {-3, 0}, 1);  // back on
    EXPECT_EQ(log.size(), 4u);

    // Hidden on the pad and shown there again: a fresh start, so it hears of the pad anew.
    probe.SetActive(false);
    probe.SetActive(true);
    Run(1);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(PhysicsSweptTest, SweepsFromWhereItWasShownAndMeetsBodiesWhereTheStepLeftThem) {
    // Shown again beyond a wall: it did not fly through it.
    Wall("Wall", {5, 0}, {0.5f, 2});
    auto& pellet = Swept("Pellet", {0, 0});
    pellet.SetActive(false);
    pellet.SetWorldPosition({10, 0});
    pellet.SetActive(true);
    Run(1);
    EXPECT_TRUE(log.empty());

    // A body walking into a pellet standing still: met where the step moved it, not where it was.
    auto& walker = Mover("Walker", {10, 3}, {0, -50}, 0.4f, ColliderCategory::HitBox, true);
    world.Step(0.02f);  // the walker to y=2
    EXPECT_EQ(world.pendingContactCount(), 0u);
    int steps = 1;
    for (; steps < 10 && log.empty(); ++steps) Run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Pellet<Walker", "Walker<Pellet"}));
    EXPECT_LE(walker.worldPosition().y, 0.5f + 1e-3f);
    EXPECT_GT(walker.worldPosition().y, 0.5f - 1.0f - 1e-3f) << "met in the step it arrived";

    // A hidden body is not met.
    log.clear();
    walker.SetActive(false);
    auto& other = Swept("Other", {10, 0});
    Run(3);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(other.activeSelf());
}

TEST_F(PhysicsSweptTest, OnlySensorCirclesAreSweptAndNoRigidbodyTakesThemOver) {
    auto& box = Make("Box", {0, 0});
    auto& c = box.AddBehaviour<Collider>(ColliderShape::Box({1, 1}), ColliderCategory::Pellet, true);
    c.SetSwept(true);
    EXPECT_FALSE(c.swept());
    EXPECT_TRUE(c.hasFixture());

    auto& pellet = Swept("Pellet", {20, 0});
    const int bodies = world.bodyCount();
    pellet.AddBehaviour<Rigidbody>(BodyType::Dynamic);
    Collider& swept = *pellet.GetBehaviour<Collider>();
    EXPECT_TRUE(swept.swept());
    EXPECT_EQ(swept.attachedRigidbody(), nullptr);
    EXPECT_FALSE(swept.hasFixture());
    EXPECT_EQ(world.bodyCount(), bodies + 1) << "the body alone, no fixture of the trigger on it";
    std::vector<RayHit> hits;
    EXPECT_EQ(world.RayCastAll({15, 0}, {25, 0}, hits), 0u) << "rays do not see it";
}

TEST_F(PhysicsSweptTest, MeetsCollidersMadeMovedOrGoneSinceTheLastSweep) {
    // A first sweep files what stands then.
    auto& first = Swept("First", {-50, -50});
    Run(1);
    EXPECT_EQ(world.pendingContactCount(), 0u);

    struct Case {
        const char* name;
        Vec2 from, to;
        bool touched;
    };
    // A wall made after sweeps began, on the far side of the origin (negative cells).
    Wall("Late", {-7, -3}, {0.5f, 0.5f});
    // A wall far longer than the grid files by cell.
    Wall("Long", {0, 40}, {400, 0.5f});
    // A static body moved after it was filed.
    auto& moved = Make("Moved", {20, 20});
    moved.AddBehaviour<Rigidbody>(BodyType::Static);
    moved.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::HitBox, true);
    moved.AddBehaviour<TriggerLog>(&log);
    Run(1);
    moved.GetBehaviour<Rigidbody>()->SetPosition({30, -30});
    // A wall gone: not met, and not a dangling thing to look at.
    auto& gone = Wall("Gone", {10, 0}, {0.5f, 2});
    Run(1);
    gone.Destroy();
    scene.CollectGarbage();

    const Case cases[] = {
        {"Late", {-9, -3}, {-5, -3}, true},
        {"Long", {350, 38}, {350, 42}, true},
        {"Long", {-390, 42}, {-390, 38}, true},
        {"MovedAway", {19, 20}, {21, 20}, false},
        {"MovedThere", {29, -30}, {31, -30}, true},
        {"Gone", {8, 0}, {12, 0}, false},
        // Moved by game code across the world in one step: still swept all the way.
        {"AcrossTheWorld", {-5000, -3}, {5000, -3}, true},
    };
    first.SetActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto& pellet = Swept("Pellet", c.from);
        pellet.SetWorldPosition(c.to);
        Run(1);
        EXPECT_EQ(!pellet.activeSelf(), c.touched);
        pellet.Destroy();
        scene.CollectGarbage();
    }
}

// A hit box rides its fighter out of Box2D's broad-phase while no fixture is of a kind it touches
// (only swept pellets meet it); sweeps and casts must still find it where its body now stands, and
// it joins the broad-phase once something there could touch it.
TEST_F(PhysicsSweptTest, AHitBoxOutOfTheBroadPhaseIsMetAndSeenWhereItsBodyStands) {
    Wall("Wall", {0, -6}, {8, 0.5f});
    auto& fighter = Mover("Fighter", {0, 0}, {5, 0}, 0.35f, ColliderCategory::WallsOnly, false);
    auto& hitBoxObject = fighter.CreateChild("HitBox");
    auto& hitBox = hitBoxObject.AddBehaviour<Collider>(ColliderShape::Circle(0.4f), ColliderCategory::HitBox, true);
    hitBoxObject.AddBehaviour<TriggerLog>(&log);
    Run(20);  // to x = 2
    fighter.GetBehaviour<Rigidbody>()->SetVelocity({});
    ASSERT_NEAR(fighter.worldPosition().x, 2, 1e-3f);
    EXPECT_FALSE(hitBox.InBroadPhase());
    EXPECT_TRUE(hitBox.InWorld());

    const uint16_t lineOfFire = CategoryBits(ColliderCategory::Wall) | CategoryBits(ColliderCategory::HitBox);
    auto anything = [](const Collider&) { return true; };
    for (Vec2 from : {Vec2{-3, 0}, Vec2{0, 0}}) {
        const std::optional<RayHit> first = world.RayCastFirst(from, {5, 0}, lineOfFire, anything);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->collider, &hitBox);
        EXPECT_NEAR(first->point.x, 1.6f, 1e-3f) << "where the body stands, not where it started";
    }
    std::vector<RayHit> hits;
    world.RayCastAll({-3, 0}, {5, 0}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().collider, &hitBox);

    auto& pellet = Swept("Pellet", {2, 3});
    Fly(pellet, {0, -0.5f}, 20);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"Fighter<Pellet", "HitBox<Pellet", "Pellet<HitBox"}));

    // A pickup: now something in the broad-phase touches hit boxes.
    log.clear();
    Static("Pickup", {4, 0}, ColliderShape::Circle(0.3f), ColliderCategory::Default, true);
    EXPECT_TRUE(hitBox.InBroadPhase());
    fighter.GetBehaviour<Rigidbody>()->SetVelocity({5, 0});
    Run(20);  // over it
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"Fighter<Pickup", "HitBox<Pickup", "Pickup<HitBox"}));
}
