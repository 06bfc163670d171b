/*
 * Answers advert requests through callbacks, as a remote service would: a call fills a slot in
 * answers_, the worker thread takes the slot's number from jobs_ and posts a call onto the main
 * thread's queue, and Deliver runs the callback there. Only slot numbers cross to the worker; the
 * slots themselves belong to the main thread. One worker taking jobs in order posts an advert's
 * start before its completion. A load must have been delivered before Show will play the
 * placement; Tick or PressClose then ends it through Finish.
 */
#include "platform/adverts/HouseAdverts.h"

#include <algorithm>

namespace platform {

namespace {
// Services still alive, by number: an answer left in the queue by a service that has gone
// delivers nothing, and a later service at the same address never takes it for its own.
std::mutex gLiveMutex;
std::vector<uint32_t> gLive;
uint32_t gNextId = 0;
}  // namespace

// worker_ is declared last, so the mutex, the job list and the flags that Run reads exist before
// the thread starts.
HouseAdverts::HouseAdverts(engine::MainThreadQueue& mainThread)
    : mainThread_(mainThread), id_(Register()), worker_([this] { Run(); }) {}

uint32_t HouseAdverts::Register() {
    std::lock_guard lock(gLiveMutex);
    gLive.push_back(++gNextId);
    return gNextId;
}

HouseAdverts::~HouseAdverts() {
    {
        // Set under the lock: otherwise the worker could test stopping_, miss the change and fall
        // asleep after the notify, and join would wait forever.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
    std::lock_guard lock(gLiveMutex);
    gLive.erase(std::find(gLive.begin(), gLive.end(), id_));
}

void HouseAdverts::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || jobsHead_ < jobs_.size(); });
        if (jobsHead_ == jobs_.size()) return;  // stopping, with nothing left to answer
        const auto slot = static_cast<uint32_t>(jobs_[jobsHead_++]);
        if (jobsHead_ == jobs_.size()) {
            jobs_.clear();  // keeps its room for the next requests
            jobsHead_ = 0;
        }
        // The job list may already be empty while this answer is still being posted; busy_ keeps
        // WaitForRequests waiting through that gap.
        busy_ = true;
        lock.unlock();
        // Small enough for the queue to hold in place.
        mainThread_.Post([self = this, id = id_, slot] {
            {
                // Held only for the look-up: a callback run by Deliver may create or destroy a
                // service, which locks gLiveMutex itself.
                std::lock_guard live(gLiveMutex);
                if (std::find(gLive.begin(), gLive.end(), id) == gLive.end()) return;
            }
            self->Deliver(slot);
        });
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

// The reference holds only until the next TakeSlot, as emplace_back can move the whole vector;
// callers fill the slot and Post it first.
HouseAdverts::Answer& HouseAdverts::TakeSlot(AnswerKind kind, const std::string& placement) {
    auto free = std::find_if(answers_.begin(), answers_.end(), [](const Answer& a) { return !a.inUse; });
    Answer& a = free != answers_.end() ? *free : answers_.emplace_back();
    a.kind = kind;
    a.inUse = true;
    a.failed = false;
    a.why = "";
    a.state = ShowCompletionState::UNKNOWN;
    a.placement = placement;  // into the slot's own room
    return a;
}

void HouseAdverts::Post(const Answer& answer) {
    {
        std::lock_guard lock(mutex_);
        // An index survives the vector moving, where a pointer would not. The subtraction needs
        // answer to be an element of answers_.
        jobs_.push_back(static_cast<size_t>(&answer - answers_.data()));
    }
    wake_.notify_one();
}

void HouseAdverts::Deliver(size_t slot) {
    // Everything is taken out of the slot and the slot freed before any callback runs: a callback
    // may ask for the next advert, which takes slots and may move them.
    Answer& a = answers_[slot];
    const AnswerKind kind = a.kind;
    const bool failed = a.failed;
    const char* why = a.why;
    const ShowCompletionState state = a.state;
    // Swapping leaves the previous text's room in the slot for reuse. Callbacks get a reference to
    // delivered_, which the next Deliver overwrites, so they must copy the name to keep it.
    delivered_.swap(a.placement);
    InitializationListener init = std::move(a.init);
    LoadListener load = std::move(a.load);
    ShowListener show = std::move(a.show);
    a.inUse = false;
    const std::string& placement = delivered_;
    switch (kind) {
        case AnswerKind::Initialized:
            if (failed) {
                if (init.onInitializationFailed) init.onInitializationFailed("INVALID_ARGUMENT", "no game id");
            } else if (init.onInitializationComplete) {
                init.onInitializationComplete();
            }
            break;
        case AnswerKind::LoadFailed:
            if (load.onFailedToLoad) load.onFailedToLoad(placement, "NO_FILL", why);
            break;
        case AnswerKind::Loaded:
            // Marked before the callback, so onLoaded can call Show at once.
            SetLoaded(placement, true);
            if (load.onLoaded) load.onLoaded(placement);
            break;
        case AnswerKind::ShowFailed:
            if (show.onShowFailure) show.onShowFailure(placement, "NOT_READY", why);
            break;
        case AnswerKind::Started:
            if (show.onShowStart) show.onShowStart(placement);
            break;
        case AnswerKind::Completed:
            if (show.onShowComplete) show.onShowComplete(placement, state);
            break;
    }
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
    // True before the answer arrives, so a Load made right after this call is not refused as
    // uninitialised.
    initialized_ = true;
    Answer& a = TakeSlot(AnswerKind::Initialized, std::string());
    a.failed = gameId.empty();
    a.init = std::move(listener);
    Post(a);
}

void HouseAdverts::Load(const std::string& placement, LoadListener listener) {
    // Settled at the time of the call: a later SetFailToLoad does not alter a load already asked
    // for.
    const bool fail = failToLoad_ || !initialized_ || placement.empty();
    Answer& a = TakeSlot(fail ? AnswerKind::LoadFailed : AnswerKind::Loaded, placement);
    a.why = !initialized_ ? "not initialised" : placement.empty() ? "no placement" : "no fill";
    a.load = std::move(listener);
    Post(a);
}

void HouseAdverts::Show(const std::string& placement, ShowListener listener) {
    if (playing_ || !Loaded(placement)) {
        Answer& a = TakeSlot(AnswerKind::ShowFailed, placement);
        a.why = playing_ ? "an advert is already showing" : "placement not loaded";
        a.show.onShowFailure = std::move(listener.onShowFailure);
        Post(a);
        return;
    }
    SetLoaded(placement, false);  // a loaded video plays once
    playing_ = true;
    elapsed_ = 0;
    showingPlacement_ = placement;
    Answer& a = TakeSlot(AnswerKind::Started, placement);
    // The start is called once, so it moves to its answer; the rest waits for the end.
    a.show.onShowStart = std::move(listener.onShowStart);
    showing_ = std::move(listener);
    Post(a);
}

float HouseAdverts::secondsLeft() const { return playing_ ? std::max(0.0f, advertSeconds - elapsed_) : 0.0f; }

void HouseAdverts::Tick(float dt) {
    if (!playing_) return;
    // With 5 seconds to play and frames of 0.5, the tenth Tick reaches 5.0 and completes the
    // advert; a close pressed after the ninth, at 4.5, reports SKIPPED.
    elapsed_ += dt;
    if (elapsed_ >= advertSeconds) Finish(ShowCompletionState::COMPLETED);
}

void HouseAdverts::PressClose() {
    if (!playing_) return;
    Finish(elapsed_ >= advertSeconds ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED);
}

// Both callers check playing_ first, so an advert gets one Completed answer however often close is
// pressed.
void HouseAdverts::Finish(ShowCompletionState state) {
    playing_ = false;
    Answer& a = TakeSlot(AnswerKind::Completed, showingPlacement_);
    a.state = state;
    a.show.onShowComplete = std::move(showing_.onShowComplete);
    Post(a);
    showing_ = {};
    showingPlacement_.clear();
}

}  // namespace platform
