#include "ui/PopUpManager.h"

#include <cstdio>

PopUpManager* PopUpManager::instance = nullptr;

PopUpManager::PopUpManager() { instance = this; }

PopUpManager::~PopUpManager() {
    if (instance == this) instance = nullptr;
}

void PopUpManager::ShowPopUpMessage(const std::string& text) {
    std::fprintf(stderr, "Pop-up: %s\n", text.c_str());
    messages.push_back(text);
    if (messages.size() > kKeptMessages) messages.erase(messages.begin());
    view.shown = true;
    view.text = text;
    view.state = 0;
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
    static const std::string none;
    return messages.empty() ? none : messages.back();
}
