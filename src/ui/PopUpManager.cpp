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
}

const std::string& PopUpManager::lastMessage() const {
    static const std::string none;
    return messages.empty() ? none : messages.back();
}
