#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "engine/nav/CrowdWorker.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavQuery.h"

namespace engine {

namespace {
constexpr float kAgentHeight = 2.0f;
// Beyond this the body was teleported (respawn), not pushed: walking the corridor there would fail.
constexpr float kTeleportDistance = 2.0f;
// Within half its radius from the destination an agent has arrived.
constexpr float kArrivedFraction = 0.5f;
// The crowd plans every other physics step, over the time of both: the bodies keep the last
// velocity in between (at most 20 cm at a fighter's speed), and the plan is half the cost.
constexpr int kStepsPerPlan = 2;
// Each agent tries the shortcut to its corner after next (a ray cast along the mesh) on one plan
// in this many instead of on every plan; the agents take turns. In the authored maps the shortcut
// seldom changes a corridor, as the path search already runs straight.
constexpr int kPlansPerShortcut = 2;
constexpr int kMaxPath = 256;  // polygons a corridor holds (the crowd's own limit)

// Obstacle avoidance settings by quality, coarse to fine (samples: divisions x rings x depth).
// Agents use kAvoidanceType ("good", 45 samples against 75 for Detour's default 7 x 2 x 5):
// measured in BM_AvoidancePreset at 32 and 128 agents, it bumps and stalls as little as the
// default and the finer presets for less. The coarser ones cost less still (BM_CrowdQuality: the
// same kills, deaths and stuck time over whole matches, as the bots keep metres apart and avoid
// mostly walls) but stop a fifth of a metre short of goals next to walls.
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
// Within this many radii of a mesh edge an agent keeps sampling: without it, bots brushed the
// pillars of the generated arena and stalled there (BM_CrowdQuality).
constexpr float kEdgeRange = 2.0f;
// Nearer its goal than this an agent plans every time: the crowd slows it down there.
constexpr float kRestFromGoal = 2.0f;
constexpr float kSettledShare = 0.05f;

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

// Plans the agent's whole path to `ref`/`pos` at once and hands the crowd the corridor, instead of
// its path queue: that searches a hundred polygons per update for all agents together, so on a big
// arena (4,000 polygons, 500 agents) seven in ten agents waited for their path, walking the partial
// one of a quick first search and stopping at its end. False leaves the agent as it was (not
// walking, or no path).
bool PlanPath(dtCrowd& crowd, dtNavMeshQuery& query, int id, dtPolyRef ref, const float* pos, const float* from,
              dtPolyRef (&path)[kMaxPath]) {
    dtCrowdAgent* ag = crowd.getEditableAgent(id);
    const dtPolyRef start = ag->corridor.getFirstPoly();
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || start == 0) return false;
    const dtQueryFilter* filter = crowd.getFilter(ag->params.queryFilterType);
    int count = 0;
    const dtStatus status = query.findPath(start, ref, from, pos, filter, path, &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    // Short of the target (out of reach, or beyond the corridor's length): the nearest point of the
    // last polygon found, as the crowd's own planning does; near there the crowd plans again.
    float end[3];
    dtVcopy(end, pos);
    const bool partial = path[count - 1] != ref;
    if (partial && dtStatusFailed(query.closestPointOnPoly(path[count - 1], pos, end, nullptr))) return false;
    // The agent's state as the crowd leaves it when a planned path arrives, but for the walls
    // around it: those depend on where it stands, not where it heads (the new corridor starts in
    // the same polygon), so they are kept until it has walked on, instead of gathered again.
    ag->corridor.setCorridor(end, path, count);
    ag->partial = partial;
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, pos);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    return true;
}

// Whether a mesh edge its avoidance would look at (one it stands inside of) is within kEdgeRange radii.
bool NearEdge(const dtCrowdAgent& ag) {
    const float range = ag.params.radius * kEdgeRange;
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
        float t = 0;
        if (dtDistancePtSegSqr2D(ag.npos, s, s + 3, t) < range * range) return true;
    }
    return false;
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
    // The visibility shortcut is left to Update, which spreads it over the agents (see there).
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidanceType;
    return p;
}
}  // namespace

void NavCrowd::Free::operator()(dtCrowd* p) const { dtFreeCrowd(p); }

struct NavCrowd::PathBuffer {
    dtPolyRef polys[kMaxPath];
};

NavCrowd::NavCrowd(bool planOnWorker) : path_(std::make_unique<PathBuffer>()), planOnWorker_(planOnWorker) {}
NavCrowd::~NavCrowd() { Finish(); }

void NavCrowd::Finish() const {
    if (worker_) worker_->Wait();
}

bool NavCrowd::Init(const NavMesh& mesh, int maxAgents, float maxAgentRadius) {
    Finish();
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
    steps_ = 0;
    plans_ = 0;
    pendingDt_ = 0;
    return true;
}

bool NavCrowd::Usable(int id) const {
    Finish();
    if (!crowd_ || id < 0 || id >= static_cast<int>(agents_.size()) || !agents_[id].used) return false;
    if (mesh_->generation() != meshGeneration_) {
        std::fprintf(stderr, "NavCrowd: the navmesh was rebuilt; Init the crowd again\n");
        return false;
    }
    return true;
}

bool NavCrowd::HasAgent(int id) const { return Usable(id); }

int NavCrowd::agentCount() const {
    Finish();
    int n = 0;
    for (const Agent& a : agents_) n += a.used ? 1 : 0;
    return n;
}

int NavCrowd::AddAgent(Vec2 position, float radius, float maxSpeed) {
    Finish();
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
    agents_[id] = Agent{};
    agents_[id].used = true;
    return id;
}

void NavCrowd::RemoveAgent(int id) {
    if (!Usable(id)) return;
    crowd_->removeAgent(id);
    agents_[id] = {};  // a search not yet made goes too
}

bool NavCrowd::RequestTarget(int id, Vec2 point) {
    Request r;
    dtPolyRef ref = 0;
    if (!FindNearestPoly(*mesh_->query(), point, r.target, ref)) return false;
    r.ref = ref;
    dtVcopy(r.from, crowd_->getAgent(id)->npos);
    Agent& a = agents_[id];
    a.request = r;
    a.destination = Vec2{r.target[0], r.target[2]};
    a.fresh = true;
    return true;
}

void NavCrowd::PlanRequests() {
    // The search is most of what a new goal costs (on a big arena, the largest part of a step):
    // it runs here, on the worker, with the place the agent asked from, so the corridor is the
    // one a search in SetDestination would have found.
    for (int id = 0; id < static_cast<int>(agents_.size()); ++id)
        if (agents_[id].request) PlanRequest(id);
}

void NavCrowd::PlanRequest(int id) {
    Agent& a = agents_[id];
    const Request r = *a.request;
    a.request.reset();
    const auto ref = static_cast<dtPolyRef>(r.ref);
    if (PlanPath(*crowd_, *mesh_->query(), id, ref, r.target, r.from, path_->polys) ||
        crowd_->requestMoveTarget(id, ref, r.target))
        return;
    std::fprintf(stderr, "NavCrowd: agent %d cannot head for (%g, %g)\n", id, r.target[0], r.target[2]);
    a.destination.reset();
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
    if (agents_[id].request) PlanRequest(id);  // the corridor stays as the search left it, as before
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
    agents_[id].fresh = true;
    if (auto d = agents_[id].destination) RequestTarget(id, *d);
}

Vec2 NavCrowd::AgentPosition(int id) const {
    if (!Usable(id)) return {};
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    return {ag->npos[0], ag->npos[2]};
}

void NavCrowd::Update(float dt) {
    Finish();
    if (!crowd_ || !(dt > 0)) return;
    if (mesh_->generation() != meshGeneration_) {
        std::fprintf(stderr, "NavCrowd: the navmesh was rebuilt; Init the crowd again\n");
        return;
    }
    pendingDt_ += dt;
    if (steps_++ % kStepsPerPlan != 0) return;
    planDt_ = pendingDt_;
    pendingDt_ = 0;
    if (!planOnWorker_) {
        Plan();
        return;
    }
    if (!worker_) worker_ = std::make_unique<CrowdWorker>([this] { Plan(); });
    worker_->Start();
}

void NavCrowd::Plan() {
    // Touches only the crowd and this object's plan state, and calls nothing public (those wait
    // for the plan): the caller waits (Finish) before anything here is read or written again.
    PlanRequests();
    OptimiseCorridors();
    RestAgents();
    crowd_->update(planDt_, nullptr);
    WakeAgents();
    ChooseAvoidance();
    ++plans_;
}

void NavCrowd::RestAgents() {
    // Every other plan (the ones it takes no shortcut on), an agent on a path it has already
    // planned on keeps the last plan's velocity when that cannot matter much: alone in the open,
    // far from its goal and at the velocity it wanted, it walks on straight for 4 steps (25 cm
    // at a fighter's speed); arrived, its direction is nothing whatever the crowd says. Detour
    // passes over an agent that is not walking but keeps it in its neighbours' view.
    for (int id = 0; id < crowd_->getAgentCount(); ++id) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(id);
        Agent& a = agents_[id];
        a.resting = false;
        if (!a.used || a.fresh || (id + plans_) % kPlansPerShortcut == 0 || !a.destination) continue;
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
            continue;
        const float toGoal = Distance({ag->npos[0], ag->npos[2]}, *a.destination);
        const bool arrived = toGoal <= ag->params.radius * kArrivedFraction;
        // The last plan reached the velocity it wanted, so that is not one halfway through a turn.
        const float settle = ag->params.maxSpeed * kSettledShare;
        const bool settled = dtVdist2DSqr(ag->vel, ag->nvel) <= settle * settle;
        const bool open = !(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) && ag->ncorners > 0 && settled;
        if (!arrived && !(open && toGoal >= kRestFromGoal)) continue;
        a.resting = true;
        ag->state = DT_CROWDAGENT_STATE_INVALID;
    }
}

void NavCrowd::WakeAgents() {
    for (int id = 0; id < crowd_->getAgentCount(); ++id) {
        Agent& a = agents_[id];
        if (a.resting) crowd_->getEditableAgent(id)->state = DT_CROWDAGENT_STATE_WALKING;
        if (a.used && !a.resting) a.fresh = false;
        a.resting = false;
    }
}

void NavCrowd::ChooseAvoidance() {
    // The avoidance sampling costs a third of a plan. With no other agent in range and no edge of
    // the mesh close by, it gives little more than the steering's own answer: an agent samples
    // while the last plan saw a neighbour or it walks close to an edge. One plan's lag is nothing
    // at these ranges: agents close in by a few centimetres per plan.
    for (int id = 0; id < crowd_->getAgentCount(); ++id) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(id);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (ag->nneis > 0 || NearEdge(*ag))
            ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        else
            ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }
}

void NavCrowd::OptimiseCorridors() {
    // What DT_CROWD_OPTIMIZE_VIS does inside the crowd's update, for a share of the agents: the
    // corners are those of the last plan, as they would be there.
    dtNavMeshQuery* query = mesh_->query();
    for (int id = 0; id < crowd_->getAgentCount(); ++id) {
        if ((id + plans_) % kPlansPerShortcut != 0) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(id);
        // With one corner left, the way to the goal is already straight: no shortcut to take.
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || ag->ncorners < 2) continue;
        const float* next = &ag->cornerVerts[3];
        ag->corridor.optimizePathVisibility(next, ag->params.pathOptimizationRange, query,
                                            crowd_->getFilter(ag->params.queryFilterType));
    }
}

}  // namespace engine
