#pragma once
// The walkable area of a map for agents of one radius, built once at map load from the floor and
// its box walls (through NavMeshCache, so each input is built once). Game (x, y) maps to Recast's (x, 0, y).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// A wall as seen from above: centre, half extents, rotation in degrees counter-clockwise.
struct NavBox {
    Vec2 centre;
    Vec2 halfExtents;
    float angle = 0;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // False (and the previous mesh kept) when the input is malformed or nothing is walkable.
    bool Build(Vec2 floorMin, Vec2 floorMax, const std::vector<NavBox>& walls, float agentRadius);
    bool built() const { return mesh_ != nullptr; }

    // The walkable point nearest to `point` (itself when already walkable); nothing before a build.
    std::optional<Vec2> FindNearestWalkable(Vec2 point) const;

    float agentRadius() const { return agentRadius_; }
    float cellSize() const { return cellSize_; }
    int polygonCount() const { return polygonCount_; }
    // Bumped by every successful build; a crowd made on an older mesh refuses to run.
    uint32_t generation() const { return generation_; }

    // Engine-internal access for the crowd.
    dtNavMesh* detourMesh() const { return mesh_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }

private:
    struct Free {
        void operator()(dtNavMesh* p) const;
        void operator()(dtNavMeshQuery* p) const;
    };
    std::unique_ptr<dtNavMesh, Free> mesh_;
    std::unique_ptr<dtNavMeshQuery, Free> query_;
    float agentRadius_ = 0;
    float cellSize_ = 0;
    int polygonCount_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
