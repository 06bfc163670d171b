#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavQuery.h"

namespace engine {

namespace {
constexpr float kAgentHeight = 2.0f;
// Beyond this the body was teleported (respawn), not pushed: walking the corridor there would fail.
constexpr float kTeleportDistance = 2.0f;
// Within half its radius from the destination an agent has arrived.
constexpr float kArrivedFraction = 0.5f;

// Obstacle avoidance settings by quality, coarse to fine (samples: divisions x rings x depth).
// Agents use kAvoidanceType ("good", 42 samples against 70 for Detour's default 7 x 2 x 5):
// measured in BM_AvoidancePreset at 32 and 128 agents, it bumps and stalls as little as the
// default and the finer presets for less; the coarser ones cost less still but stop short of
// goals next to walls.
struct AvoidancePreset {
    float velBias;
    unsigned char divs, rings, depth;
};
constexpr AvoidancePreset kAvoidancePresets[] = {
    {0.5f, 5, 2, 1},  // low
    {0.5f, 5, 2, 2},  // medium
    {0.5f, 7, 2, 3},  // good
    {0.5f, 7, 3, 3},  // high
};
constexpr unsigned char kAvoidanceType = 2;

void SetAvoidancePresets(dtCrowd& crowd) {
    for (int i = 0; i < static_cast<int>(std::size(kAvoidancePresets)); ++i) {
        dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(i);  // Detour's weights stay
        params.velBias = kAvoidancePresets[i].velBias;
        params.adaptiveDivs = kAvoidancePresets[i].divs;
        params.adaptiveRings = kAvoidancePresets[i].rings;
        params.adaptiveDepth = kAvoidancePresets[i].depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

dtCrowdAgentParams MakeParams(float radius, float maxSpeed) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = kAgentHeight;
    p.maxSpeed = maxSpeed;
    p.maxAcceleration = maxSpeed * 20;  // full speed within a few steps; the body smooths the rest
    p.collisionQueryRange = radius * 12;
    p.pathOptimizationRange = radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidanceType;
    return p;
}
}  // namespace

void NavCrowd::Free::operator()(dtCrowd* p) const { dtFreeCrowd(p); }

NavCrowd::NavCrowd() = default;
NavCrowd::~NavCrowd() = default;

bool NavCrowd::Init(const NavMesh& mesh, int maxAgents, float maxAgentRadius) {
    if (!mesh.built()) {
        std::fprintf(stderr, "NavCrowd: the navmesh is not built\n");
        return false;
    }
    if (maxAgents <= 0 || !(maxAgentRadius > 0)) {
        std::fprintf(stderr, "NavCrowd: needs room for an agent\n");
        return false;
    }
    std::unique_ptr<dtCrowd, Free> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(maxAgents, maxAgentRadius, mesh.detourMesh())) {
        std::fprintf(stderr, "NavCrowd: Detour could not make the crowd\n");
        return false;
    }
    SetAvoidancePresets(*crowd);
    crowd_ = std::move(crowd);
    mesh_ = &mesh;
    meshGeneration_ = mesh.generation();
    agents_.assign(maxAgents, {});
    return true;
}

bool NavCrowd::Usable(int id) const {
    if (!crowd_ || id < 0 || id >= static_cast<int>(agents_.size()) || !agents_[id].used) return false;
    if (mesh_->generation() != meshGeneration_) {
        std::fprintf(stderr, "NavCrowd: the navmesh was rebuilt; Init the crowd again\n");
        return false;
    }
    return true;
}

bool NavCrowd::HasAgent(int id) const { return Usable(id); }

int NavCrowd::agentCount() const {
    int n = 0;
    for (const Agent& a : agents_) n += a.used ? 1 : 0;
    return n;
}

int NavCrowd::AddAgent(Vec2 position, float radius, float maxSpeed) {
    if (!crowd_ || mesh_->generation() != meshGeneration_) return -1;
    if (!(radius > 0) || !(maxSpeed >= 0)) {
        std::fprintf(stderr, "NavCrowd: an agent needs a radius and a speed\n");
        return -1;
    }
    float pos[3];
    dtPolyRef ref = 0;
    if (!FindNearestPoly(*mesh_->query(), position, pos, ref)) {
        std::fprintf(stderr, "NavCrowd: no walkable point near (%g, %g)\n", position.x, position.y);
        return -1;
    }
    dtCrowdAgentParams params = MakeParams(radius, maxSpeed);
    int id = crowd_->addAgent(pos, &params);
    if (id < 0) {
        std::fprintf(stderr, "NavCrowd: the crowd is full\n");
        return -1;
    }
    agents_[id] = Agent{true, std::nullopt};
    return id;
}

void NavCrowd::RemoveAgent(int id) {
    if (!Usable(id)) return;
    crowd_->removeAgent(id);
    agents_[id] = {};
}

bool NavCrowd::RequestTarget(int id, Vec2 point) {
    float pos[3];
    dtPolyRef ref = 0;
    if (!FindNearestPoly(*mesh_->query(), point, pos, ref)) return false;
    if (!crowd_->requestMoveTarget(id, ref, pos)) return false;
    agents_[id].destination = Vec2{pos[0], pos[2]};
    return true;
}

bool NavCrowd::SetDestination(int id, Vec2 point) {
    if (!Usable(id)) return false;
    if (!RequestTarget(id, point)) {
        std::fprintf(stderr, "NavCrowd: agent %d cannot head for (%g, %g)\n", id, point.x, point.y);
        return false;
    }
    return true;
}

void NavCrowd::ClearDestination(int id) {
    if (!Usable(id)) return;
    crowd_->resetMoveTarget(id);
    agents_[id].destination.reset();
}

std::optional<Vec2> NavCrowd::destination(int id) const { return Usable(id) ? agents_[id].destination : std::nullopt; }

float NavCrowd::DistanceToDestination(int id) const {
    auto d = destination(id);
    return d ? Distance(AgentPosition(id), *d) : std::numeric_limits<float>::infinity();
}

Vec2 NavCrowd::DesiredVelocity(int id) const {
    if (!Usable(id) || !agents_[id].destination) return {};
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return {};
    return {ag->vel[0], ag->vel[2]};
}

Vec2 NavCrowd::DesiredDirection(int id) const {
    if (!Usable(id)) return {};
    // Close enough is arrived: the crowd's last slow nudges point every which way.
    const float radius = crowd_->getAgent(id)->params.radius;
    if (DistanceToDestination(id) <= radius * kArrivedFraction) return {};
    const float maxSpeed = crowd_->getAgent(id)->params.maxSpeed;
    if (!(maxSpeed > 0)) return {};
    // A fraction of full speed, so the slowing down before the goal is kept.
    const Vec2 d = DesiredVelocity(id) * (1.0f / maxSpeed);
    return d.Length() > 1 ? d.Normalized() : d;
}

void NavCrowd::SetMaxSpeed(int id, float maxSpeed) {
    if (!Usable(id) || !(maxSpeed >= 0)) return;
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    dtCrowdAgentParams params = MakeParams(ag->params.radius, maxSpeed);
    crowd_->updateAgentParameters(id, &params);
}

void NavCrowd::SetAgentPosition(int id, Vec2 position) {
    if (!Usable(id) || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(id);
    if (Distance(position, {ag->npos[0], ag->npos[2]}) <= kTeleportDistance) {
        // The crowd pulls a point just off the mesh (a body against a wall) back onto it.
        ag->npos[0] = position.x;
        ag->npos[2] = position.y;
        return;
    }
    float pos[3];
    dtPolyRef ref = 0;
    if (!FindNearestPoly(*mesh_->query(), position, pos, ref)) return;
    // What addAgent does for a fresh agent, then the old destination planned from here.
    ag->corridor.reset(ref, pos);
    ag->boundary.reset();
    ag->topologyOptTime = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->partial = false;
    dtVcopy(ag->npos, pos);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    if (auto d = agents_[id].destination) RequestTarget(id, *d);
}

Vec2 NavCrowd::AgentPosition(int id) const {
    if (!Usable(id)) return {};
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    return {ag->npos[0], ag->npos[2]};
}

void NavCrowd::Update(float dt) {
    if (!crowd_ || !(dt > 0)) return;
    if (mesh_->generation() != meshGeneration_) {
        std::fprintf(stderr, "NavCrowd: the navmesh was rebuilt; Init the crowd again\n");
        return;
    }
    crowd_->update(dt, nullptr);
}

}  // namespace engine
