#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <chrono>
#include <thread>

namespace {

// Sleeps inside the step, so a step timed with a real clock would take at least that long.
class SlowContacts : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override {
        ++contacts;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    int contacts = 0;
};

b2Body& Ball(b2World& world, b2Vec2 at, b2Vec2 velocity) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    def.linearVelocity = velocity;
    b2Body& body = *world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    body.CreateFixture(&circle, 1.0f);
    return body;
}

}  // namespace

// The library's own calls to its clock land in the game's stand-in: a step that takes
// milliseconds reports none, in every part of the profile.
TEST(Box2DProfileClockTest, TheLibraryReadsNoClockWhileItSteps) {
    b2World world(b2Vec2(0, 0));
    SlowContacts listener;
    world.SetContactListener(&listener);
    Ball(world, {0, 0}, {10, 0});
    Ball(world, {1.2f, 0}, {-10, 0});
    for (int i = 0; i < 10 && listener.contacts == 0; ++i) world.Step(1.0f / 60, 8, 3);
    ASSERT_GT(listener.contacts, 0) << "the balls never met";
    const b2Profile& p = world.GetProfile();
    EXPECT_EQ(p.step, 0.0f);
    EXPECT_EQ(p.collide, 0.0f);
    EXPECT_EQ(p.solve, 0.0f);
    EXPECT_EQ(p.solveInit, 0.0f);
}
