/*
 * Runs posted jobs one at a time on a single thread, oldest first. Post, SetIdleWork and Stop
 * change state under mutex_ and signal wake_; Run sleeps on wake_, and signals idle_ for
 * WaitUntilIdle when it finds no job left. Jobs and idle work run with mutex_ released, so they
 * may post more. Stopping takes effect only once the list is empty.
 */
#include "platform/db/DatabaseWorker.h"

#include <cstdio>
#include <exception>

namespace platform {

// thread_ is declared last, so everything Run touches is constructed before the thread starts.
DatabaseWorker::DatabaseWorker() : thread_([this] { Run(); }) {}

DatabaseWorker::~DatabaseWorker() { Stop(); }

void DatabaseWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DatabaseWorker::SetIdleWork(std::chrono::milliseconds interval, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        idleInterval_ = interval;
        idleWork_ = std::move(fn);
    }
    wake_.notify_one();
}

void DatabaseWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void DatabaseWorker::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return NoJobs() && !running_; });
}

void DatabaseWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (NoJobs()) {
            jobs_.clear();
            jobsHead_ = 0;
            idle_.notify_all();
            if (stopping_) return;
            bool woken;
            if (idleWork_ && idleInterval_.count() > 0) {
                woken = wake_.wait_for(lock, idleInterval_, [this] { return stopping_ || !NoJobs(); });
            } else {
                wake_.wait(lock, [this] { return stopping_ || !NoJobs(); });
                woken = true;
            }
            // Not woken means the interval passed with neither a job nor a stop, so idle work is
            // due.
            if (!woken && idleWork_) {
                auto idle = idleWork_;
                lock.unlock();
                idle();
                lock.lock();
            }
            continue;
        }
        // Moved out before unlocking, since a Post during the job may reallocate jobs_.
        auto job = std::move(jobs_[jobsHead_++]);
        running_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "database worker: request failed: %s\n", e.what());
        }
        lock.lock();
        running_ = false;
    }
}

}  // namespace platform
