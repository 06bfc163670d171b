// What a frame costs on the software renderer at 1920x1080, next to the floor of an empty
// clear and present: the match in play and the menu's front screen. The game advances one frame
// between draws, outside the timing, so each draw shows a fresh picture (the timing is taken by
// hand around the draw and its present). Each also reports `drawCpuMs`, the drawing thread's own
// CPU time a frame, steadier than the wall time on a machine that others share, and `madePerFrame`,
// the pictures (sprites and text runs) a frame had to make: none once a steady screen is kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Game.h"
#include "engine/render/Renderer.h"
#include "match/GameManager.h"
#include "match/MatchUi.h"

namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr float kFrame = 1.0f / 60.0f;

struct GameAt {
    fs::path data;
    std::unique_ptr<Game> game;
    std::string error;

    // Headless with a software surface, run for `seconds` of game time (Play is pressed at 6 s,
    // after the menu's errands: a spin, an offer). With a menu section to `open`, as a screenshot
    // run asks, the game runs no errands and stays in the menu.
    explicit GameAt(float seconds, const char* open = "") {
        data = fs::temp_directory_path() / ("arena-bench-frame-" + std::to_string(std::random_device{}()));
        Options o;
        o.headless = true;
        o.seed = 1;
        o.contentDir = ARENA_CONTENT_DIR;
        o.dataDir = data.string();
        o.screenshot = (data / "unused.png").string();  // asks the game for a headless renderer
        o.width = kWidth;
        o.height = kHeight;
        o.openScreen = open;
        game = std::make_unique<Game>(o);
        if (!game->Start(error)) {
            game.reset();
            return;
        }
        for (float t = 0; t < seconds; t += kFrame) game->Frame(kFrame);
    }
    ~GameAt() {
        game.reset();
        fs::remove_all(data);
    }
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void ReportCpu(benchmark::State& state, double seconds) {
    state.counters["drawCpuMs"] =
        benchmark::Counter(seconds * 1e3 / double(std::max<int64_t>(1, int64_t(state.iterations()))));
}

// The timed draw, a function of its own so that a profiler can single it out
// (valgrind --tool=callgrind --toggle-collect='*TimedDraw*').
[[gnu::noinline]] void TimedDraw(Game& game) { game.DrawFrame(); }

void DrawFrames(benchmark::State& state, GameAt& at) {
    if (!at.game) {
        state.SkipWithError(at.error.c_str());
        return;
    }
    // Half a second first, as a running window has drawn it: what it keeps between frames is made
    // (a screen of new sprites spreads its making over a few frames).
    for (int i = 0; i < 30; ++i) {
        at.game->Frame(kFrame);
        at.game->DrawFrame();
    }
    using clock = std::chrono::steady_clock;
    double cpu = 0;
    auto made = [&at] {
        engine::SdlPainter& painter = at.game->renderer()->painter();
        return painter.textureCache().madeCount() + painter.text().madeCount();
    };
    const int64_t madeBefore = made();
    for (auto _ : state) {
        at.game->Frame(kFrame);
        const auto start = clock::now();
        const double cpuStart = ThreadSeconds();
        TimedDraw(*at.game);
        cpu += ThreadSeconds() - cpuStart;
        state.SetIterationTime(std::chrono::duration<double>(clock::now() - start).count());
    }
    ReportCpu(state, cpu);
    state.counters["madePerFrame"] =
        benchmark::Counter(double(made() - madeBefore) / double(std::max<int64_t>(1, int64_t(state.iterations()))));
}

}  // namespace

static void BM_EmptyClearPresent1080(benchmark::State& state) {
    std::string error;
    auto renderer = engine::Renderer::CreateHeadless(kWidth, kHeight, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double cpuStart = ThreadSeconds();
    for (auto _ : state) {
        renderer->BeginFrame(engine::Color{0.09f, 0.1f, 0.16f, 1});
        renderer->EndFrame();
    }
    ReportCpu(state, ThreadSeconds() - cpuStart);
}
BENCHMARK(BM_EmptyClearPresent1080)->Unit(benchmark::kMillisecond);

// Eight fighters in play, pellets, the match interface: the local player in play, the camera
// following them, a killfeed line up. A frame's cost follows what the match shows (a spectator's
// screen, the entry, a camera at rest against a wall cost half as much or twice as much), so every
// run draws the same stretch of the seeded match: from a fixed moment, a fixed number of frames.
static void BM_MatchFrame1080(benchmark::State& state) {
    GameAt at(26.0f);
    const auto playing = [&at] {
        const MatchUi* ui = at.game->match().ui;
        return GameManager::gameOn && ui && ui->hud.spectating && !ui->hud.spectating->activeSelf();
    };
    if (at.game && !playing()) {
        state.SkipWithError("the seeded match is not in play at the timed moment");
        return;
    }
    DrawFrames(state, at);
}
BENCHMARK(BM_MatchFrame1080)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(180);

// The front screen with the menu over it, its fighters turning idly, for as long as it is timed.
static void BM_MenuFrame1080(benchmark::State& state) {
    GameAt at(5.0f, "play");
    DrawFrames(state, at);
}
BENCHMARK(BM_MenuFrame1080)->Unit(benchmark::kMillisecond)->UseManualTime();
