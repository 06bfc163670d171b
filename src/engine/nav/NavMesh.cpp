#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavQuery.h"

namespace engine {

namespace {
constexpr int kQueryNodes = 2048;
}

void NavMesh::Free::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void NavMesh::Free::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
    query_.reset();  // the query points into the mesh
    mesh_.reset();
}

bool NavMesh::Build(Vec2 floorMin, Vec2 floorMax, const std::vector<NavBox>& walls, float agentRadius) {
    NavMeshBlob blob;
    if (!BuildNavMeshBlob(floorMin, floorMax, walls, agentRadius, blob)) return false;

    std::unique_ptr<dtNavMesh, Free> mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(blob.data);
        std::fprintf(stderr, "NavMesh: out of memory\n");
        return false;
    }
    if (dtStatusFailed(mesh->init(blob.data, blob.size, DT_TILE_FREE_DATA))) {
        dtFree(blob.data);  // not owned by the mesh when init fails
        std::fprintf(stderr, "NavMesh: Detour refused the mesh data\n");
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, Free> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        std::fprintf(stderr, "NavMesh: could not make a query\n");
        return false;
    }
    query_.reset();
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    agentRadius_ = agentRadius;
    cellSize_ = NavCellSize(agentRadius);
    polygonCount_ = blob.polygonCount;
    ++generation_;
    return true;
}

std::optional<Vec2> NavMesh::FindNearestWalkable(Vec2 point) const {
    if (!query_) return std::nullopt;
    float nearest[3];
    dtPolyRef ref = 0;
    if (!FindNearestPoly(*query_, point, nearest, ref)) return std::nullopt;
    return Vec2{nearest[0], nearest[2]};
}

}  // namespace engine
