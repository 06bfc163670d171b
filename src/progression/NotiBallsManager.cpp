#include "progression/NotiBallsManager.h"

#include <algorithm>

NotiBallsManager* NotiBallsManager::instance = nullptr;

NotiBallsManager::NotiBallsManager() { instance = this; }

NotiBallsManager::~NotiBallsManager() {
    if (instance == this) instance = nullptr;
}

void NotiBallsManager::HandleNewItems(const DefinitionsManager::Item* item, bool add) {
    if (!item) return;
    auto it = std::find(newItems.begin(), newItems.end(), item);
    if (add) {
        if (it == newItems.end()) newItems.push_back(item);
    } else if (it != newItems.end()) {
        newItems.erase(it);
    }
    UpdateNotiBalls();
}

bool NotiBallsManager::IsEntryItemNew(const DefinitionsManager::Item* item) const {
    return std::find(newItems.begin(), newItems.end(), item) != newItems.end();
}

void NotiBallsManager::UpdateNotiBalls() {
    // The five new-item badges and the leave-game badge are set here once the menus exist.
    ++updateCount;
}
