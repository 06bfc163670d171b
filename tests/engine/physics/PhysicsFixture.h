#pragma once
// A scene with a current physics world and builders for the few kinds of objects the tests need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using namespace engine;

// Records "self<other" for every trigger its object hears of.
struct TriggerLog : Behaviour {
    std::vector<std::string>* log;
    explicit TriggerLog(std::vector<std::string>* l) : log(l) {}
    void OnTriggerEnter(Collider& other) override { log->push_back(object().name + "<" + other.object().name); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The world is declared after the scene, so it goes first: behaviours must survive that.
    Scene scene;
    PhysicsWorld world;
    std::vector<std::string> log;

    PhysicsTest() { PhysicsWorld::SetCurrent(&world); }
    ~PhysicsTest() override { PhysicsWorld::SetCurrent(nullptr); }

    SceneObject& Make(const std::string& name, Vec2 at, const std::string& tag = "") {
        auto& o = scene.root().CreateChild(name);
        o.tag = tag;
        o.SetLocalPosition({at.x, at.y});
        return o;
    }
    // A static shape (no Rigidbody).
    SceneObject& Static(const std::string& name, Vec2 at, ColliderShape shape, ColliderCategory cat, bool sensor,
                        const std::string& tag = "") {
        auto& o = Make(name, at, tag);
        o.AddBehaviour<Collider>(shape, cat, sensor);
        o.AddBehaviour<TriggerLog>(&log);
        return o;
    }
    SceneObject& Wall(const std::string& name, Vec2 centre, Vec2 half) {
        return Static(name, centre, ColliderShape::Box(half), ColliderCategory::Wall, false, "Obstacle");
    }
    // A dynamic circle moving at `velocity`.
    SceneObject& Mover(const std::string& name, Vec2 at, Vec2 velocity, float radius, ColliderCategory cat, bool sensor,
                       const std::string& tag = "") {
        auto& o = Make(name, at, tag);
        auto& rb = o.AddBehaviour<Rigidbody>(BodyType::Dynamic);
        rb.SetBullet(cat == ColliderCategory::Pellet);
        o.AddBehaviour<Collider>(ColliderShape::Circle(radius), cat, sensor);
        o.AddBehaviour<TriggerLog>(&log);
        rb.SetVelocity(velocity);
        return o;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(0.02f);
            world.DeliverContacts();
        }
    }
};

}  // namespace physics_test
