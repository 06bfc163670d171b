// The plain reference for the game step: Box2D and DetourCrowd used directly, with the same
// bodies, sensors, walls and agents as a match of 8, 32, 128 and 512 fighters, and no game at all.
// The ratio of BM_GameStep to this at each size is what the game adds over the libraries.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "AllocationCounter.h"
#include "content/ContentLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/ColliderCategory.h"
#include "match/AmmoScript.h"
#include "match/FighterTemplate.h"
#include "match/MapScript.h"
#include "match/MatchSetup.h"

namespace {

using engine::ColliderCategory;
using engine::Random;
using engine::Vec2;

// Crowd top speed in units a second. BM_AvoidancePreset takes its stuck threshold from the same
// constant, so both move together.
constexpr float kFighterSpeed = 2.0f;
constexpr float kPelletSpeed = 6.0f;
// Pellets are sensors that nothing stops, so this distance alone ends a flight: 5 units at 6 units
// a second is about 0.83 s before Step fires the pellet again.
constexpr float kPelletRange = 5.0f;
constexpr int kPelletsPerFighter = 3;

// The shape may live on the stack because CreateFixture copies it. Category and mask come from the
// engine's own tables, so the same pairs of fixtures meet here as in its physics layer.
b2Fixture* AddCircle(b2Body* body, float radius, ColliderCategory c, bool sensor) {
    b2CircleShape shape;
    shape.m_radius = radius;
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = sensor;
    def.density = 1;
    def.friction = 0;
    def.filter.categoryBits = engine::CategoryBits(c);
    def.filter.maskBits = engine::CategoryMask(c);
    return body->CreateFixture(&def);
}

struct CountContacts : b2ContactListener {
    int begun = 0;
    int bumps = 0;  // two fighters' solid bodies began touching
    // Box2D calls this from inside world.Step, where bodies may not be created or moved, so it
    // only counts.
    void BeginContact(b2Contact* c) override {
        ++begun;
        const auto fighter = engine::CategoryBits(ColliderCategory::Fighter);
        if (c->GetFixtureA()->GetFilterData().categoryBits == fighter &&
            c->GetFixtureB()->GetFilterData().categoryBits == fighter)
            ++bumps;
    }
};

// Obstacle avoidance settings to compare: Detour's own default, then sampling from coarse to fine.
struct Preset {
    const char* name;
    // Higher values favour samples near the velocity the agent wants.
    float velBias;
    // Samples per ring, rings, and refinement passes. Each pass tries up to divs * rings + 1
    // velocities, so detour_default tries up to 15 in each of 5 passes, 75 in all, and low tries
    // 11 in one.
    unsigned char divs, rings, depth;
};
// BM_AvoidancePreset picks a row by its second argument, 0 to 4, so a row added here also needs
// its index in the ArgsProduct list.
constexpr Preset kPresets[] = {
    {"detour_default", 0.4f, 7, 2, 5}, {"low", 0.5f, 5, 2, 1},  {"medium", 0.5f, 5, 2, 2},
    {"good", 0.5f, 7, 2, 3},           {"high", 0.5f, 7, 3, 3},
};

struct Pellet {
    b2Body* body;
    Vec2 from;
};

// Two simulations kept in step: the crowd chooses velocities, Box2D moves the bodies, and the
// resulting positions go back to the crowd. The vectors fighters, agents and goalCooldown share
// one index per fighter.
struct ReferenceWorld {
    b2World world{b2Vec2(0, 0)};
    CountContacts contacts;
    engine::NavMesh mesh;
    // Owned here and freed in the destructor's body, which runs before mesh is destroyed; the
    // crowd points into that mesh.
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<b2Body*> fighters;
    // Crowd indices, or -1 where addAgent found no free slot; Step skips those.
    std::vector<int> agents;
    std::vector<float> goalCooldown;
    std::vector<Pellet> pellets;
    Vec2 floorCentre, floorHalf;  // goals are drawn over the floor, as the bots draw theirs

    explicit ReferenceWorld(int n, const Preset* preset = nullptr) {
        static const GameContent content = ContentLoader::Load(ARENA_CONTENT_DIR);
        const MapData map = n > 8 ? MatchSetup::BigArena(n) : content.maps.front();
        // A fixed seed repeats the same spawns, shots and goals for each world of one size. An
        // extra draw anywhere shifts all the later ones.
        Random::Seed(5);
        world.SetContactListener(&contacts);
        // Bodies at rest would otherwise fall asleep and make later steps cheaper.
        world.SetAllowSleeping(false);
        std::vector<engine::NavBox> boxes;
        for (const WallData& w : map.walls) {
            b2BodyDef def;
            def.position.Set(w.center.x, w.center.y);
            // Map angles are in degrees and Box2D wants radians: 90 becomes about 1.571. The
            // NavBox below keeps the degrees.
            def.angle = w.angle * engine::kPi / 180.0f;
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            // SetAsBox takes half extents, so a 4 by 1 wall passes 2 and 0.5.
            box.SetAsBox(w.size.x / 2, w.size.y / 2);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.filter.categoryBits = engine::CategoryBits(ColliderCategory::Wall);
            fd.filter.maskBits = engine::CategoryMask(ColliderCategory::Wall);
            body->CreateFixture(&fd);
            boxes.push_back({w.center, w.size * 0.5f, w.angle});
        }
        const Vec2 half = map.floorSize * 0.5f;
        floorCentre = map.floorCenter;
        floorHalf = half;
        mesh.Build(map.floorCenter - half, map.floorCenter + half, boxes, MapScript::kAgentRadius);
        // Needs the built mesh. It also resets the avoidance settings, so a preset can only be
        // applied after it.
        crowd->init(n + 8, 1.0f, mesh.detourMesh());
        if (preset) {
            // Copies slot 3 and changes four fields, leaving the other weights at Detour's
            // defaults. The slot must match obstacleAvoidanceType below, or the preset would have
            // no effect.
            dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(3);
            params.velBias = preset->velBias;
            params.adaptiveDivs = preset->divs;
            params.adaptiveRings = preset->rings;
            params.adaptiveDepth = preset->depth;
            crowd->setObstacleAvoidanceParams(3, &params);
        }

        for (int i = 0; i < n; ++i) {
            // Fighters beyond the number of spawn points share them, moved by up to 2 units on
            // each axis so they don't all start on one spot.
            const Vec2 spawn = map.spawnPoints[static_cast<size_t>(i) % map.spawnPoints.size()] +
                               Vec2{Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f)};
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            def.position.Set(spawn.x, spawn.y);
            b2Body* body = world.CreateBody(&def);
            AddCircle(body, FighterTemplate::kBodyRadius, ColliderCategory::Fighter, false);
            AddCircle(body, FighterTemplate::kHitBoxRadius, ColliderCategory::HitBox, true);
            AddCircle(body, FighterTemplate::kDangerRadius, ColliderCategory::DangerSensor, true);
            fighters.push_back(body);
            dtCrowdAgentParams p{};
            p.radius = MapScript::kAgentRadius;
            p.height = 2;
            p.maxSpeed = kFighterSpeed;
            // 40 units a second squared: full speed from rest in 0.05 s.
            p.maxAcceleration = kFighterSpeed * 20;
            p.collisionQueryRange = p.radius * 12;
            p.pathOptimizationRange = p.radius * 30;
            p.separationWeight = 2;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                            DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
            p.obstacleAvoidanceType = 3;
            // The game's y is Detour's z; Detour's y is height, 0 on this flat floor.
            const float pos[3] = {spawn.x, 0, spawn.y};
            agents.push_back(crowd->addAgent(pos, &p));
            goalCooldown.push_back(0);
        }
        // Comes after the fighters because Fire reads the shooter's position. With 8 fighters
        // there are 24 pellets, and pellet 9 belongs to fighter 1.
        for (int i = 0; i < n * kPelletsPerFighter; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.bullet = true;
            def.fixedRotation = true;
            b2Body* body = world.CreateBody(&def);
            AddCircle(body, AmmoScript::kRadius, ColliderCategory::Pellet, true);
            pellets.push_back({body, {}});
            Fire(pellets.back(), static_cast<size_t>(i) % fighters.size());
        }
    }
    ~ReferenceWorld() { dtFreeCrowd(crowd); }

    // Reuses the pellet's body, so the number of bodies stays constant. Call it only outside
    // world.Step, as Box2D refuses SetTransform while it is stepping.
    void Fire(Pellet& p, size_t from) {
        const b2Vec2 at = fighters[from]->GetPosition();
        const Vec2 dir = Vec2{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)}.Normalized();
        p.from = {at.x, at.y};
        p.body->SetTransform(at, 0);
        p.body->SetLinearVelocity({dir.x * kPelletSpeed, dir.y * kPelletSpeed});
    }

    void Step(float dt) {
        const dtNavMeshQuery* query = crowd->getNavMeshQuery();
        const float extents[3] = {2, 4, 2};
        for (size_t i = 0; i < agents.size(); ++i) {
            goalCooldown[i] -= dt;
            // Cooldowns start at 0, so every agent picks a goal on the first step; the random 2 to
            // 4 s after that spreads the path requests out.
            if (goalCooldown[i] > 0 || agents[i] < 0) continue;
            goalCooldown[i] = Random::Range(2.0f, 4.0f);
            const float gx = Random::Range(-floorHalf.x, floorHalf.x);
            const float gy = Random::Range(-floorHalf.y, floorHalf.y);
            const float goal[3] = {floorCentre.x + gx, 0, floorCentre.y + gy};
            float nearest[3];
            dtPolyRef ref = 0;
            // A goal inside a wall snaps to the nearest walkable polygon within the search box. If
            // none is found, ref stays 0 and the agent keeps its old target until its next
            // cooldown ends.
            query->findNearestPoly(goal, extents, crowd->getFilter(0), &ref, nearest);
            if (ref) crowd->requestMoveTarget(agents[i], ref, nearest);
        }
        crowd->update(dt, nullptr);
        for (size_t i = 0; i < fighters.size(); ++i) {
            if (agents[i] < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(agents[i]);
            // The velocity is set before world.Step, so walls and other fighters can still stop
            // the body.
            fighters[i]->SetLinearVelocity({ag->vel[0], ag->vel[2]});
        }
        for (size_t i = 0; i < pellets.size(); ++i) {
            const b2Vec2 p = pellets[i].body->GetPosition();
            if (engine::Distance({p.x, p.y}, pellets[i].from) > kPelletRange) Fire(pellets[i], i % fighters.size());
        }
        world.Step(dt, 8, 3);
        for (size_t i = 0; i < fighters.size(); ++i) {
            if (agents[i] < 0) continue;
            dtCrowdAgent* ag = crowd->getEditableAgent(agents[i]);
            const b2Vec2 p = fighters[i]->GetPosition();
            // Replaces the position the crowd worked out for itself with the body's. Without this,
            // agents would drift away from bodies held back by a wall or a bump.
            ag->npos[0] = p.x;
            ag->npos[2] = p.y;
        }
    }
};

void BM_ReferenceStep(benchmark::State& state) {
    ReferenceWorld w(static_cast<int>(state.range(0)));
    // 250 untimed steps, so measuring starts with agents under way and pellets spread along their
    // flights.
    for (int i = 0; i < 50 * 5; ++i) w.Step(engine::Time::fixedDeltaTime);
    int64_t allocations = 0, steps = 0;
    for (auto _ : state) {
        const int64_t before = bench::Allocations();
        w.Step(engine::Time::fixedDeltaTime);
        allocations += bench::Allocations() - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0;
}
BENCHMARK(BM_ReferenceStep)->Arg(8)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

// The crowd's avoidance settings: cost per step against quality, as bumps between fighters per
// agent-minute and the share of agent time spent stuck (walking towards a goal more than a body
// away at under a fifth of full speed).
void BM_AvoidancePreset(benchmark::State& state) {
    const Preset& preset = kPresets[state.range(1)];
    state.SetLabel(preset.name);
    ReferenceWorld w(static_cast<int>(state.range(0)), &preset);
    for (int i = 0; i < 50 * 5; ++i) w.Step(engine::Time::fixedDeltaTime);
    // Bumps from the warm-up are subtracted at the end.
    const int bumpsBefore = w.contacts.bumps;
    int64_t steps = 0, stuck = 0, walking = 0;
    for (auto _ : state) {
        w.Step(engine::Time::fixedDeltaTime);
        ++steps;
        // The survey of agents below is left out of the measured step cost.
        state.PauseTiming();
        for (int id : w.agents) {
            const dtCrowdAgent* ag = w.crowd->getAgent(id);
            // Agents without a goal, or still waiting for a path, count as neither walking nor
            // stuck.
            if (id < 0 || ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
            const float dx = ag->targetPos[0] - ag->npos[0], dz = ag->targetPos[2] - ag->npos[2];
            if (dx * dx + dz * dz < 1.0f) continue;  // arrived
            ++walking;
            const float v2 = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
            // Compares squares to avoid a root: the limit is 0.4 units a second, so a velocity of
            // (0.3, 0.2) gives 0.13 against 0.16 and counts as stuck. This is the crowd's
            // velocity, not the body's.
            if (v2 < (0.2f * kFighterSpeed) * (0.2f * kFighterSpeed)) ++stuck;
        }
        state.ResumeTiming();
    }
    // Simulated time, not wall time. A bump between two fighters counts once, though both agents
    // add to the minutes.
    const double agentMinutes =
        static_cast<double>(steps) * engine::Time::fixedDeltaTime * static_cast<double>(w.agents.size()) / 60.0;
    state.counters["bumps_per_agent_min"] = agentMinutes > 0 ? (w.contacts.bumps - bumpsBefore) / agentMinutes : 0;
    state.counters["stuck_share"] = walking ? static_cast<double>(stuck) / static_cast<double>(walking) : 0;
}
// The fixed iteration count gives each preset the same simulated time, so the quality counters
// compare equal stretches.
BENCHMARK(BM_AvoidancePreset)
    ->ArgsProduct({{32, 128}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

}  // namespace
