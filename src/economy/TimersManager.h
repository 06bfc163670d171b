#pragma once
// Real-time timers. Only the load hook exists so far; the timers come with their own feature.
#include "engine/core/Behaviour.h"

class TimersManager : public engine::Behaviour {
public:
    static TimersManager* instance;

    TimersManager();
    ~TimersManager() override;

    // Called once the player document has loaded, before the other load hooks.
    void SubLoaded();

    int subLoadedCount = 0;
};
