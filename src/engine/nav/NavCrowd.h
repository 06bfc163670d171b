#pragma once
// Detour crowd agents walking a NavMesh, one per bot. The physics body is the authority on where an
// agent is: each step, read DesiredVelocity, drive the body with it, step physics, then copy the
// body's position back with SetAgentPosition. The mesh must outlive the crowd; after a rebuild of
// the mesh, Init the crowd again. A plan may run on a worker thread while the caller goes on
// (see Update); every other call waits for it first, so the answers are those of a plan in place.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

class dtCrowd;

namespace engine {

class NavMesh;
class CrowdWorker;

class NavCrowd {
public:
    // `planOnWorker` false plans inside Update, on the caller's thread.
    explicit NavCrowd(bool planOnWorker = true);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Drops every agent. False when the mesh is not built.
    bool Init(const NavMesh& mesh, int maxAgents = 32, float maxAgentRadius = 1.0f);

    // The agent starts at the walkable point nearest `position`. Returns its id, or -1.
    int AddAgent(Vec2 position, float radius, float maxSpeed);
    void RemoveAgent(int id);
    bool HasAgent(int id) const;
    int agentCount() const;

    // Heads for the walkable point nearest `point`; false for an unknown agent, no mesh or no such
    // point. The path is searched at the next plan (on the worker), from where the agent is now.
    bool SetDestination(int id, Vec2 point);
    void ClearDestination(int id);
    // The walkable point the agent is heading for.
    std::optional<Vec2> destination(int id) const;
    float DistanceToDestination(int id) const;  // infinity without a destination

    // Velocity along the path after avoidance, at most the max speed; zero when arrived or idle.
    Vec2 DesiredVelocity(int id) const;
    // DesiredVelocity as a share of the max speed: length 1 at full speed, shrinking as the agent
    // slows for its destination, zero once it is within half its radius of it (arrived).
    Vec2 DesiredDirection(int id) const;
    void SetMaxSpeed(int id, float maxSpeed);

    // Copies the body's position into the agent; a jump of more than a couple of metres re-places it.
    void SetAgentPosition(int id, Vec2 position);
    Vec2 AgentPosition(int id) const;

    // One physics step of `dt`. The crowd plans on every other call (the first included) over the
    // time since its last plan; DesiredVelocity holds the last plan's answer in between. A plan on
    // the worker runs from here until the next call on this crowd, which waits for it: call Update
    // where the crowd is left alone for a while (after the bodies have read and handed over).
    void Update(float dt);
    // Waits for a plan under way; other calls do this themselves.
    void Finish() const;

private:
    struct Free {
        void operator()(dtCrowd* p) const;
    };
    // A destination whose path the next plan searches: the target's polygon and point, and the
    // agent's place when it was asked for (what the search would have started from in place).
    struct Request {
        uint64_t ref = 0;
        float target[3] = {};
        float from[3] = {};
    };
    struct Agent {
        bool used = false;
        std::optional<Vec2> destination;
        std::optional<Request> request;
        bool fresh = true;     // a new path or place the crowd has not planned on yet
        bool resting = false;  // sits out the plan under way
    };
    bool Usable(int id) const;
    void Plan();
    bool RequestTarget(int id, Vec2 point);
    void PlanRequests();
    void PlanRequest(int id);
    struct PathBuffer;
    void OptimiseCorridors();
    void ChooseAvoidance();
    void RestAgents();
    void WakeAgents();

    std::unique_ptr<dtCrowd, Free> crowd_;
    const NavMesh* mesh_ = nullptr;
    uint32_t meshGeneration_ = 0;
    std::vector<Agent> agents_;
    int64_t steps_ = 0;  // Update calls since Init
    int64_t plans_ = 0;  // crowd updates since Init
    float pendingDt_ = 0;
    float planDt_ = 0;                  // the time the plan under way covers
    std::unique_ptr<PathBuffer> path_;  // the search result of PlanPath
    bool planOnWorker_;
    std::unique_ptr<CrowdWorker> worker_;  // made at the first plan; last, so it stops first
};

}  // namespace engine
