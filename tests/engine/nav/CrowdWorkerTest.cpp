#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/nav/CrowdWorker.h"

using engine::CrowdWorker;

namespace {
// Polls `done` for up to five seconds: long enough for a core on a loaded machine.
template <typename Done>
bool Eventually(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}
}  // namespace

// Runs handed over at different paces: back to back (the worker spins or the caller runs them),
// and with pauses far beyond any spin, where the worker must have gone to sleep and be woken by
// the next Start. Every run happens exactly once, and a worker asleep still takes the next run
// itself (a lost wake-up would leave every run to the caller).
TEST(CrowdWorkerTest, EveryRunHappensOnceAndASleepingWorkerWakesForTheNext) {
    std::atomic<int> runs{0}, onWorker{0};
    const std::thread::id caller = std::this_thread::get_id();
    CrowdWorker worker([&] {
        runs.fetch_add(1);
        if (std::this_thread::get_id() != caller) onWorker.fetch_add(1);
    });
    int started = 0;
    for (int i = 0; i < 2000; ++i, ++started) worker.Start();  // each Start waits for the run before
    worker.Wait();
    EXPECT_EQ(runs.load(), started);

    for (int i = 0; i < 5; ++i, ++started) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int before = onWorker.load();
        worker.Start();
        ASSERT_TRUE(Eventually([&] { return worker.idle(); })) << "run " << i << " never finished";
        EXPECT_EQ(onWorker.load(), before + 1) << "the sleeping worker left run " << i << " to the caller";
    }
    EXPECT_GE(worker.sleeps(), 5);
    worker.Wait();
    EXPECT_EQ(runs.load(), started);
}

// The caller waits for a run the worker is in the middle of, however long it takes (past the
// caller's own spin, so it sleeps and must be woken), and the owner's destruction waits too.
TEST(CrowdWorkerTest, WaitAndDestructionHoldForALongRunUnderWay) {
    std::atomic<bool> begun{false}, finished{false};
    {
        CrowdWorker worker([&] {
            begun = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
        worker.Start();
        ASSERT_TRUE(Eventually([&] { return begun.load(); }));
        worker.Wait();
        EXPECT_TRUE(finished.load());

        begun = finished = false;
        worker.Start();
        ASSERT_TRUE(Eventually([&] { return begun.load(); }));
    }
    EXPECT_TRUE(finished.load());
}
