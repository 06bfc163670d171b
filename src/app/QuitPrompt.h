#pragma once
// Asks before the game quits from the menu: opened by a back press with nothing else to close,
// answered by its screen. Closing the window quits without asking.
#include "engine/core/Event.h"

class QuitPrompt {
public:
    struct View {
        bool open = false;
        bool quitChosen = false;  // the player confirmed; the main loop ends
    };

    void Open();
    void Cancel();
    void Confirm();

    View view;
    engine::Event<> changed;
};
