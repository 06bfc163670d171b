#include "engine/nav/NavQuery.h"

#include <DetourStatus.h>

#include <cmath>

namespace engine {

bool FindNearestPoly(const dtNavMeshQuery& query, Vec2 point, float (&nearest)[3], dtPolyRef& ref) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    const dtQueryFilter filter;  // every polygon flagged walkable, every area cost 1
    const float centre[3] = {point.x, 0, point.y};
    // Small boxes first: the search costs grow with the box, and most points are on or near the mesh.
    for (float half : {1.0f, 4.0f, 16.0f, 64.0f, 256.0f}) {
        const float extents[3] = {half, 2.0f, half};
        ref = 0;
        dtStatus s = query.findNearestPoly(centre, extents, &filter, &ref, nearest);
        if (dtStatusSucceed(s) && ref != 0) return true;
    }
    return false;
}

}  // namespace engine
