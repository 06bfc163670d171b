#include "engine/nav/CrowdWorker.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;
// The longest gap between runs the worker spins through. A headless match of 8 fighters starts a
// run every 40-70 microseconds (two steps), so a gap this short is worth spinning through: a
// wake-up through the scheduler costs as much again on a busy machine, and the step would run the
// plan itself. Longer gaps (a big arena's step, a window at 60 frames a second) leave the caller
// its own work to do before it waits, and the worker sleeps.
constexpr std::chrono::nanoseconds kWorkerSpinLimit = std::chrono::microseconds(150);
constexpr std::chrono::nanoseconds kWorkerSpinFloor = std::chrono::microseconds(5);
// The caller spins this long for a run under way before it sleeps: a run is some dozen
// microseconds unless the worker lost its core.
constexpr std::chrono::nanoseconds kWaitSpin = std::chrono::microseconds(200);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until `ready` holds or `limit` has passed; says whether it held.
template <typename Ready>
bool SpinFor(std::chrono::nanoseconds limit, Ready ready) {
    if (limit <= std::chrono::nanoseconds::zero()) return ready();
    const auto until = Clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            Pause();
        }
        if (Clock::now() >= until) return ready();
    }
}
}  // namespace

CrowdWorker::CrowdWorker(std::function<void()> job) : job_(std::move(job)), thread_([this] { Loop(); }) {}

CrowdWorker::~CrowdWorker() {
    Wait();
    quit_.store(true, std::memory_order_seq_cst);
    {
        std::lock_guard<std::mutex> lock(mutex_);  // a worker between its check and its sleep sees quit_
    }
    wake_.notify_one();
    thread_.join();
}

template <typename Ready>
void CrowdWorker::Sleep(std::condition_variable& cv, std::atomic<bool>& sleeping, Ready ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Said before the last look at `ready`: the other side changes what `ready` reads, then looks
    // at `sleeping` (both in one order, seq_cst), so either this sees the change or it notifies.
    sleeping.store(true, std::memory_order_seq_cst);
    cv.wait(lock, ready);
    sleeping.store(false, std::memory_order_relaxed);
}

void CrowdWorker::Notify(std::condition_variable& cv, const std::atomic<bool>& sleeping) {
    if (!sleeping.load(std::memory_order_seq_cst)) return;  // no system call while the other spins
    {
        std::lock_guard<std::mutex> lock(mutex_);  // the sleeper is inside its wait, not before it
    }
    cv.notify_one();
}

void CrowdWorker::Start() {
    Wait();
    postedAt_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    state_.store(kPosted, std::memory_order_seq_cst);
    Notify(wake_, workerAsleep_);
}

void CrowdWorker::Finished() {
    state_.store(kIdle, std::memory_order_seq_cst);
    Notify(done_, callerAsleep_);
}

void CrowdWorker::Wait() {
    if (idle()) return;
    if (Claim()) {
        job_();
        Finished();
        return;
    }
    const auto over = [this] { return idle(); };
    if (SpinFor(kWaitSpin, over)) return;
    Sleep(done_, callerAsleep_, over);
}

void CrowdWorker::Loop() {
    const auto pending = [this] {
        return state_.load(std::memory_order_seq_cst) == kPosted || quit_.load(std::memory_order_seq_cst);
    };
    for (;;) {
        const auto free = Clock::now();
        if (!SpinFor(spin_, pending)) {
            sleeps_.fetch_add(1, std::memory_order_relaxed);
            Sleep(wake_, workerAsleep_, pending);
        }
        if (quit_.load(std::memory_order_acquire)) return;  // the owner waited for the last run
        // Spin next time for twice this gap when it was short, or not at all. The gap is counted
        // to the start of the run, so a slow wake-up does not stop the spinning for good.
        const auto gap = Clock::time_point(Clock::duration(postedAt_.load(std::memory_order_relaxed))) - free;
        spin_ = gap <= kWorkerSpinLimit
                    ? std::clamp<std::chrono::nanoseconds>(2 * gap, kWorkerSpinFloor, kWorkerSpinLimit)
                    : std::chrono::nanoseconds::zero();
        if (!Claim()) continue;  // the caller took this run itself
        job_();
        Finished();
    }
}

}  // namespace engine
