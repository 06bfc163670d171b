#include "economy/TimersManager.h"

TimersManager* TimersManager::instance = nullptr;

TimersManager::TimersManager() { instance = this; }

TimersManager::~TimersManager() {
    if (instance == this) instance = nullptr;
}

void TimersManager::SubLoaded() {
    // The timer cache is filled here once the timers feature lands.
    ++subLoadedCount;
}
