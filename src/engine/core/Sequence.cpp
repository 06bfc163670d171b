#include "engine/core/Sequence.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"

namespace engine {

namespace {
thread_local SequenceScheduler* tCurrent = nullptr;
}

SequenceScheduler* SequenceScheduler::current() { return tCurrent; }

SequenceScheduler::SequenceScheduler() {
    entries_.reserve(64);
    snapshot_.reserve(64);
}

SequenceScheduler::~SequenceScheduler() { entries_.clear(); }

SequenceHandle SequenceScheduler::Start(Sequence seq, Behaviour* owner) {
    if (!seq.valid()) return {};
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    e->leaf = seq.handle();
    e->root = std::move(seq);
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    now_ = Time::time;
    frame_ = Time::frameCount;
    Resume(ref);
    SequenceHandle h{ref.id};
    Sweep();
    return h;
}

void SequenceScheduler::Resume(Entry& e) {
    if (e.stopped || !e.leaf) return;
    auto* prevSched = tCurrent;
    auto* prevRunning = running_;
    tCurrent = this;
    running_ = &e;
    e.running = true;
    e.wait = WaitKind::None;
    auto leaf = std::exchange(e.leaf, {});
    leaf.resume();
    e.running = false;
    running_ = prevRunning;
    tCurrent = prevSched;
    if (e.root.handle().done()) {
        auto err = e.root.handle().promise().error;
        e.stopped = true;
        if (err) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                std::fprintf(stderr, "sequence failed: %s\n", ex.what());
            } catch (...) {
                std::fprintf(stderr, "sequence failed\n");
            }
        }
    } else if (e.wait == WaitKind::None) {
        // Suspended on something that is not one of our waits: treat as one frame.
        e.wait = WaitKind::Frames;
        e.wakeFrame = frame_ + 1;
    }
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    if (!handle) return;
    for (auto& e : entries_)
        if (e->id == handle.id) e->stopped = true;
    if (!running_) Sweep();
}

void SequenceScheduler::StopOwnedBy(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    if (!running_) Sweep();
}

bool SequenceScheduler::IsRunning(SequenceHandle handle) const {
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->stopped;
    return false;
}

size_t SequenceScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped; }));
}

void SequenceScheduler::Sweep() {
    // Frames are destroyed only when no sequence is on the stack.
    if (running_) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; });
}

void SequenceScheduler::ResumeTimeWaits(float now, int64_t frame) {
    now_ = now;
    frame_ = frame;
    inTimeWaits_ = true;
    snapshot_.clear();
    for (auto& e : entries_) snapshot_.push_back(e.get());
    for (Entry* e : snapshot_) {
        if (e->stopped) continue;
        bool due = (e->wait == WaitKind::Seconds && now >= e->wakeTime && frame >= e->wakeFrame) ||
                   (e->wait == WaitKind::Frames && frame >= e->wakeFrame);
        if (due) Resume(*e);
    }
    inTimeWaits_ = false;
    Sweep();
}

void SequenceScheduler::ResumeEndOfFrame(int64_t frame) {
    frame_ = frame;
    inEndOfFrame_ = true;
    snapshot_.clear();
    for (auto& e : entries_)
        if (e->wait == WaitKind::EndOfFrame && e->wakeFrame <= frame) snapshot_.push_back(e.get());
    for (Entry* e : snapshot_)
        if (!e->stopped) Resume(*e);
    inEndOfFrame_ = false;
    Sweep();
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    auto* s = SequenceScheduler::current();
    auto* e = s ? s->Running() : nullptr;
    if (!e) return;
    e->leaf = h;
    e->wait = WaitKind::Seconds;
    e->wakeTime = s->now_ + seconds;
    // A wait started during the wait phase never ends in that same pass.
    e->wakeFrame = s->inTimeWaits_ ? s->frame_ + 1 : s->frame_;
}

void WaitFramesAwaiter::await_suspend(std::coroutine_handle<> h) const {
    auto* s = SequenceScheduler::current();
    auto* e = s ? s->Running() : nullptr;
    if (!e) return;
    e->leaf = h;
    e->wait = WaitKind::Frames;
    e->wakeFrame = s->frame_ + std::max(1, frames);
}

void WaitEndOfFrameAwaiter::await_suspend(std::coroutine_handle<> h) const {
    auto* s = SequenceScheduler::current();
    auto* e = s ? s->Running() : nullptr;
    if (!e) return;
    e->leaf = h;
    e->wait = WaitKind::EndOfFrame;
    // Asked for during the end-of-frame phase, it means the next frame's end.
    e->wakeFrame = s->inEndOfFrame_ ? s->frame_ + 1 : s->frame_;
}

}  // namespace engine
