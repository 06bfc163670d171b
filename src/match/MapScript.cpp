/*
 * Sets up one arena's scene object in two stages and steps the crowd its bots path with. Build
 * copies the authored data and lays out the spawn markers; MapLoaded then turns that copy into
 * wall colliders, a navigation mesh and a crowd, the crowd last because it is initialised on the
 * mesh. StepCrowd does nothing until that crowd is ready.
 */
#include "match/MapScript.h"

#include <cstdio>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/MapView.h"

using engine::SceneObject;
using engine::Vec2;

MapScript& MapScript::Build(SceneObject& holder, const MapData& map, bool withLook) {
    SceneObject& obj = holder.CreateChild(map.name.empty() ? "Map" : map.name);
    if (withLook) MapView::Build(obj.CreateChild("View"), map);
    auto& script = obj.AddBehaviour<MapScript>();
    script.data = map;
    script.spawnPoints = &obj.CreateChild("SpawnPoints");
    for (size_t i = 0; i < map.spawnPoints.size(); ++i) {
        SceneObject& p = script.spawnPoints->CreateChild("SpawnPoint" + std::to_string(i));
        p.SetLocalPosition({map.spawnPoints[i].x, map.spawnPoints[i].y, 0});
    }
    script.exitPoints = &obj.CreateChild("ExitPoints");
    if (map.spawnPoints.empty()) std::fprintf(stderr, "Map %s has no spawn points\n", map.name.c_str());
    return script;
}

void MapScript::MapLoaded() {
    // Markers are switched off rather than removed, because SpawnPointPosition still reads their
    // places.
    if (exitPoints)
        for (size_t i = 0; i < exitPoints->childCount(); ++i) exitPoints->child(i)->SetActive(false);
    if (spawnPoints)
        for (size_t i = 0; i < spawnPoints->childCount(); ++i) spawnPoints->child(i)->SetActive(false);

    // Without a physics world BuildWalls leaves `obstacles` null, so a later MapLoaded tries the
    // walls again.
    if (!obstacles) BuildWalls();

    if (!navMesh.built()) {
        std::vector<engine::NavBox> boxes;
        boxes.reserve(data.walls.size());
        for (const WallData& w : data.walls) boxes.push_back(WallBox(w));
        // The mesh is given two opposite corners: a 20 by 10 floor centred on (3, 0) runs from
        // (-7, -5) to (13, 5).
        Vec2 half = data.floorSize * 0.5f;
        if (!navMesh.Build(data.floorCenter - half, data.floorCenter + half, boxes, kAgentRadius))
            std::fprintf(stderr, "Map %s: no walkable area for the bots\n", data.name.c_str());
    }
    // One crowd for the map's life: bodies drop their agents when hidden, so it never needs a reset.
    if (navMesh.built() && !crowdReady_) crowdReady_ = crowd.Init(navMesh, maxAgents, 1.0f);
}

void MapScript::BuildWalls() {
    if (!engine::PhysicsWorld::current()) {
        std::fprintf(stderr, "Map %s: no physics world for its walls\n", data.name.c_str());
        return;
    }
    obstacles = &object().CreateChild("Obstacles");
    for (const WallData& w : data.walls) {
        const engine::NavBox box = WallBox(w);
        SceneObject& o = obstacles->CreateChild("Obstacle");
        o.tag = "Obstacle";
        o.SetLocalPosition({box.centre.x, box.centre.y, 0});
        o.SetLocalRotation(box.angle);
        o.AddBehaviour<engine::Collider>(engine::ColliderShape::Box(box.halfExtents), engine::ColliderCategory::Wall);
    }
}

void MapScript::StepCrowd(float dt) {
    if (crowdReady_) crowd.Update(dt);
}
