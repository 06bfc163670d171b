/*
 * Runs the Recast pipeline over a flat rectangle with box walls and packs the result as a single
 * Detour tile. The floor is rasterised into a heightfield and compacted, walls are cut out, the
 * rest is eroded by the agent radius, and what remains becomes regions, contours, polygons and a
 * detail mesh. Each stage reads what the one before it produced, so their order is fixed. Invalid
 * input or a failing stage returns false, and the intermediate Recast objects free themselves on
 * the way out.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/nav/RecastLog.h"

namespace engine {

namespace {

// The floor is flat, so height only needs to hold an agent standing on it.
constexpr float kCellHeight = 0.1f;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentClimb = 0.2f;
constexpr unsigned short kWalkableFlag = 1;  // a polygon with no flags is invisible to every query
constexpr int kMaxGridCells = 4000;

// One deleter serves the Recast types below: the pointer's type picks the overload, and with it
// the matching rcFree function.
struct FreeRecast {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeRecast>;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Fail(const char* why) {
    std::fprintf(stderr, "NavMesh: %s\n", why);
    return false;
}

bool ValidInput(Vec2 floorMin, Vec2 floorMax, const std::vector<NavBox>& walls, float agentRadius) {
    // The strict comparisons also turn away a floor with no width or no depth, such as one whose
    // min and max x are equal.
    if (!Finite(floorMin) || !Finite(floorMax) || !(floorMax.x > floorMin.x) || !(floorMax.y > floorMin.y))
        return Fail("the floor rectangle is empty or not a number");
    if (!std::isfinite(agentRadius) || agentRadius < 0) return Fail("the agent radius must be zero or more");
    for (size_t i = 0; i < walls.size(); ++i) {
        const NavBox& w = walls[i];
        if (!Finite(w.centre) || !Finite(w.halfExtents) || !std::isfinite(w.angle) || !(w.halfExtents.x > 0) ||
            !(w.halfExtents.y > 0)) {
            std::fprintf(stderr, "NavMesh: wall %zu has no size or is not a number\n", i);
            return false;
        }
    }
    return true;
}

// Takes the wall out of the walkable area by marking its footprint RC_NULL_AREA over the grid's
// full height. Each corner is a pair of signs scaled by the half extents, rotated, then moved to
// the centre: with centre (10, 5), half extents (2, 0.5) and angle 0, the corner {-1, -1} lands on
// (8, 4.5).
void MarkWall(rcContext& ctx, const NavBox& w, const rcConfig& cfg, rcCompactHeightfield& chf) {
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float verts[12];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = w.centre + Rotate(corners[i] * w.halfExtents, w.angle);
        verts[i * 3 + 0] = p.x;
        verts[i * 3 + 1] = 0;
        verts[i * 3 + 2] = p.y;
    }
    rcMarkConvexPolyArea(&ctx, verts, 4, cfg.bmin[1], cfg.bmax[1], RC_NULL_AREA, chf);
}

}  // namespace

// A quarter of the radius, kept between 0.05 and 0.25: radius 0.5 gives 0.125, while radius 2
// would give 0.5 and is held at 0.25. Zero radius has nothing to divide and takes 0.1.
float NavCellSize(float agentRadius) { return agentRadius > 0 ? std::clamp(agentRadius / 4, 0.05f, 0.25f) : 0.1f; }

bool BuildNavMeshBlob(Vec2 floorMin, Vec2 floorMax, const std::vector<NavBox>& walls, float agentRadius,
                      NavMeshBlob& out) {
    if (!ValidInput(floorMin, floorMax, walls, agentRadius)) return false;
    RecastLog ctx;

    rcConfig cfg{};
    cfg.cs = NavCellSize(agentRadius);
    cfg.ch = kCellHeight;
    cfg.walkableSlopeAngle = 45;
    // Recast wants these limits in whole cells. Height rounds up and climb rounds down, so
    // rounding never lets an agent through where it would not fit: 2.0 and 0.2 over 0.1 cells give
    // 20 and 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(kAgentClimb / cfg.ch));
    // Rounded up so that erosion clears at least the radius: 1.1 with 0.25 cells is 4.4, which
    // becomes 5 cells or 1.25.
    cfg.walkableRadius = static_cast<int>(std::ceil(agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not world units, so their real size follows the cell size: 64
    // cells of 0.125 cover 1 square unit.
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    // Detour accepts no more than 6 vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.bmin[0] = floorMin.x;
    // The floor lies at height 0, so the bounds reach below and above it, from -1 to 3.
    cfg.bmin[1] = -1;
    cfg.bmin[2] = floorMin.y;
    cfg.bmax[0] = floorMax.x;
    cfg.bmax[1] = kAgentHeight + 1;
    cfg.bmax[2] = floorMax.y;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Bounds the memory and time of the grid. With 0.125 cells a side of 500 makes exactly 4000
    // cells and still passes.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) return Fail("the floor is too large for the grid");

    Owned<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("could not make the heightfield");

    // Up-facing winding; the areas are set by hand so the slope test cannot drop the floor.
    const float floorVerts[12] = {floorMin.x, 0, floorMin.y, floorMax.x, 0, floorMin.y,
                                  floorMax.x, 0, floorMax.y, floorMin.x, 0, floorMax.y};
    const int floorTris[6] = {0, 2, 1, 0, 3, 2};
    const unsigned char floorAreas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    if (!rcRasterizeTriangles(&ctx, floorVerts, 4, floorTris, floorAreas, 2, *hf, cfg.walkableClimb))
        return Fail("could not rasterise the floor");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return Fail("could not compact the heightfield");
    // The later stages read only the compact form, so the larger heightfield is released early.
    hf.reset();

    // Walls before erosion, so the agent radius keeps agents off them as it does off the floor's edge.
    for (const NavBox& w : walls) MarkWall(ctx, w, cfg, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail("could not erode the walkable area");
    // rcBuildRegions grows its regions from these distances, so the field has to exist first, and
    // has to be computed after erosion to describe the final area.
    if (!rcBuildDistanceField(&ctx, *chf)) return Fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("could not build regions");

    Owned<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail("could not build contours");
    Owned<rcPolyMesh> pm(rcAllocPolyMesh());
    if (!pm || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm)) return Fail("could not build polygons");
    // Walls or erosion can use up the whole floor. With radius 0.5, a floor 0.9 wide is 7 cells
    // across and loses 4 from each side, leaving no polygon.
    if (pm->npolys == 0) return Fail("nothing is walkable");
    Owned<rcPolyMeshDetail> dm(rcAllocPolyMeshDetail());
    if (!dm || !rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm))
        return Fail("could not build the detail mesh");

    // Recast leaves the polygon flags to the caller, and they must be set before packing copies
    // them.
    for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = pm->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // The fields left at zero describe a lone tile at grid place (0, 0) without off-mesh
    // connections.
    dtNavMeshCreateParams params{};
    params.verts = pm->verts;
    params.vertCount = pm->nverts;
    params.polys = pm->polys;
    params.polyAreas = pm->areas;
    params.polyFlags = pm->flags;
    params.polyCount = pm->npolys;
    params.nvp = pm->nvp;
    params.detailMeshes = dm->meshes;
    params.detailVerts = dm->verts;
    params.detailVertsCount = dm->nverts;
    params.detailTris = dm->tris;
    params.detailTriCount = dm->ntris;
    // These three are in world units, unlike their counterparts in cfg, so the radius goes in
    // unrounded.
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = kAgentClimb;
    // Polygon vertices are stored as whole cells counted from bmin. Detour needs the bounds and
    // cell sizes of the same grid to put them back in the world.
    rcVcopy(params.bmin, pm->bmin);
    rcVcopy(params.bmax, pm->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return Fail("Detour could not pack the mesh");
    out.polygonCount = pm->npolys;
    return true;
}

}  // namespace engine
