#pragma once
// One thread that runs one job at a time for the crowd: Start hands it a run and returns at once,
// Wait returns once that run is over. Everything the job touches belongs to the run between the
// two (Start publishes the caller's writes to it, Wait publishes its writes back), so a job gives
// the same answer on the worker as in place. A run the worker has not picked up by the time of
// Wait is run by the caller itself: on a busy machine the worker may wait milliseconds for a
// core, and the caller then loses nothing over planning in place. Between runs the thread sleeps
// on a condition variable; it spins first only as long as the last gaps between runs say the next
// one is due within a few dozen microseconds (a headless match), never in a paced window.
#include <atomic>
#include <chrono>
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
    // How many times the worker went to sleep for want of a run (for tests and benchmarks).
    int64_t sleeps() const { return sleeps_.load(std::memory_order_relaxed); }

private:
    enum State { kIdle, kPosted, kRunning };
    void Loop();
    // Takes a posted run for the calling thread; false when there is none to take.
    bool Claim() {
        int posted = kPosted;
        return state_.compare_exchange_strong(posted, kRunning, std::memory_order_acq_rel);
    }
    void Finished();
    // Sleeps on `cv` until `ready` holds; `sleeping` tells the other side to notify.
    template <typename Ready>
    void Sleep(std::condition_variable& cv, std::atomic<bool>& sleeping, Ready ready);
    // Lets a thread asleep on `cv` see a change made just before.
    void Notify(std::condition_variable& cv, const std::atomic<bool>& sleeping);

    std::function<void()> job_;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> quit_{false};
    std::atomic<bool> workerAsleep_{false};  // on wake_
    std::atomic<bool> callerAsleep_{false};  // on done_
    std::atomic<int64_t> sleeps_{0};
    std::atomic<int64_t> postedAt_{0};  // when the last run was started, in steady-clock ticks
    std::chrono::nanoseconds spin_{0};  // the worker's: how long it spins before it sleeps
    std::mutex mutex_;
    std::condition_variable wake_;  // a run was started, or quit
    std::condition_variable done_;  // a run is over
    std::thread thread_;
};

}  // namespace engine
