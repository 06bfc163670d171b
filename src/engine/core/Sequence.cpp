/*
 * Runs coroutines as timed sequences. Start wraps one in an Entry and runs it to its first wait;
 * each awaiter then records in the running Entry which coroutine to resume and when, and the two
 * frame phases pass the entries that are due to Resume. Stopping a sequence only sets a flag, and
 * Sweep frees flagged entries once no sequence is on the stack. Coroutine frames and entries are
 * recycled, the frames through lists kept per thread.
 */
#include "engine/core/Sequence.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"

namespace engine {

namespace {
// Set by Resume around each step, so that awaiters find their scheduler without being handed one.
thread_local SequenceScheduler* tCurrent = nullptr;

// Coroutine frames in size classes of kFrameGrain bytes; larger frames use the heap directly.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* tFreeFrames[kFrameClasses] = {};

// Rounds up to whole grains: 64 bytes give class 1, 65 give class 2. Class 31, up to 1984 bytes,
// is the largest kept in a list.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = tFreeFrames[c]) {
        tFreeFrames[c] = f->next;
        return f;
    }
    // Allocates the full class size rather than `size`, because the block may later serve any
    // frame of that class.
    return ::operator new(c* kFrameGrain);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    // The dead frame's own memory holds the list link, so keeping it needs no allocation.
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = tFreeFrames[c];
    tFreeFrames[c] = f;
}

SequenceScheduler* SequenceScheduler::current() { return tCurrent; }

SequenceScheduler::SequenceScheduler() {
    entries_.reserve(64);
    spare_.reserve(64);
    dead_.reserve(64);
    snapshot_.reserve(64);
}

std::unique_ptr<SequenceScheduler::Entry> SequenceScheduler::NewEntry() {
    if (spare_.empty()) return std::make_unique<Entry>();
    auto e = std::move(spare_.back());
    spare_.pop_back();
    *e = Entry{};
    return e;
}

SequenceScheduler::~SequenceScheduler() { entries_.clear(); }

SequenceHandle SequenceScheduler::Start(Sequence seq, Behaviour* owner) {
    if (!seq.valid()) return {};
    auto e = NewEntry();
    e->id = nextId_++;
    e->owner = owner;
    e->leaf = seq.handle();
    e->root = std::move(seq);
    // The Entry lives on the heap, so this reference holds even if the sequence starts others and
    // entries_ reallocates.
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    now_ = Time::time;
    frame_ = Time::frameCount;
    Resume(ref);
    // The id is copied before Sweep, which may already recycle the entry of a sequence that ended
    // without waiting.
    SequenceHandle h{ref.id};
    Sweep();
    return h;
}

void SequenceScheduler::Resume(Entry& e) {
    if (e.stopped || !e.leaf) return;
    // Saved and put back because a running sequence may Start another, which nests one Resume
    // inside the other.
    auto* prevSched = tCurrent;
    auto* prevRunning = running_;
    tCurrent = this;
    running_ = &e;
    e.running = true;
    e.wait = WaitKind::None;
    // Cleared first, so that the awaiter reached in this step can store the coroutine to resume
    // next, which may be a nested one.
    auto leaf = std::exchange(e.leaf, {});
    leaf.resume();
    e.running = false;
    running_ = prevRunning;
    tCurrent = prevSched;
    if (e.root.handle().done()) {
        // An error from an awaited sequence gets here only if no caller caught it. It is logged
        // and goes no further, so the other sequences keep running.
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
    // From inside a sequence the flag is enough: the Start or phase that resumed it sweeps
    // afterwards.
    if (!running_) Sweep();
}

void SequenceScheduler::StopOwnedBy(const Behaviour* owner) {
    // Most hidden behaviours own no sequence: where nothing is left to free, skip the sweep.
    bool toSweep = false;
    for (auto& e : entries_) {
        if (e->owner == owner) e->stopped = true;
        toSweep = toSweep || (e->stopped && !e->running);
    }
    if (!running_ && toSweep) Sweep();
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
    // Ended entries leave the list first (keeping the others' order); their frames are freed
    // after, since a frame's locals may stop other sequences as they go.
    size_t kept = 0;
    for (auto& e : entries_) {
        if (e->stopped && !e->running)
            dead_.push_back(std::move(e));
        else
            entries_[kept++] = std::move(e);
    }
    entries_.resize(kept);
    while (!dead_.empty()) {
        // Taken off the list before its frame dies, since a local's destructor may call Stop and
        // so enter Sweep again.
        auto e = std::move(dead_.back());
        dead_.pop_back();
        e->root = Sequence{};
        spare_.push_back(std::move(e));
    }
}

void SequenceScheduler::ResumeTimeWaits(float now, int64_t frame) {
    now_ = now;
    frame_ = frame;
    inTimeWaits_ = true;
    snapshot_.clear();
    // A resumed sequence may start others and grow entries_, so the pass walks a copy. Its raw
    // pointers stay valid because Sweep does nothing while a sequence runs.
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
    // Wait(0) begun in frame 10 before the wait phase can end in frame 10; begun within that
    // phase, it ends in frame 11 at the earliest.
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
    // At least one frame passes: in frame 10, WaitFrames(0) wakes in frame 11 and WaitFrames(3) in
    // frame 13.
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
