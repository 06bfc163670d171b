// A report's cost: matches per second on one core (one job), each a headless game of its own as
// `arena report` plays them, for a short and a full-length match.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ReportRunner.h"

namespace {

void BM_ReportMatchOnOneCore(benchmark::State& state) {
    ReportOptions options;
    options.seconds = static_cast<float>(state.range(0));
    options.jobs = 1;
    options.contentDir = ARENA_CONTENT_DIR;
    options.executable = ARENA_EXECUTABLE;
    uint64_t seed = 1;
    int64_t kills = 0;
    for (auto _ : state) {
        options.seeds = {seed++};
        std::vector<nlohmann::ordered_json> matches;
        std::string error;
        if (!ReportRunner(options).Run(matches, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        kills += matches.front()["kills"].get<int64_t>();
    }
    state.SetItemsProcessed(state.iterations());  // items/s: matches per second per core
    state.counters["gameSecondsPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * options.seconds, benchmark::Counter::kIsRate);
    state.counters["killsPerMatch"] = static_cast<double>(kills) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReportMatchOnOneCore)->Arg(60)->Arg(300)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
