// The economy's costs: a whole store rebuild with its screen redrawn, one frame of a spinning
// wheel, and the timers' one-second tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "app/Game.h"
#include "economy/SpinnerManager.h"
#include "economy/SpinnerScript.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "engine/core/WallClock.h"

namespace {
namespace fs = std::filesystem;

// One signed-in headless game, no autopilot, shared by the benchmarks.
struct EconomyGame {
    fs::path folder = fs::temp_directory_path() / ("arena-bench-economy-" + std::to_string(std::random_device{}()));
    std::unique_ptr<Game> game;
    EconomyGame() {
        Options o;
        o.headless = true;
        o.autopilot = false;
        o.seed = 5;
        o.contentDir = ARENA_CONTENT_DIR;
        o.dataDir = folder.string();
        game = std::make_unique<Game>(o);
        std::string error;
        if (!game->Start(error)) std::fprintf(stderr, "bench game: %s\n", error.c_str());
        for (int i = 0; i < 60 * 12 && TimersManager::instance->ticksRun == 0; ++i) game->Frame(1.0f / 60);
        // The store's diagnostics would drown the figures.
        std::freopen("/dev/null", "w", stderr);
    }
    ~EconomyGame() {
        game.reset();
        fs::remove_all(folder);
    }
};

EconomyGame& Shared() {
    static EconomyGame g;
    return g;
}

void BM_UpdateStoreRebuild(benchmark::State& state) {
    Shared();
    StoreManager::instance->OpenStore();
    for (auto _ : state) StoreManager::instance->UpdateStore();
    StoreManager::instance->CloseStore();
}
BENCHMARK(BM_UpdateStoreRebuild)->Unit(benchmark::kMicrosecond);

void BM_WheelSpinFrame(benchmark::State& state) {
    Shared();
    SpinnerManager& m = *SpinnerManager::instance;
    m.UpdateSpinner();
    SpinnerScript& wheel = *m.spinnerScreenSpinner;
    wheel.Spin(3, 1);
    for (auto _ : state) {
        wheel.Update(1.0f / 60);
        if (!wheel.spinning) {
            state.PauseTiming();
            wheel.Spin(3, 1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_WheelSpinFrame);

void BM_TimerTick(benchmark::State& state) {
    Shared();
    for (auto _ : state) TimersManager::instance->TimersUpdateLoop();
}
BENCHMARK(BM_TimerTick);

// A tick in which all four timers have expired and are refilled and stored.
void BM_TimerTickRefillingAll(benchmark::State& state) {
    Shared();
    TimersManager& t = *TimersManager::instance;
    // From wherever the last run left the stored boundaries, an hour and a second on each time.
    engine::ManualWallClock clock(std::max(t.GetCurrentTime(), t.GetCachedTicks("FreeSpinner")));
    t.SetClock(&clock);
    for (auto _ : state) {
        clock.AdvanceSeconds(3601);
        t.TimersUpdateLoop();
    }
    t.SetClock(nullptr);
}
BENCHMARK(BM_TimerTickRefillingAll)->Unit(benchmark::kMicrosecond);
}  // namespace
