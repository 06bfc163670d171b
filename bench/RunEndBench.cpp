// The end of a run: OnDeath pays the run, records the stats and the month's winnings, and the
// coalesced save stores the player document two frames later (local SQLite file).
#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        gm.yourKillstreak = 5;
        gm.coinsCollectedThisGame = 100;
        gm.xpCollectedThisGame = 200;
        gm.OnDeath(nullptr);
        for (int f = 0; f < 3; ++f) game.Frame();
        game.db->WaitForRequests();
    }
    state.counters["savesPerRunEnd"] =
        static_cast<double>(game.cloud->document.savesMade - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RunEndThroughTheSave)->Unit(benchmark::kMicrosecond);
