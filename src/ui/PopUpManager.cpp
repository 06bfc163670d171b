/*
 * Records each message, publishes it as the current view and starts a timed sequence that marks
 * the view as hiding; listeners are told after both changes.
 */
#include "ui/PopUpManager.h"

#include <algorithm>
#include <cstdio>

PopUpManager* PopUpManager::instance = nullptr;

PopUpManager::PopUpManager() {
    instance = this;
    messages.reserve(kKeptMessages);
}

PopUpManager::~PopUpManager() {
    // A manager created later may have taken the slot, which must then stay.
    if (instance == this) instance = nullptr;
}

void PopUpManager::ShowPopUpMessage(const std::string& text) {
    std::fprintf(stderr, "Pop-up: %s\n", text.c_str());
    if (messages.size() < kKeptMessages) {
        messages.push_back(text);
    } else {
        // The oldest message's string takes the new text: a full list allocates nothing.
        std::rotate(messages.begin(), messages.begin() + 1, messages.end());
        messages.back() = text;
    }
    view.shown = true;
    view.text = text;
    view.state = 0;
    // Without this, a message shown at 2 s would be hidden at 3 s by the first one's timer instead
    // of at 5 s.
    StopSequence(hideHandle_);
    hideHandle_ = StartSequence(ShowPopUpOrder());
    changed.Fire();
}

engine::Sequence PopUpManager::ShowPopUpOrder() {
    co_await engine::Wait(kShowSeconds);
    view.state = 1;
    view.shown = false;
    changed.Fire();
}

const std::string& PopUpManager::lastMessage() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return messages.empty() ? none : messages.back();
}
