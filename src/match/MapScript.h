#pragma once
// One arena under the maps holder: its look, its spawn points (children of `spawnPoints`, in
// child order), and, once shown, its physics walls and the walkable area the bots path on.
#include <vector>

#include "content/GameContent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

class MapScript : public engine::Behaviour {
public:
    // Radius the walkable area is eroded by: a fighter's body.
    static constexpr float kAgentRadius = 0.4f;
    static constexpr int kDefaultMaxAgents = 64;

    engine::SceneObject* spawnPoints = nullptr;
    engine::SceneObject* exitPoints = nullptr;
    engine::SceneObject* obstacles = nullptr;  // the physics walls, built at the first MapLoaded
    engine::NavMesh navMesh;
    int maxAgents = kDefaultMaxAgents;  // set before the first MapLoaded for bigger arenas
    engine::NavCrowd crowd;             // the bots' path agents; stepped through StepCrowd
    MapData data;

    // Builds a map object (look, spawn points, empty exit points) under `holder`. With
    // `withLook` false only the logic is built (benchmarks and tests without sprites).
    static MapScript& Build(engine::SceneObject& holder, const MapData& map, bool withLook = true);

    // Hides the markers, builds the walls (tagged "Obstacle") and the walkable area the first
    // time, and readies the bots' crowd on it.
    void MapLoaded();

    // The one shape of a wall: its drawn top face, its collider and the box the bots path around.
    static engine::NavBox WallBox(const WallData& wall) { return {wall.center, wall.size * 0.5f, wall.angle}; }

    // The spawn positions in child order.
    size_t spawnPointCount() const { return spawnPoints ? spawnPoints->childCount() : 0; }
    engine::Vec2 SpawnPointPosition(size_t i) const { return spawnPoints->child(i)->worldPosition(); }

    bool wallsBuilt() const { return obstacles != nullptr; }

    // One physics step of the crowd, once it is ready (CrowdStep calls it after the bodies' turn).
    void StepCrowd(float dt);

private:
    void BuildWalls();
    bool crowdReady_ = false;
};
