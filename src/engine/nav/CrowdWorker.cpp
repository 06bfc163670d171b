#include "engine/nav/CrowdWorker.h"

#include <chrono>
#include <utility>

namespace engine {

namespace {
// A run is a few dozen microseconds and a headless match starts one every other step: spinning
// this long keeps the hand-over off the scheduler's wake-up path, and a window at 60 frames a
// second still sleeps nearly all the time.
constexpr auto kWorkerSpin = std::chrono::microseconds(200);
constexpr auto kWaitSpin = std::chrono::microseconds(500);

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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
    thread_.join();  // the worker finishes a run under way before it looks at quit_
}

void CrowdWorker::Start() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_one();
}

void CrowdWorker::Wait() {
    if (idle() || SpinFor(kWaitSpin, [this] { return idle(); })) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return idle(); });
}

void CrowdWorker::Loop() {
    uint64_t done = 0;
    for (;;) {
        const auto pending = [&] {
            return started_.load(std::memory_order_acquire) != done || quit_.load(std::memory_order_acquire);
        };
        if (!SpinFor(kWorkerSpin, pending)) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, pending);
        }
        if (started_.load(std::memory_order_acquire) == done) return;  // quit with nothing to run
        job_();
        ++done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_.store(done, std::memory_order_release);
        }
        done_.notify_one();
    }
}

}  // namespace engine
