// The whole game's cost, built headless as the app builds it (managers, screens, the in-match
// interface, the autopilot): one physics step of a match with 8, 32, 128 and 512 fighters, with the
// heap allocations a step makes after warm-up, and a whole 2-minute headless match.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "HeadlessGame.h"
#include "app/Game.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "match/GameManager.h"

namespace {

using benchgame::HeadlessGame;
using benchgame::kPlayAt;

void BM_GameStep(benchmark::State& state) {
    const int fighters = static_cast<int>(state.range(0));
    HeadlessGame g(fighters);
    if (!g.ok) {
        state.SkipWithError("the game did not start");
        return;
    }
    // Into the match and on until the arena is full and the pools are at their peak.
    g.RunUntil(kPlayAt + (fighters > 8 ? 15.0f : 20.0f));
    g.game->WaitForSounds();  // start-up's synthesis on its worker threads is not a step's work
    // The step's own thread, and every thread (the database worker runs the run end's writes).
    int64_t allocations = 0, allThreads = 0, steps = 0;
    const bool stacks = bench::AllocationStacksWanted();
    bench::RecordAllocationStacks(stacks);
    for (auto _ : state) {
        const int64_t before = bench::ThreadAllocations(), allBefore = bench::Allocations();
        g.game->Frame(engine::Time::fixedDeltaTime);  // one physics step and one frame
        allocations += bench::ThreadAllocations() - before;
        allThreads += bench::Allocations() - allBefore;
        ++steps;
    }
    if (stacks) {
        std::fprintf(stderr, "allocation stacks over %lld steps at %d fighters:\n", static_cast<long long>(steps),
                     fighters);
        bench::PrintAllocationStacks(stderr);
        bench::RecordAllocationStacks(false);
    }
    const double perStep = steps ? 1.0 / static_cast<double>(steps) : 0;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) * perStep;
    state.counters["all_threads_allocs_per_step"] = static_cast<double>(allThreads) * perStep;
    if (GameManager* gm = GameManager::instance) {
        state.counters["fighters"] = gm->GetAlivePlayerCount();
        if (gm->activeAmmoPool && gm->inactiveAmmoPool)
            state.counters["pellets"] =
                static_cast<double>(gm->activeAmmoPool->childCount() + gm->inactiveAmmoPool->childCount());
    }
}
BENCHMARK(BM_GameStep)->Arg(8)->Arg(32)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

// What `arena --headless --seconds 120` does, start-up and closing summary included.
void BM_HeadlessMatch(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    double gameSeconds = 0, wallSeconds = 0, loopSeconds = 0;
    // Heap allocations of the match loop alone (start-up and summary apart): the main thread's, and
    // every thread's (the database and advert workers answer the loop's requests); and the main
    // thread's in the match's steady part, from where BM_GameStep starts measuring to the end.
    int64_t loopAllocations = 0, loopAllThreads = 0, steady = 0, runs = 0;
    const bool stacks = bench::AllocationStacksWanted();
    for (auto _ : state) {
        const auto start = clock::now();
        HeadlessGame g(8);
        if (!g.ok) {
            state.SkipWithError("the game did not start");
            return;
        }
        const auto loopStart = clock::now();
        const int64_t before = bench::ThreadAllocations(), allBefore = bench::Allocations();
        g.RunUntil(kPlayAt + 20.0f);
        const int64_t playBefore = bench::ThreadAllocations();
        bench::RecordAllocationStacks(stacks);
        g.RunUntil(120.0f - 1e-3f);
        bench::RecordAllocationStacks(false);
        steady += bench::ThreadAllocations() - playBefore;
        if (stacks) {
            std::fprintf(stderr, "allocation stacks of a match past its first 20 s:\n");
            bench::PrintAllocationStacks(stderr);
        }
        loopAllocations += bench::ThreadAllocations() - before;
        loopAllThreads += bench::Allocations() - allBefore;
        ++runs;
        loopSeconds += std::chrono::duration<double>(clock::now() - loopStart).count();
        benchmark::DoNotOptimize(g.game->Summary());
        gameSeconds += g.game->gameTime();
        wallSeconds += std::chrono::duration<double>(clock::now() - start).count();
    }
    state.counters["real_time_factor"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["loop_real_time_factor"] = loopSeconds > 0 ? gameSeconds / loopSeconds : 0;
    const double perRun = runs ? 1.0 / static_cast<double>(runs) : 0;
    state.counters["loop_allocs"] = static_cast<double>(loopAllocations) * perRun;
    state.counters["loop_all_threads_allocs"] = static_cast<double>(loopAllThreads) * perRun;
    state.counters["steady_allocs"] = static_cast<double>(steady) * perRun;
}
BENCHMARK(BM_HeadlessMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
