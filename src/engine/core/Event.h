#pragma once
// A manager's announcement that its state changed ("the profile view is ready", "the store was
// rebuilt"). Screens subscribe in their constructor and keep the returned Subscription as a member:
// destroying it unsubscribes, so a screen never leaves a dangling listener behind, and a
// Subscription that outlives its Event is harmless.
//
// Handlers may subscribe, unsubscribe (themselves or others) or destroy the owner of the event while
// it fires: an unsubscribed handler is never called again, not even later in the same Fire; a handler
// subscribed during a Fire is first called by the next one.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Unsubscribe(int id) = 0;
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, int id) : state_(std::move(state)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Unsubscribes now; does nothing when already reset or when the event is gone.
    void Reset() {
        if (id_ == 0) return;
        if (auto s = state_.lock()) s->Unsubscribe(id_);
        state_.reset();
        id_ = 0;
    }
    bool active() const { return id_ != 0 && !state_.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> state_;
    int id_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        int id = state_->nextId++;
        // While a Fire runs, the list it walks must not move under the running handler.
        (state_->firing ? state_->added : state_->entries).push_back({id, std::move(handler)});
        return Subscription(state_, id);
    }

    void Fire(Args... args) const {
        // Kept alive for the whole pass: a handler may destroy the object that owns this event.
        std::shared_ptr<State> keep = state_;
        ++keep->firing;
        for (size_t i = 0; i < keep->entries.size(); ++i)
            if (keep->entries[i].id != 0) keep->entries[i].handler(args...);
        if (--keep->firing == 0) keep->Compact();
    }

    size_t subscriberCount() const {
        size_t n = 0;
        for (const auto& e : state_->entries) n += e.id != 0;
        for (const auto& e : state_->added) n += e.id != 0;
        return n;
    }

private:
    struct Entry {
        int id;  // 0 once unsubscribed
        Handler handler;
    };
    struct State final : detail::EventStateBase {
        std::vector<Entry> entries;
        std::vector<Entry> added;  // subscribed during a Fire; joins `entries` when it ends
        int nextId = 1;
        int firing = 0;
        void Unsubscribe(int id) override {
            for (auto* list : {&entries, &added})
                for (auto& e : *list)
                    if (e.id == id) {
                        e.id = 0;
                        // The handler may be the one running right now; it is released once no
                        // Fire is under way.
                        if (firing == 0) Compact();
                        return;
                    }
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            for (auto& e : added)
                if (e.id != 0) entries.push_back(std::move(e));
            added.clear();
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
