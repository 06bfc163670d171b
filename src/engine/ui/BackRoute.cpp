#include "engine/ui/BackRoute.h"

#include <algorithm>

namespace engine::ui {

BackRoute& BackRoute::Instance() {
    static BackRoute route;
    return route;
}

Subscription BackRoute::Register(int order, Handler handler) {
    const int id = state_->nextId++;
    auto& entries = state_->entries;
    // Before the first entry of the same or a lower order: the newest is asked first.
    auto at = std::find_if(entries.begin(), entries.end(), [order](const Entry& e) { return e.order <= order; });
    entries.insert(at, Entry{id, order, std::move(handler)});
    return Subscription(state_, id);
}

Subscription BackRoute::RegisterClose(int order, std::function<bool()> isOpen, std::function<void()> close) {
    return Register(order, [isOpen = std::move(isOpen), close = std::move(close)] {
        if (!isOpen()) return false;
        close();
        return true;
    });
}

bool BackRoute::Back() {
    // Kept alive for the whole press: a handler may close (and unregister) its own screen or others.
    std::shared_ptr<State> keep = state_;
    std::vector<int> ids;
    for (const Entry& e : keep->entries) ids.push_back(e.id);
    for (int id : ids) {
        auto it = std::find_if(keep->entries.begin(), keep->entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == keep->entries.end()) continue;  // unregistered by an earlier handler
        Handler handler = it->handler;            // the entry may go while it runs
        if (handler && handler()) return true;
    }
    return false;
}

size_t BackRoute::handlerCount() const { return state_->entries.size(); }

void BackRoute::State::Unsubscribe(int id) {
    std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine::ui
