// The end of a run: OnDeath pays the run, records the stats and the month's winnings, and the
// coalesced save stores the player document two frames later (local SQLite file), with the heap
// allocations a run's end makes.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "match/GameManager.h"

using benchgame::SignedInGame;

static void BM_RunEndThroughTheSave(benchmark::State& state) {
    SignedInGame game;
    if (!game.cloud->IsLoaded()) {
        state.SkipWithError("the player document did not load");
        return;
    }
    auto& gm = game.scene.root().CreateChild("GameManager").AddBehaviour<GameManager>();
    const int before = game.cloud->document.savesMade;
    const int64_t allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        gm.yourKillstreak = 5;
        gm.coinsCollectedThisGame = 100;
        gm.xpCollectedThisGame = 200;
        gm.OnDeath(nullptr);
        for (int f = 0; f < 3; ++f) game.Frame();
        game.db->WaitForRequests();
    }
    // Every thread's, the database's included: the save and the month's submission run there.
    state.counters["allocsPerRunEnd"] =
        static_cast<double>(bench::Allocations() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["savesPerRunEnd"] =
        static_cast<double>(game.cloud->document.savesMade - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunEndThroughTheSave)->Unit(benchmark::kMicrosecond);
