#pragma once
// The one "back" action of the game (Escape, a gamepad's B). Whatever can be backed out of (an open
// screen, a dialog, a match) registers a handler with an order: a back press asks the handlers from
// the highest order down, and the first that takes it (returns true) ends the press. Screens register
// in their constructor and keep the Subscription as a member, so a screen thrown away drops out.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace engine::ui {

class BackRoute {
public:
    // True when the handler took the press (for example it closed its open screen).
    using Handler = std::function<bool()>;

    // The game's one route.
    static BackRoute& Instance();

    // Among equal orders the newest registration is asked first.
    [[nodiscard]] Subscription Register(int order, Handler handler);
    // The usual screen: back takes the press only while `isOpen()`, and then calls `close()`.
    [[nodiscard]] Subscription RegisterClose(int order, std::function<bool()> isOpen, std::function<void()> close);

    // One back press; false when no handler took it.
    bool Back();

    size_t handlerCount() const;

private:
    struct Entry {
        int id;
        int order;
        Handler handler;
    };
    struct State final : detail::EventStateBase {
        std::vector<Entry> entries;  // highest order first
        int nextId = 1;
        void Unsubscribe(int id) override;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine::ui
