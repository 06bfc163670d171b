// Start-up until the first frame: headless (content, sounds, services, every manager and screen,
// one frame) and in a window on SDL's dummy video driver (the same, until a frame is presented).
// The data folder is kept between iterations, as for a returning player. Argument 0 keeps no cache
// folder (every start makes its sounds); 1 starts with the cache folder a previous launch filled, as
// the game does from its second launch on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Game.h"
#include "engine/audio/SoundCache.h"
#include "engine/nav/NavMeshCache.h"

namespace {
namespace fs = std::filesystem;

void StartUp(benchmark::State& state, bool headless) {
    const fs::path data = fs::temp_directory_path() / ("arena-bench-startup-" + std::to_string(std::random_device{}()));
    Options o;
    o.headless = headless;
    o.seed = 1;
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = data.string();
    const bool cached = state.range(0) != 0;
    const fs::path cache = data / "cache";
    engine::SoundCache::Shared().SetFolder(cached ? cache : fs::path());
    engine::NavMeshCache::Shared().SetFolder(cached ? cache : fs::path());
    if (cached) {
        Game warm(o);
        std::string error;
        if (!warm.Start(error) || warm.WaitForSounds() != 0) state.SkipWithError(("no warm cache: " + error).c_str());
    }
    for (auto _ : state) {
        auto game = std::make_unique<Game>(o);
        std::string error;
        if (!game->Start(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (!game->firstFrameShown()) {
            game->Frame(1.0f / 60.0f);
            game->DrawFrame();
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    engine::SoundCache::Shared().SetFolder({});
    engine::NavMeshCache::Shared().SetFolder({});
    fs::remove_all(data);
}

}  // namespace

static void BM_StartupHeadless(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartupHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_StartupWindowDummyDriver(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartUp(state, false);
}
BENCHMARK(BM_StartupWindowDummyDriver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
