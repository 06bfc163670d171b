#pragma once
// One thread that runs one job at a time for the crowd: Start hands it a run and returns at once,
// Wait returns once that run is over. Everything the job touches belongs to the worker between
// the two (Start publishes the caller's writes to it, Wait publishes its writes back), so a job
// gives the same answer on the worker as run in place. The thread spins briefly for the next
// run, as a headless match asks for one every few dozen microseconds, then sleeps.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class CrowdWorker {
public:
    explicit CrowdWorker(std::function<void()> job);
    ~CrowdWorker();  // waits for a run under way
    CrowdWorker(const CrowdWorker&) = delete;
    CrowdWorker& operator=(const CrowdWorker&) = delete;

    // Runs the job once on the worker; waits first for a run still under way.
    void Start();
    // Returns once the last run started is over (at once when none is).
    void Wait();
    bool idle() const { return finished_.load(std::memory_order_acquire) == started_.load(std::memory_order_relaxed); }

private:
    void Loop();

    std::function<void()> job_;
    std::atomic<uint64_t> started_{0};   // runs handed over; written by the caller only
    std::atomic<uint64_t> finished_{0};  // runs done; written by the worker only
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::condition_variable wake_;  // a run was started, or quit
    std::condition_variable done_;  // a run is over
    std::thread thread_;
};

}  // namespace engine
