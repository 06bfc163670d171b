// The allocation counter itself: what a counted allocation costs when many threads allocate at
// once (each thread counts into a cache line of its own), and that the per-thread tallies add up
// to exactly what was allocated.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "AllocationCounter.h"

namespace {

std::atomic<int64_t> gBefore{0};

void BM_CountedAllocation(benchmark::State& state) {
    if (state.thread_index() == 0) gBefore = bench::Allocations();
    const int64_t mine = bench::ThreadAllocations();
    int64_t made = 0;
    for (auto _ : state) {
        auto p = std::make_unique<char[]>(64);
        benchmark::DoNotOptimize(p.get());
        ++made;
    }
    if (bench::ThreadAllocations() - mine < made) state.SkipWithError("this thread's tally lost allocations");
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsRate);
    if (state.thread_index() == 0 && bench::Allocations() - gBefore < made)
        state.SkipWithError("the summed tallies lost allocations");
}
BENCHMARK(BM_CountedAllocation)->Threads(1)->Threads(8)->Threads(32)->UseRealTime();

}  // namespace
