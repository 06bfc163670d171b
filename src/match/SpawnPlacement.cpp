#include "match/SpawnPlacement.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "match/MapScript.h"

using engine::SceneObject;
using engine::Vec2;

namespace {
constexpr float kNoThreat = 9999;
}

Vec2 SpawnPlacement::Pick(const MapScript* map, const SceneObject* bodyPool, const SceneObject* pelletsInFlight,
                          int shownBodies) {
    if (!map || map->spawnPointCount() == 0) {
        std::fprintf(stderr, "The map has no spawn points\n");
        return {};
    }
    const size_t points = map->spawnPointCount();
    if (shownBodies <= 1)
        return map->SpawnPointPosition(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points))));

    // Threats: every shown body (the one being placed too, where it last stood) and every pellet
    // in flight. Positions are read once; the scratch list keeps its room between spawns.
    threats_.clear();
    if (bodyPool)
        for (size_t b = 0; b < bodyPool->childCount(); ++b)
            if (const SceneObject* o = bodyPool->child(b); o->activeSelf()) threats_.push_back(o->worldPosition());
    if (pelletsInFlight)
        for (size_t a = 0; a < pelletsInFlight->childCount(); ++a)
            if (const SceneObject* o = pelletsInFlight->child(a); o->activeSelf())
                threats_.push_back(o->worldPosition());

    size_t best = 0;
    float bestClearance = -1;
    for (size_t i = 0; i < points; ++i) {
        const Vec2 p = map->SpawnPointPosition(i);
        float clearance = kNoThreat;
        for (Vec2 t : threats_) clearance = std::min(clearance, engine::Distance(p, t));
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = i;
        }
    }
    return map->SpawnPointPosition(best);
}
