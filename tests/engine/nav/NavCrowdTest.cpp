#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

namespace {
constexpr float kRadius = 0.4f;
constexpr float kSpeed = 4.0f;
constexpr float kDt = 0.02f;

bool InsideWall(Vec2 p) { return std::fabs(p.x - 10) < 1 && std::fabs(p.y - 10) < 6; }

// A square floor of `size` metres with a 1.5 m pillar every 5 m, built into `mesh`.
bool BuildPillarFloor(NavMesh& mesh, float size) {
    std::vector<NavBox> pillars;
    for (float x = 5; x < size; x += 5)
        for (float y = 5; y < size; y += 5) pillars.push_back({{x, y}, {0.75f, 0.75f}, 0});
    return mesh.Build({0, 0}, {size, size}, pillars, kRadius);
}

class NavCrowdTest : public ::testing::Test {
protected:
    NavMesh mesh;
    NavCrowd crowd;
    void SetUp() override {
        // A wall across the middle of a 20x20 floor, x 9..11 and y 4..16: the way round is 6 m up or down.
        ASSERT_TRUE(mesh.Build({0, 0}, {20, 20}, {{{10, 10}, {1, 6}, 0}}, kRadius));
        ASSERT_TRUE(crowd.Init(mesh, 8, kRadius));
    }
};
}  // namespace

TEST_F(NavCrowdTest, AgentWalksAroundTheWallToTheGoalBehindIt) {
    struct Case {
        const char* name;
        float speedKept;  // the body loses some of what it is asked for
        float drift;      // and is pushed sideways
        int teleportAtStep;
    };
    const Case cases[] = {
        {"Exact", 1.0f, 0, -1},
        {"SlowAndPushed", 0.7f, 0.3f, -1},
        {"TeleportedHalfway", 1.0f, 0, 100},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(crowd.Init(mesh, 8, kRadius));
        const Vec2 goal{15, 10};
        Vec2 pos{5, 10};
        int id = crowd.AddAgent(pos, kRadius, kSpeed);
        ASSERT_GE(id, 0) << c.name;
        ASSERT_TRUE(crowd.SetDestination(id, goal)) << c.name;

        bool arrived = false, crossed = false;
        float furthestFromAxis = 0;
        for (int step = 0; step < 2000 && !arrived; ++step) {
            crowd.Update(kDt);
            ASSERT_LT(Distance(crowd.AgentPosition(id), pos), 0.5f) << c.name << " lost its body at step " << step;
            Vec2 v = crowd.DesiredVelocity(id);
            ASSERT_LE(v.Length(), kSpeed + 1e-3f) << c.name;
            Vec2 side{-v.y, v.x};
            pos += (v * c.speedKept + side * c.drift) * kDt;
            if (step == c.teleportAtStep) pos = {5, 2};  // a respawn back on the start side
            crowd.SetAgentPosition(id, pos);
            crossed = crossed || InsideWall(pos);
            furthestFromAxis = std::max(furthestFromAxis, std::fabs(pos.y - 10));
            arrived = Distance(pos, goal) < 0.15f;
        }
        EXPECT_TRUE(arrived) << c.name << " stopped at " << pos.x << "," << pos.y;
        EXPECT_FALSE(crossed) << c.name;
        EXPECT_GT(furthestFromAxis, 6.0f) << c.name << " went round an end of the wall";
        EXPECT_LT(crowd.DistanceToDestination(id), 0.2f) << c.name;
    }
}

TEST_F(NavCrowdTest, GoalInsideAWallBecomesTheNearestWalkablePoint) {
    Vec2 pos{5, 10};
    int id = crowd.AddAgent(pos, kRadius, kSpeed);
    ASSERT_TRUE(crowd.SetDestination(id, {9.5f, 10}));
    auto d = crowd.destination(id);
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(d->x, 9 - kRadius, mesh.cellSize() + 0.02f);
    EXPECT_NEAR(d->y, 10, 1e-3f);
    for (int step = 0; step < 500; ++step) {
        crowd.Update(kDt);
        pos += crowd.DesiredVelocity(id) * kDt;
        crowd.SetAgentPosition(id, pos);
    }
    EXPECT_LT(Distance(pos, *d), 0.15f);
    EXPECT_LT(crowd.DesiredVelocity(id).Length(), 0.5f) << "it stops there";
}

TEST_F(NavCrowdTest, SpeedDirectionAndUnknownAgents) {
    int id = crowd.AddAgent({2, 2}, kRadius, kSpeed);
    ASSERT_GE(id, 0);
    EXPECT_EQ(crowd.DesiredVelocity(id), Vec2(0, 0)) << "idle without a destination";
    ASSERT_TRUE(crowd.SetDestination(id, {2, 18}));
    crowd.SetMaxSpeed(id, 1.5f);
    for (int i = 0; i < 20; ++i) crowd.Update(kDt);
    EXPECT_NEAR(crowd.DesiredVelocity(id).Length(), 1.5f, 0.05f);
    EXPECT_NEAR(crowd.DesiredDirection(id).y, 1, 0.05f);
    EXPECT_NEAR(crowd.DesiredDirection(id).Length(), 1, 1e-3f);

    crowd.RemoveAgent(id);
    EXPECT_FALSE(crowd.HasAgent(id));
    EXPECT_FALSE(crowd.SetDestination(id, {5, 5}));
    EXPECT_FALSE(crowd.SetDestination(99, {5, 5}));
    EXPECT_EQ(crowd.DesiredVelocity(-1), Vec2(0, 0));
    EXPECT_EQ(crowd.agentCount(), 0);
}

// A goal's path is searched at the next plan: what happens to the goal before then must hold
// there. Each case asks for a goal, then does something else to the agent before any Update.
TEST_F(NavCrowdTest, WhatHappensToAGoalBeforeTheNextPlanHolds) {
    enum class Then { kNewGoal, kClear, kRemoveAndAddAgain };
    struct Case {
        Then then;
        std::optional<Vec2> expectedDestination;  // where the agent ends up heading, if anywhere
    };
    const Case cases[] = {
        {Then::kNewGoal, Vec2{2, 18}},
        {Then::kClear, std::nullopt},
        {Then::kRemoveAndAddAgain, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.then));
        ASSERT_TRUE(crowd.Init(mesh, 8, kRadius));
        int id = crowd.AddAgent({2, 2}, kRadius, kSpeed);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(crowd.SetDestination(id, {18, 2}));
        ASSERT_TRUE(crowd.destination(id)) << "the destination is known before the plan";
        EXPECT_NEAR(crowd.destination(id)->x, 18, 0.1f);
        switch (c.then) {
            case Then::kNewGoal:
                ASSERT_TRUE(crowd.SetDestination(id, {2, 18}));
                break;
            case Then::kClear:
                crowd.ClearDestination(id);
                break;
            case Then::kRemoveAndAddAgain:
                crowd.RemoveAgent(id);
                id = crowd.AddAgent({2, 2}, kRadius, kSpeed);  // the same slot, as Detour hands it out
                ASSERT_GE(id, 0);
                break;
        }
        for (int i = 0; i < 40; ++i) crowd.Update(kDt);
        const Vec2 at = crowd.AgentPosition(id);
        if (c.expectedDestination) {
            ASSERT_TRUE(crowd.destination(id));
            EXPECT_LT(Distance(*crowd.destination(id), *c.expectedDestination), 0.1f);
            EXPECT_GT(crowd.DesiredVelocity(id).y, 0.9f * kSpeed) << "it heads for the last goal asked";
        } else {
            EXPECT_FALSE(crowd.destination(id));
            EXPECT_EQ(crowd.DesiredVelocity(id), Vec2(0, 0)) << "no goal was left behind";
            EXPECT_LT(Distance(at, {2, 2}), 0.05f);
        }
    }
}

TEST(NavCrowdSetupTest, CrowdNeedsABuiltMeshAndStopsAfterARebuild) {
    NavMesh mesh;
    NavCrowd crowd;
    EXPECT_FALSE(crowd.Init(mesh));
    EXPECT_EQ(crowd.AddAgent({1, 1}, kRadius, kSpeed), -1);
    ASSERT_TRUE(mesh.Build({0, 0}, {10, 10}, {}, kRadius));
    ASSERT_TRUE(crowd.Init(mesh, 4, kRadius));
    int id = crowd.AddAgent({1, 1}, kRadius, kSpeed);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(mesh.Build({0, 0}, {12, 12}, {}, kRadius));
    EXPECT_FALSE(crowd.SetDestination(id, {5, 5})) << "the old crowd points into a freed mesh";
    ASSERT_TRUE(crowd.Init(mesh, 4, kRadius));
    id = crowd.AddAgent({1, 1}, kRadius, kSpeed);
    EXPECT_TRUE(crowd.SetDestination(id, {11, 11}));
}

TEST_F(NavCrowdTest, DirectionFadesToNothingOnArrivalAndStaysThere) {
    // The body walks at the direction times its speed, as a fighter does.
    Vec2 pos{3, 3};
    const int id = crowd.AddAgent(pos, kRadius, kSpeed);
    ASSERT_TRUE(crowd.SetDestination(id, {6, 4}));
    const Vec2 goal = *crowd.destination(id);
    int stepsThere = 0;
    float turned = 0, strayed = 0, longest = 0;
    std::optional<float> lastHeading;
    for (int step = 0; step < 300; ++step) {
        // In a match's order: the crowd steps, then each body hands over its place and reads.
        crowd.Update(kDt);
        crowd.SetAgentPosition(id, pos);
        const Vec2 d = crowd.DesiredDirection(id);
        ASSERT_LE(d.Length(), 1 + 1e-4f);
        pos += d * kSpeed * kDt;
        if (Distance(pos, goal) > 0.25f && stepsThere == 0) continue;
        ++stepsThere;
        strayed = std::max(strayed, Distance(pos, goal));
        longest = std::max(longest, d.Length());
        if (d.Length() < 1e-3f) continue;
        const float heading = std::atan2(d.y, d.x);
        if (lastHeading) turned += std::fabs(std::remainder(heading - *lastHeading, 2 * float(M_PI)));
        lastHeading = heading;
    }
    ASSERT_GT(stepsThere, 100);
    EXPECT_LT(strayed, 0.3f);
    EXPECT_LT(longest, 0.5f) << "arrived means slow, then standing";
    EXPECT_LT(turned, float(M_PI) / 4);
    EXPECT_EQ(crowd.DesiredDirection(id), Vec2(0, 0)) << "standing at the goal";
}

TEST(NavCrowdBigFloorTest, ManyAgentsWithFarGoalsAllKeepWalking) {
    // A 60 m floor in a grid of pillars (hundreds of polygons) and a file of agents down one side,
    // each sent to the far side and back every second, as bots on a big arena are sent across it.
    // With paths planned through the crowd's own queue (a hundred polygons searched per update for
    // everyone) agents stood at the end of a partial path while the queue caught up (3 % of the
    // time here); every agent far from its goal must be on its way.
    NavMesh mesh;
    ASSERT_TRUE(BuildPillarFloor(mesh, 60));
    ASSERT_GT(mesh.polygonCount(), 300);
    NavCrowd crowd;
    ASSERT_TRUE(crowd.Init(mesh, 80, 1.0f));
    std::vector<Vec2> pos;
    std::vector<int> ids;
    for (float y = 1; y < 59; y += 0.9f) {
        ids.push_back(crowd.AddAgent({1, y}, kRadius, kSpeed));
        ASSERT_GE(ids.back(), 0);
        pos.push_back(crowd.AgentPosition(ids.back()));
    }
    int far = 0, standing = 0;
    for (int step = 0; step < 600; ++step) {
        if (step % 50 == 0) {
            for (size_t i = 0; i < ids.size(); ++i)
                ASSERT_TRUE(crowd.SetDestination(ids[i], {step % 100 == 0 ? 59.0f : 1.0f, pos[i].y}));
        }
        crowd.Update(kDt);
        for (size_t i = 0; i < ids.size(); ++i) {
            crowd.SetAgentPosition(ids[i], pos[i]);
            const Vec2 d = crowd.DesiredDirection(ids[i]);
            pos[i] += d * kSpeed * kDt;
            if (step % 50 < 10) continue;  // setting off
            ++far;
            standing += d.Length() < 0.2f;
        }
    }
    EXPECT_LT(standing, far / 50) << standing << " of " << far << " agent steps stood still far from the goal";
}

TEST(NavCrowdOpenFloorTest, AgentsMeetingHeadOnStepAsideAndBothArrive) {
    // Agents far apart skip the avoidance sampling; it must come back in time when they close in.
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build({0, 0}, {30, 10}, {}, kRadius));
    NavCrowd crowd;
    ASSERT_TRUE(crowd.Init(mesh, 4, kRadius));
    const Vec2 from[2] = {{2, 5}, {28, 5.05f}};
    Vec2 pos[2] = {from[0], from[1]};
    int ids[2];
    for (int i = 0; i < 2; ++i) {
        ids[i] = crowd.AddAgent(pos[i], kRadius, kSpeed);
        ASSERT_GE(ids[i], 0);
        ASSERT_TRUE(crowd.SetDestination(ids[i], from[1 - i]));
    }
    float closest = 1e9f;
    for (int step = 0; step < 800; ++step) {
        crowd.Update(kDt);
        for (int i = 0; i < 2; ++i) {
            crowd.SetAgentPosition(ids[i], pos[i]);
            pos[i] += crowd.DesiredDirection(ids[i]) * kSpeed * kDt;
        }
        closest = std::min(closest, Distance(pos[0], pos[1]));
    }
    EXPECT_GT(closest, 1.5f * kRadius) << "they walked through each other";
    for (int i = 0; i < 2; ++i) EXPECT_LT(Distance(pos[i], from[1 - i]), 0.3f) << "agent " << i;
}

TEST(NavCrowdWorkerTest, PlansOnTheWorkerMatchPlansInPlaceExactly) {
    // Two crowds fed the same calls, one planning on its worker: every answer must be the same
    // bit for bit, with agents joining, leaving, jumping and changing goals between plans.
    NavMesh mesh;
    ASSERT_TRUE(BuildPillarFloor(mesh, 30));
    NavCrowd inPlace(false), onWorker(true);
    NavCrowd* crowds[2] = {&inPlace, &onWorker};
    for (NavCrowd* c : crowds) ASSERT_TRUE(c->Init(mesh, 24, 1.0f));
    uint32_t seed = 12345;
    auto draw = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<int> ids;
    std::vector<Vec2> pos;
    for (int step = 0; step < 1500; ++step) {
        if (step % 37 == 0 && ids.size() < 20) {
            const Vec2 at{draw(1, 29), draw(1, 29)};
            const int a = inPlace.AddAgent(at, kRadius, kSpeed), b = onWorker.AddAgent(at, kRadius, kSpeed);
            ASSERT_EQ(a, b);
            ids.push_back(a);
            pos.push_back(inPlace.AgentPosition(a));
        }
        if (step % 113 == 0 && ids.size() > 3) {
            const size_t gone = static_cast<size_t>(draw(0, static_cast<float>(ids.size()) - 0.01f));
            for (NavCrowd* c : crowds) c->RemoveAgent(ids[gone]);
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(gone));
            pos.erase(pos.begin() + static_cast<std::ptrdiff_t>(gone));
        }
        for (size_t i = 0; i < ids.size(); ++i)
            if ((step + i * 7) % 90 == 0) {
                const Vec2 goal{draw(0, 30), draw(0, 30)};
                for (NavCrowd* c : crowds) c->SetDestination(ids[i], goal);
            }
        for (NavCrowd* c : crowds) c->Update(kDt);
        for (size_t i = 0; i < ids.size(); ++i) {
            const Vec2 d = inPlace.DesiredDirection(ids[i]);
            ASSERT_EQ(d, onWorker.DesiredDirection(ids[i])) << "step " << step << " agent " << ids[i];
            ASSERT_EQ(inPlace.AgentPosition(ids[i]), onWorker.AgentPosition(ids[i]));
            pos[i] += d * kSpeed * kDt;
            if ((step + i) % 400 == 0) pos[i] = {draw(1, 29), draw(1, 29)};  // a respawn elsewhere
            for (NavCrowd* c : crowds) c->SetAgentPosition(ids[i], pos[i]);
        }
    }
    EXPECT_EQ(inPlace.agentCount(), onWorker.agentCount());
}

TEST(NavCrowdOpenFloorTest, ANewGoalTurnsAnAgentRoundWithinTwoPlansWhateverTheStep) {
    // Agents alone in the open sit out some plans on the velocity of the last; a new path must
    // never wait for that. The goal flips at each step of the two-step plan rhythm and the
    // shortcut turns, with the agent in full stride.
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build({0, 0}, {40, 10}, {}, kRadius));
    for (int offset = 0; offset < 4; ++offset) {
        NavCrowd crowd;
        ASSERT_TRUE(crowd.Init(mesh, 4, kRadius));
        Vec2 pos{5, 5};
        const int id = crowd.AddAgent(pos, kRadius, kSpeed);
        ASSERT_TRUE(crowd.SetDestination(id, {39, 5}));
        for (int step = 0; step < 60 + offset; ++step) {
            crowd.Update(kDt);
            crowd.SetAgentPosition(id, pos);
            pos += crowd.DesiredDirection(id) * kSpeed * kDt;
        }
        ASSERT_GT(crowd.DesiredDirection(id).x, 0.9f) << "offset " << offset << ": walking east";
        ASSERT_TRUE(crowd.SetDestination(id, {1, 5}));
        // Two plans: the crowd's acceleration limit turns a full-speed agent round within two.
        for (int step = 0; step < 4; ++step) crowd.Update(kDt);
        EXPECT_LT(crowd.DesiredDirection(id).x, 0) << "offset " << offset << ": still heading east";
    }
}
