#include "match/SpawnPlacement.h"

#include <cmath>
#include <cstdio>
#include <limits>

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
    // in flight.
    hasBodies_ = bodyPool != nullptr;
    hasPellets_ = pelletsInFlight != nullptr;
    if (bodyPool) bodies_.Rebuild(*bodyPool);
    if (pelletsInFlight) pellets_.Rebuild(*pelletsInFlight);

    size_t best = 0;
    float bestClearance = -1;
    for (size_t i = 0; i < points; ++i) {
        const Vec2 p = map->SpawnPointPosition(i);
        // Only a point clearer than the best so far can take its place: a threat that near rules it out.
        if (bestClearance >= 0 &&
            Clearance(p, std::nextafter(bestClearance, std::numeric_limits<float>::infinity())) <= bestClearance)
            continue;
        const float clearance = Clearance(p, kNoThreat);
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = i;
        }
    }
    return map->SpawnPointPosition(best);
}

float SpawnPlacement::Clearance(Vec2 p, float limit) const {
    auto shown = [](const SceneObject* o) { return o->activeSelf(); };
    float nearest = limit;
    float d = 0;
    if (hasBodies_ && bodies_.Nearest(p, nearest, shown, &d)) nearest = d;
    if (hasPellets_ && pellets_.Nearest(p, nearest, shown, &d)) nearest = d;
    return nearest;
}
