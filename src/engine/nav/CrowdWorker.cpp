#include "engine/nav/CrowdWorker.h"

#include <chrono>
#include <utility>

namespace engine {

namespace {
// A run is a few dozen microseconds and a headless match starts one every other step: spinning
// this long keeps the hand-over off the scheduler's wake-up path, and a window at 60 frames a
// second still sleeps nearly all the time.
constexpr auto kWorkerSpin = std::chrono::microseconds(200);
constexpr auto kWaitSpin = std::chrono::microseconds(200);

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until `ready` holds or `limit` has passed; says whether it held.
template <typename Ready>
bool SpinFor(std::chrono::microseconds limit, Ready ready) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until) return ready();
    }
}
}  // namespace

CrowdWorker::CrowdWorker(std::function<void()> job) : job_(std::move(job)), thread_([this] { Loop(); }) {}

CrowdWorker::~CrowdWorker() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
    thread_.join();
}

void CrowdWorker::Start() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.store(kPosted, std::memory_order_release);
    }
    wake_.notify_one();
}

void CrowdWorker::Finished() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_.store(kIdle, std::memory_order_release);
    }
    done_.notify_one();
}

void CrowdWorker::Wait() {
    if (idle()) return;
    if (Claim()) {
        job_();
        Finished();
        return;
    }
    // The worker is on it: a run is some dozen microseconds unless the worker lost its core.
    if (SpinFor(kWaitSpin, [this] { return idle(); })) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return idle(); });
}

void CrowdWorker::Loop() {
    const auto pending = [this] {
        return state_.load(std::memory_order_acquire) == kPosted || quit_.load(std::memory_order_acquire);
    };
    for (;;) {
        if (!SpinFor(kWorkerSpin, pending)) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, pending);
        }
        if (quit_.load(std::memory_order_acquire)) return;  // the owner waited for the last run
        if (!Claim()) continue;                             // the caller took this run itself
        job_();
        Finished();
    }
}

}  // namespace engine
