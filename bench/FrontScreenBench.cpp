#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "app/Game.h"

// A frame of the front screen (the arena, every character and the names) rendered into a
// 1280x720 software surface, as a screenshot frame does.
static void BM_FrontScreenRenderedFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "arena-bench-front";
    Options o;
    o.headless = true;
    o.seed = 1;
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = data.string();
    o.screenshot = (data / "unused.png").string();  // asks the game for a headless renderer
    Game game(o);
    std::string error;
    if (!game.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        game.Frame(1.0f / 60.0f);
        game.DrawFrame();
    }
    fs::remove_all(data);
}
BENCHMARK(BM_FrontScreenRenderedFrame)->Unit(benchmark::kMillisecond);
