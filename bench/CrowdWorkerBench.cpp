// What the crowd's worker costs around the work it does: the caller hands it a run of a fixed
// job, goes on with its own work (busy, as a headless step, or asleep, as a paced window between
// frames), then waits for the run. Counters: the CPU the worker burns per run beyond the job
// itself (spinning for work), how long the caller waits, and the share of runs the caller had to
// do itself because the worker had not begun them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "engine/nav/CrowdWorker.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// About ten microseconds of arithmetic, as a small crowd's plan.
double Job(double x) {
    for (int i = 0; i < 4000; ++i) x = x * 1.0000001 + 1e-9;
    return x;
}

void BusyFor(std::chrono::microseconds d) {
    const auto until = Clock::now() + d;
    while (Clock::now() < until) {}
}

// {microseconds between runs, 1 when the caller sleeps through them}
void BM_CrowdWorkerHandOver(benchmark::State& state) {
    const auto gap = std::chrono::microseconds(state.range(0));
    const bool sleeps = state.range(1) != 0;
    std::atomic<double> sink{1};
    std::atomic<int> inPlace{0};
    const std::thread::id caller = std::this_thread::get_id();
    double jobCpu = 0;
    {
        // The job's own CPU, measured alone on this thread.
        const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < 200; ++i) sink = Job(sink);
        jobCpu = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0) / 200;
    }
    engine::CrowdWorker worker([&] {
        sink = Job(sink);
        if (std::this_thread::get_id() == caller) inPlace.fetch_add(1);
    });
    int64_t runs = 0;
    double waited = 0;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), caller0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        worker.Start();
        if (sleeps)
            std::this_thread::sleep_for(gap);
        else
            BusyFor(gap);
        const auto w0 = Clock::now();
        worker.Wait();
        waited += std::chrono::duration<double>(Clock::now() - w0).count();
        ++runs;
    }
    worker.Wait();
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
    const double callerCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - caller0;
    if (runs == 0) return;
    const double onWorker = static_cast<double>(runs - inPlace.load());
    // The worker thread's CPU is the process's less the caller's; what is not the job is overhead.
    const double workerCpu = process - callerCpu;
    state.counters["worker_overhead_us_per_run"] = (workerCpu - onWorker * jobCpu) * 1e6 / static_cast<double>(runs);
    state.counters["wait_us_per_run"] = waited * 1e6 / static_cast<double>(runs);
    state.counters["in_place_share"] = inPlace.load() / static_cast<double>(runs);
    state.counters["job_us"] = jobCpu * 1e6;
}
BENCHMARK(BM_CrowdWorkerHandOver)
    ->Args({20, 0})
    ->Args({100, 0})
    ->Args({1000, 1})
    ->Args({16000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

}  // namespace
