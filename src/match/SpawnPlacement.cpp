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
        if (bestClearance >= 0 && ThreatWithin(p, bestClearance)) continue;
        const float clearance = Clearance(p, kNoThreat);
        if (clearance > bestClearance) {
            bestClearance = clearance;
            best = i;
        }
    }
    return map->SpawnPointPosition(best);
}

namespace {
bool Shown(const SceneObject* o) { return o->activeSelf(); }
}  // namespace

bool SpawnPlacement::ThreatWithin(Vec2 p, float reach) const {
    // As Clearance(p, just over reach) <= reach, but any one threat that near will do.
    const float limit = std::nextafter(reach, std::numeric_limits<float>::infinity());
    return (hasBodies_ && bodies_.Any(p, limit, Shown)) || (hasPellets_ && pellets_.Any(p, limit, Shown));
}

float SpawnPlacement::Clearance(Vec2 p, float limit) const {
    float nearest = limit;
    float d = 0;
    if (hasBodies_ && bodies_.Nearest(p, nearest, Shown, &d)) nearest = d;
    if (hasPellets_ && pellets_.Nearest(p, nearest, Shown, &d)) nearest = d;
    return nearest;
}
