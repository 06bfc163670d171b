#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
// Enough to make the contacts real work: a pellet that hits something bounces back into play.
struct Bouncer : Behaviour {
    void OnTriggerEnter(Collider& other) override {
        if (other.category() != ColliderCategory::Wall) return;
        auto* rb = object().GetBehaviour<Rigidbody>();
        rb->SetVelocity(rb->velocity() * -1);
    }
};
}  // namespace

// One fixed step of a busy match: 8 fighters with hit boxes and danger sensors, 36 walls
// (the arena's edge and obstacles) and 40 pellets in flight, plus the contact delivery.
static void BM_PhysicsStep(benchmark::State& state) {
    Scene scene;
    PhysicsWorld world;
    PhysicsWorld::SetCurrent(&world);
    Random::Seed(7);

    auto addWall = [&](Vec2 c, Vec2 half) {
        auto& w = scene.root().CreateChild("Wall");
        w.tag = "Obstacle";
        w.SetLocalPosition({c.x, c.y});
        w.AddBehaviour<Collider>(ColliderShape::Box(half), ColliderCategory::Wall);
    };
    addWall({0, 20.5f}, {21, 0.5f});
    addWall({0, -20.5f}, {21, 0.5f});
    addWall({20.5f, 0}, {0.5f, 21});
    addWall({-20.5f, 0}, {0.5f, 21});
    for (int i = 0; i < 32; ++i) addWall({-15 + (i % 8) * 4.3f, -15 + (i / 8) * 9.5f}, {0.6f, 1.2f});

    std::vector<Rigidbody*> fighters;
    for (int i = 0; i < 8; ++i) {
        auto& f = scene.root().CreateChild("Fighter");
        f.tag = "Player";
        f.SetLocalPosition({-17 + i * 4.5f, 17});
        auto& rb = f.AddBehaviour<Rigidbody>(BodyType::Dynamic);
        f.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::Fighter);
        f.CreateChild("HitBox").AddBehaviour<Collider>(ColliderShape::Circle(0.6f), ColliderCategory::HitBox, true);
        auto& d = f.CreateChild("Danger");
        d.tag = "BotDangerDetector";
        d.AddBehaviour<Collider>(ColliderShape::Circle(2.5f), ColliderCategory::DangerSensor, true);
        fighters.push_back(&rb);
    }
    for (int i = 0; i < 40; ++i) {
        auto& p = scene.root().CreateChild("Pellet");
        p.tag = "Pellet";
        p.SetLocalPosition({Random::Range(-18.0f, 18.0f), Random::Range(-18.0f, 18.0f)});
        auto& rb = p.AddBehaviour<Rigidbody>(BodyType::Dynamic);
        rb.SetBullet(true);
        p.AddBehaviour<Collider>(ColliderShape::Circle(0.15f), ColliderCategory::Pellet, true);
        p.AddBehaviour<Bouncer>();
        rb.SetVelocity(Vec2{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}.Normalized() * 15);
    }

    int64_t step = 0;
    for (auto _ : state) {
        // Fighters steer like held sticks, turning now and then.
        if (step % 25 == 0)
            for (auto* rb : fighters)
                rb->SetVelocity(Vec2{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}.Normalized() * 5);
        world.Step(Time::fixedDeltaTime);
        world.DeliverContacts();
        ++step;
    }
    PhysicsWorld::SetCurrent(nullptr);
}
BENCHMARK(BM_PhysicsStep);
