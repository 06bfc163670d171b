#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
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

// One fixed step of a busy match through our physics layer: fighters with hit boxes and danger
// sensors, 5 pellets in flight per fighter, the arena's edge and obstacles, plus the contact
// delivery. At 8 fighters this is a 40-unit arena with 32 obstacles; bigger sizes grow the arena
// with the fighters so that the crowding stays the same.
static void BM_PhysicsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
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
    const int blocks = std::max(1, static_cast<int>(std::lround(std::sqrt(n / 8.0f))));  // 40-unit blocks a side
    const float half = 20.0f * static_cast<float>(blocks);
    addWall({0, half + 0.5f}, {half + 1, 0.5f});
    addWall({0, -half - 0.5f}, {half + 1, 0.5f});
    addWall({half + 0.5f, 0}, {0.5f, half + 1});
    addWall({-half - 0.5f, 0}, {0.5f, half + 1});
    for (int by = 0; by < blocks; ++by)
        for (int bx = 0; bx < blocks; ++bx) {
            const Vec2 origin{-half + 20.0f + 40.0f * static_cast<float>(bx),
                              -half + 20.0f + 40.0f * static_cast<float>(by)};
            for (int i = 0; i < 32; ++i)
                addWall(origin + Vec2{-15 + static_cast<float>(i % 8) * 4.3f, -15 + static_cast<float>(i / 8) * 9.5f},
                        {0.6f, 1.2f});
        }

    std::vector<Rigidbody*> fighters;
    for (int i = 0; i < n; ++i) {
        auto& f = scene.root().CreateChild("Fighter");
        f.tag = "Player";
        // Rows of eight along the top of each block, as the 8-fighter arena has its one row.
        const int block = (i / 8) % (blocks * blocks);
        const Vec2 origin{-half + 20.0f + 40.0f * static_cast<float>(block % blocks),
                          -half + 20.0f + 40.0f * static_cast<float>(block / blocks)};
        const float row = static_cast<float>(i / (8 * blocks * blocks));
        f.SetLocalPosition({origin.x - 17 + static_cast<float>(i % 8) * 4.5f, origin.y + 17 - row * 2.0f});
        auto& rb = f.AddBehaviour<Rigidbody>(BodyType::Dynamic);
        f.AddBehaviour<Collider>(ColliderShape::Circle(0.5f), ColliderCategory::Fighter);
        f.CreateChild("HitBox").AddBehaviour<Collider>(ColliderShape::Circle(0.6f), ColliderCategory::HitBox, true);
        auto& d = f.CreateChild("Danger");
        d.tag = "BotDangerDetector";
        d.AddBehaviour<Collider>(ColliderShape::Circle(2.5f), ColliderCategory::DangerSensor, true);
        fighters.push_back(&rb);
    }
    for (int i = 0; i < 5 * n; ++i) {
        auto& p = scene.root().CreateChild("Pellet");
        p.tag = "Pellet";
        p.SetLocalPosition({Random::Range(-half + 2, half - 2), Random::Range(-half + 2, half - 2)});
        auto& rb = p.AddBehaviour<Rigidbody>(BodyType::Dynamic);
        rb.SetBullet(true);
        p.AddBehaviour<Collider>(ColliderShape::Circle(0.15f), ColliderCategory::Pellet, true);
        p.AddBehaviour<Bouncer>();
        rb.SetVelocity(Vec2{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}.Normalized() * 15);
    }

    int64_t step = 0, allocations = 0;
    for (auto _ : state) {
        const int64_t before = bench::Allocations();
        // Fighters steer like held sticks, turning now and then.
        if (step % 25 == 0)
            for (auto* rb : fighters)
                rb->SetVelocity(Vec2{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}.Normalized() * 5);
        world.Step(Time::fixedDeltaTime);
        world.DeliverContacts();
        allocations += bench::Allocations() - before;
        ++step;
    }
    state.counters["allocs_per_step"] = step ? static_cast<double>(allocations) / static_cast<double>(step) : 0;
    PhysicsWorld::SetCurrent(nullptr);
}
BENCHMARK(BM_PhysicsStep)->Arg(8)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);
