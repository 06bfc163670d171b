#pragma once
// Where a fighter comes in: with at most one body shown any spawn point at random, else the one
// farthest from every shown body and every pellet in flight.
#include <vector>

#include "engine/core/Math.h"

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
    std::vector<engine::Vec2> threats_;  // scratch, keeps its room between spawns
};
