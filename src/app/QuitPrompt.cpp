/*
 * Holds the quit question's state and fires changed after each update, so listeners read the new
 * view.
 */
#include "app/QuitPrompt.h"

void QuitPrompt::Open() {
    if (view.open) return;
    view.open = true;
    changed.Fire();
}

void QuitPrompt::Cancel() {
    if (!view.open) return;
    view.open = false;
    changed.Fire();
}

void QuitPrompt::Confirm() {
    view.open = false;
    view.quitChosen = true;
    changed.Fire();
}
