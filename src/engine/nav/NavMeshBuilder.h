#pragma once
// Turns a flat floor and box walls into Detour navmesh data. Engine-internal.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMeshBlob {
    unsigned char* data = nullptr;  // dtAlloc'd; the navmesh frees it once it owns it
    int size = 0;
    int polygonCount = 0;
};

// Bump when the build's settings change: cached meshes of older settings are then built again.
inline constexpr uint32_t kNavMeshBuildVersion = 1;

// Cell size from the agent radius: erosion is a whole number of cells, so cells must be a few per radius.
float NavCellSize(float agentRadius);

bool BuildNavMeshBlob(Vec2 floorMin, Vec2 floorMax, const std::vector<NavBox>& walls, float agentRadius,
                      NavMeshBlob& out);

}  // namespace engine
