#pragma once
// Where a fighter comes in: with at most one body shown any spawn point at random, else the one
// farthest from every shown body and every pellet in flight.
#include "engine/core/Math.h"
#include "match/PoolGrid.h"

namespace engine {
class SceneObject;
}
class MapScript;

class SpawnPlacement {
public:
    // The map's origin (logged) when it has no spawn points.
    engine::Vec2 Pick(const MapScript* map, const engine::SceneObject* bodyPool,
                      const engine::SceneObject* pelletsInFlight, int shownBodies);

private:
    // The distance from `p` to the nearest threat, or `limit` when none is nearer.
    float Clearance(engine::Vec2 p, float limit) const;
    // Whether some threat lies within `reach` of `p` (at `reach` counts).
    bool ThreatWithin(engine::Vec2 p, float reach) const;

    // The threats binned afresh at every pick (the body placed just before, in the same frame,
    // already stands at its spawn point); they keep their room between spawns.
    PoolGrid bodies_, pellets_;
    bool hasBodies_ = false, hasPellets_ = false;
};
