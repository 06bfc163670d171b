#pragma once
// Timed sequences as C++20 coroutines:
//   Sequence Blink() { co_await Wait(1.0f); ...; co_await WaitEndOfFrame(); co_await Other(); }
// A sequence runs at once up to its first wait when started, and is resumed by the frame loop:
// time and frame waits after Update, end-of-frame waits after rendering.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class SequenceScheduler;

class Sequence {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the sequence that awaits this one, if any
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from per-size free lists: effects start sequences every step, and a frame
        // freed by one is reused by the next instead of going back to the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }
    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

    // Awaiting a sequence runs it inside the caller: the caller resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
        handle_.promise().continuation = caller;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started sequence; zero means none.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind { None, Seconds, Frames, EndOfFrame };

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitFramesAwaiter {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) { return {seconds}; }
inline WaitFramesAwaiter WaitFrames(int frames) { return {frames}; }
inline WaitEndOfFrameAwaiter WaitEndOfFrame() { return {}; }

class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();

    SequenceHandle Start(Sequence seq, Behaviour* owner = nullptr);
    // Stops a sequence (also from inside itself); a stopped or finished handle is ignored.
    void Stop(SequenceHandle handle);
    void StopOwnedBy(const Behaviour* owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t runningCount() const;

    // Frame-loop phases.
    void ResumeTimeWaits(float now, int64_t frame);
    void ResumeEndOfFrame(int64_t frame);

    static SequenceScheduler* current();  // the scheduler whose sequence is running

private:
    friend struct WaitSeconds;
    friend struct WaitFramesAwaiter;
    friend struct WaitEndOfFrameAwaiter;
    struct Entry {
        uint64_t id = 0;
        Sequence root;
        Behaviour* owner = nullptr;
        std::coroutine_handle<> leaf;  // innermost suspended coroutine
        WaitKind wait = WaitKind::None;
        float wakeTime = 0;
        int64_t wakeFrame = 0;
        bool stopped = false;
        bool running = false;
    };
    void Resume(Entry& e);
    void Sweep();
    std::unique_ptr<Entry> NewEntry();
    Entry* Running() const { return running_; }

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> spare_;  // finished entries kept for reuse
    std::vector<std::unique_ptr<Entry>> dead_;   // scratch of Sweep
    std::vector<Entry*> snapshot_;
    Entry* running_ = nullptr;
    uint64_t nextId_ = 1;
    float now_ = 0;
    int64_t frame_ = 0;
    bool inEndOfFrame_ = false;
    bool inTimeWaits_ = false;
};

}  // namespace engine
