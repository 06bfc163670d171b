// A burst of 100 writes to the player document in one frame, through the coalesced save: one
// whole-document save two frames later, on the local SQLite file.
#include <benchmark/benchmark.h>

#include "BenchGame.h"

using benchgame::SignedInGame;

static void BM_HundredWritesOneSave(benchmark::State& state) {
    SignedInGame game;
    if (!game.cloud->IsLoaded()) {
        state.SkipWithError("the player document did not load");
        return;
    }
    const int before = game.cloud->document.savesMade;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) game.cloud->Write("key" + std::to_string(i % 30), Value(i));
        for (int f = 0; f < 3; ++f) game.Frame();
        game.db->WaitForRequests();
    }
    state.counters["savesPerBurst"] =
        static_cast<double>(game.cloud->document.savesMade - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HundredWritesOneSave)->Unit(benchmark::kMicrosecond);
