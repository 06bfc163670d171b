#pragma once
// Nearest-polygon search that widens its box until it finds the mesh. Engine-internal.
#include <DetourNavMeshQuery.h>

#include "engine/core/Math.h"

namespace engine {

// Writes the nearest point on the mesh (Detour coordinates) and its polygon; false when none.
bool FindNearestPoly(const dtNavMeshQuery& query, Vec2 point, float (&nearest)[3], dtPolyRef& ref);

}  // namespace engine
