#pragma once
// One thread that runs one job at a time for the crowd: Start hands it a run and returns at once,
// Wait returns once that run is over. Everything the job touches belongs to the run between the
// two (Start publishes the caller's writes to it, Wait publishes its writes back), so a job gives
// the same answer on the worker as in place. A run the worker has not picked up by the time of
// Wait is run by the caller itself: on a busy machine the worker may wait milliseconds for a
// core, and the caller then loses nothing over planning in place. The thread spins briefly for
// the next run, as a headless match asks for one every few dozen microseconds, then sleeps.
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

    // Hands the worker one run of the job; waits first for a run still under way.
    void Start();
    // Returns once the last run started is over (at once when none is), running it here when
    // the worker has not begun it.
    void Wait();
    bool idle() const { return state_.load(std::memory_order_acquire) == kIdle; }

private:
    enum State { kIdle, kPosted, kRunning };
    void Loop();
    // Takes a posted run for the calling thread; false when there is none to take.
    bool Claim() {
        int posted = kPosted;
        return state_.compare_exchange_strong(posted, kRunning, std::memory_order_acq_rel);
    }
    void Finished();

    std::function<void()> job_;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::condition_variable wake_;  // a run was started, or quit
    std::condition_variable done_;  // a run is over
    std::thread thread_;
};

}  // namespace engine
