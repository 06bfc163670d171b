#pragma once
// One thread that runs jobs in the order they were posted, with an optional job for idle spells.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class DatabaseWorker {
public:
    DatabaseWorker();
    ~DatabaseWorker();  // runs the jobs still queued, then joins
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    void Post(std::function<void()> job);
    void SetIdleWork(std::chrono::milliseconds interval, std::function<void()> fn);
    void Stop();
    // Blocks until every job posted so far has run (idle work does not count).
    void WaitUntilIdle();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool running_ = false;  // a job is on the thread right now
    // Jobs from jobsHead_ on are waiting; the list empties whenever they have all run, and keeps its
    // room, so posting allocates nothing once it has held as many as are ever queued at once.
    std::vector<std::function<void()>> jobs_;
    size_t jobsHead_ = 0;
    bool NoJobs() const { return jobsHead_ == jobs_.size(); }
    std::function<void()> idleWork_;
    std::chrono::milliseconds idleInterval_{0};
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
