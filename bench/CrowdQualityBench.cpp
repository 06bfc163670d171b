// How well the bots walk with their crowd settings, beside what those settings cost: whole seeded
// 2-minute headless games on each authored map and on a generated arena of 64 fighters, sampled
// every physics step. The counters are the
// quality side of the crowd's trade (BM_GameStep and BM_AvoidancePreset give the cost side):
// kills and deaths per match, the share of walking time spent stuck, bots standing in one another,
// and bots inside walls (always 0 unless the walls fail).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavCrowd.h"
#include "match/FighterTemplate.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/PlayerScript.h"

namespace {

using engine::Vec2;

constexpr const char* kMaps[] = {"Warehouse", "Courtyard", "Ruins"};
constexpr int kSeeds = 6;
constexpr float kGameSeconds = 120;
// Walking: more than a body's width from the destination. Stuck: moving at under a fifth of the
// bot's speed while walking; a stall counts once it lasts a second.
constexpr float kWalkingDistance = 2 * FighterTemplate::kBodyRadius;
constexpr float kStuckSpeedShare = 0.2f;
constexpr float kStallSeconds = 1;
// Deeper than this into a wall is inside it (the solver's slop is millimetres).
constexpr float kWallTolerance = 0.05f;

// How far the centre `p` is from the wall's box (negative inside).
float DistanceToWall(const WallData& w, Vec2 p) {
    const float a = -w.angle * engine::kPi / 180.0f;
    const Vec2 d = p - w.center;
    const Vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    const Vec2 q{std::abs(local.x) - w.size.x * 0.5f, std::abs(local.y) - w.size.y * 0.5f};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.0f);
}

struct Quality {
    double botSeconds = 0, walkingSeconds = 0, stuckSeconds = 0, overlapPairSeconds = 0;
    int stalls = 0, overlapsBegun = 0, insideWall = 0, kills = 0, deaths = 0, matches = 0;
    float closestPair = 1e9f;  // metres between the centres of the two nearest bots seen
};

struct BotTrack {
    Vec2 last;
    bool seen = false;
    float stuckFor = 0;
};

void PlayOne(int fighters, const char* map, uint64_t seed, Quality& q) {
    benchgame::HeadlessGame g(fighters, seed, map);
    if (!g.ok) return;
    const float dt = engine::Time::fixedDeltaTime;
    std::vector<BotTrack> tracks;
    std::vector<std::vector<bool>> touching;
    std::vector<PlayerScript*> bots;
    while (g.game->gameTime() < kGameSeconds) {
        g.game->Frame(dt);  // one physics step and one frame
        GameManager* gm = GameManager::instance;
        if (!gm || !GameManager::gameOn || !gm->currentMap) continue;
        const std::vector<PlayerScript*>& bodies = gm->Bodies();
        tracks.resize(bodies.size());
        touching.resize(bodies.size(), std::vector<bool>(bodies.size(), false));
        bots.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            PlayerScript& b = *bodies[i];
            BotTrack& t = tracks[i];
            if (b.myPlayer || !b.object().activeSelf()) {
                t.seen = false;
                continue;
            }
            bots.push_back(&b);
            const Vec2 pos = b.object().worldPosition();
            q.botSeconds += dt;
            for (const WallData& w : gm->currentMap->data.walls)
                if (DistanceToWall(w, pos) < FighterTemplate::kBodyRadius - kWallTolerance) ++q.insideWall;
            const bool walking =
                t.seen && b.pathCrowd && b.path >= 0 && b.pathCrowd->DistanceToDestination(b.path) > kWalkingDistance;
            if (walking) {
                q.walkingSeconds += dt;
                const bool stuck = engine::Distance(pos, t.last) < kStuckSpeedShare * b.movementSpeed * dt;
                if (stuck) {
                    q.stuckSeconds += dt;
                    if (t.stuckFor < kStallSeconds && t.stuckFor + dt >= kStallSeconds) ++q.stalls;
                }
                t.stuckFor = stuck ? t.stuckFor + dt : 0;
            } else {
                t.stuckFor = 0;
            }
            t.last = pos;
            t.seen = true;
        }
        for (size_t i = 0; i < bodies.size(); ++i)
            for (size_t j = i + 1; j < bodies.size(); ++j) {
                const PlayerScript& a = *bodies[i];
                const PlayerScript& b = *bodies[j];
                const bool both = !a.myPlayer && !b.myPlayer && a.object().activeSelf() && b.object().activeSelf();
                if (!both) {
                    touching[i][j] = false;
                    continue;
                }
                const float apart = engine::Distance(a.object().worldPosition(), b.object().worldPosition());
                q.closestPair = std::min(q.closestPair, apart);
                const bool now = apart < 2 * FighterTemplate::kBodyRadius;
                if (now) q.overlapPairSeconds += dt;
                if (now && !touching[i][j]) ++q.overlapsBegun;
                touching[i][j] = now;
            }
    }
    for (const MatchRecorder::Fighter& f :
         GameManager::instance ? GameManager::instance->recorder.Fighters() : std::vector<MatchRecorder::Fighter>{}) {
        q.kills += f.kills;
        q.deaths += f.deaths;
    }
    ++q.matches;
}

void BM_CrowdQuality(benchmark::State& state) {
    const int fighters = static_cast<int>(state.range(1));
    const char* map = fighters > 8 ? "" : kMaps[state.range(0)];
    state.SetLabel(fighters > 8 ? "generated arena" : map);
    Quality q;
    for (auto _ : state)
        for (int seed = 1; seed <= kSeeds; ++seed) PlayOne(fighters, map, static_cast<uint64_t>(seed), q);
    if (q.matches == 0) {
        state.SkipWithError("the game did not start");
        return;
    }
    const double botMinutes = q.botSeconds / 60.0;
    const double matches = q.matches;
    state.counters["kills_per_match"] = q.kills / matches;
    state.counters["deaths_per_match"] = q.deaths / matches;
    state.counters["stuck_share"] = q.walkingSeconds > 0 ? q.stuckSeconds / q.walkingSeconds : 0;
    state.counters["stalls_per_bot_min"] = botMinutes > 0 ? q.stalls / botMinutes : 0;
    state.counters["overlap_s_per_bot_min"] = botMinutes > 0 ? q.overlapPairSeconds / botMinutes : 0;
    state.counters["overlaps_per_bot_min"] = botMinutes > 0 ? q.overlapsBegun / botMinutes : 0;
    state.counters["closest_pair_m"] = q.closestPair;
    state.counters["inside_wall_samples"] = q.insideWall;
}
// {map, fighters}: the three authored maps, then the generated arena.
BENCHMARK(BM_CrowdQuality)
    ->Args({0, 8})
    ->Args({1, 8})
    ->Args({2, 8})
    ->Args({0, 64})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
