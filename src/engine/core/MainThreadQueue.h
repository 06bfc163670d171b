#pragma once
// Work posted from other threads (database worker, sign-in) to run on the main thread at the
// start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(fn));
    }
    // Runs what was posted before this call; work posted while draining waits for the next drain.
    size_t Drain() {
        {
            std::lock_guard lock(mutex_);
            draining_.swap(pending_);
        }
        size_t n = draining_.size();
        for (auto& fn : draining_) fn();
        draining_.clear();
        return n;
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> draining_;
};

}  // namespace engine
