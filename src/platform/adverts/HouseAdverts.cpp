#include "platform/adverts/HouseAdverts.h"

#include <algorithm>

namespace platform {

HouseAdverts::HouseAdverts(engine::MainThreadQueue& mainThread) : mainThread_(mainThread), worker_([this] { Run(); }) {}

HouseAdverts::~HouseAdverts() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HouseAdverts::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, with nothing left to answer
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void HouseAdverts::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HouseAdverts::WaitForRequests() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool HouseAdverts::IsInitialized() const { return initialized_; }

bool HouseAdverts::Loaded(const std::string& placement) const {
    for (const Placement& p : placements_)
        if (p.name == placement) return p.loaded;
    return false;
}

void HouseAdverts::SetLoaded(const std::string& placement, bool loaded) {
    for (Placement& p : placements_)
        if (p.name == placement) {
            p.loaded = loaded;
            return;
        }
    if (loaded) placements_.push_back({placement, true});
}

void HouseAdverts::Initialize(const std::string& gameId, bool, InitializationListener listener) {
    initialized_ = true;
    Post([this, gameId, listener = std::move(listener)] {
        mainThread_.Post([gameId, listener] {
            if (gameId.empty()) {
                if (listener.onInitializationFailed) listener.onInitializationFailed("INVALID_ARGUMENT", "no game id");
            } else if (listener.onInitializationComplete) {
                listener.onInitializationComplete();
            }
        });
    });
}

void HouseAdverts::Load(const std::string& placement, LoadListener listener) {
    const bool fail = failToLoad_ || !initialized_ || placement.empty();
    const char* why = !initialized_ ? "not initialised" : placement.empty() ? "no placement" : "no fill";
    Post([this, placement, fail, why, listener = std::move(listener)] {
        mainThread_.Post([this, placement, fail, why, listener] {
            if (fail) {
                if (listener.onFailedToLoad) listener.onFailedToLoad(placement, "NO_FILL", why);
                return;
            }
            SetLoaded(placement, true);
            if (listener.onLoaded) listener.onLoaded(placement);
        });
    });
}

void HouseAdverts::Show(const std::string& placement, ShowListener listener) {
    if (playing_ || !Loaded(placement)) {
        const char* why = playing_ ? "an advert is already showing" : "placement not loaded";
        Post([this, placement, why, listener = std::move(listener)] {
            mainThread_.Post([placement, why, listener] {
                if (listener.onShowFailure) listener.onShowFailure(placement, "NOT_READY", why);
            });
        });
        return;
    }
    SetLoaded(placement, false);  // a loaded video plays once
    playing_ = true;
    elapsed_ = 0;
    showingPlacement_ = placement;
    showing_ = std::move(listener);
    Post([this, placement, start = showing_.onShowStart] {
        mainThread_.Post([placement, start] {
            if (start) start(placement);
        });
    });
}

float HouseAdverts::secondsLeft() const { return playing_ ? std::max(0.0f, advertSeconds - elapsed_) : 0.0f; }

void HouseAdverts::Tick(float dt) {
    if (!playing_) return;
    elapsed_ += dt;
    if (elapsed_ >= advertSeconds) Finish(ShowCompletionState::COMPLETED);
}

void HouseAdverts::PressClose() {
    if (!playing_) return;
    Finish(elapsed_ >= advertSeconds ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED);
}

void HouseAdverts::Finish(ShowCompletionState state) {
    playing_ = false;
    Post([this, placement = showingPlacement_, state, complete = showing_.onShowComplete] {
        mainThread_.Post([placement, state, complete] {
            if (complete) complete(placement, state);
        });
    });
    showing_ = {};
    showingPlacement_.clear();
}

}  // namespace platform
