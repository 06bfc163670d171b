#pragma once
// A list of callbacks an element raises (onClick, onValueChanged, ...). Listeners may add or
// remove listeners, or destroy the element, while it is being raised.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        int id = nextId_++;
        listeners_->push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        auto& l = *listeners_;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (it->first == id) {
                l.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_->clear(); }
    size_t listenerCount() const { return listeners_->size(); }

    void Invoke(Args... args) const {
        // A copy, and the list kept alive, so that a listener destroying the owner is safe.
        auto keep = listeners_;
        auto snapshot = *keep;
        for (auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::shared_ptr<std::vector<std::pair<int, Listener>>> listeners_ =
        std::make_shared<std::vector<std::pair<int, Listener>>>();
    int nextId_ = 1;
};

}  // namespace engine::ui
