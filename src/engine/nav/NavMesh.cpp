/*
 * Turns the packed mesh data handed out by NavMeshCache into a live Detour mesh with a query on
 * it, and answers nearest-point lookups through that query. Build makes the new mesh and query in
 * locals and moves them into the members only once both are ready. A failed build therefore leaves
 * the previous pair, radius, cell size and generation as they were.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdio>
#include <cstring>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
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
    const std::shared_ptr<const NavMeshCache::Entry> built =
        NavMeshCache::Shared().Find({floorMin, floorMax, walls, agentRadius});
    if (!built) return false;

    // Detour writes its links into the data it is given: each mesh gets its own copy.
    const int size = static_cast<int>(built->data.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(built->data.size(), DT_ALLOC_PERM));
    std::unique_ptr<dtNavMesh, Free> mesh(dtAllocNavMesh());
    if (!mesh || !data) {
        dtFree(data);
        std::fprintf(stderr, "NavMesh: out of memory\n");
        return false;
    }
    std::memcpy(data, built->data.data(), built->data.size());
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // not owned by the mesh when init fails
        std::fprintf(stderr, "NavMesh: Detour refused the mesh data\n");
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, Free> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) {
        std::fprintf(stderr, "NavMesh: could not make a query\n");
        return false;
    }
    // The old query points into the old mesh, so it must go before the assignment below frees that
    // mesh. The new query keeps working after the move, since the mesh's address does not change.
    query_.reset();
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    agentRadius_ = agentRadius;
    cellSize_ = NavCellSize(agentRadius);
    polygonCount_ = built->polygonCount;
    ++generation_;
    return true;
}

std::optional<Vec2> NavMesh::FindNearestWalkable(Vec2 point) const {
    if (!query_) return std::nullopt;
    float nearest[3];
    dtPolyRef ref = 0;
    if (!FindNearestPoly(*query_, point, nearest, ref)) return std::nullopt;
    // Detour's y is height, so nearest[1] is dropped and z becomes the game's y.
    return Vec2{nearest[0], nearest[2]};
}

}  // namespace engine
