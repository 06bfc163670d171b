#pragma once
// The screens opened for a screenshot: --open's menu section or screen, once the start-up screens
// are gone (in a window too), and --screen's screen, opened after a headless run. (The economy's
// screens are opened by EconomyDriver, settings from the start by the composition root.)
#include "app/Options.h"

class Game;
class HeadlessDriver;

class ShotScreens {
public:
    explicit ShotScreens(Game& game) : game_(game) {}

    // A screen is asked for (--screen or --open): a headless run stays in the menu for it and runs
    // no errands (a free spin would put the wheel over it).
    static bool Asked(const Options& options) { return !options.screen.empty() || !options.openScreen.empty(); }

    // --open: opens the asked section or screen once the menu is there.
    void Frame();
    // --screen: opens the asked screen and lets it settle before the screenshot; `driver` leaves
    // the match for the screens shown over the menu.
    void OpenForShot(HeadlessDriver& driver);

private:
    Game& game_;
    bool askSettled_ = false;  // the asked screen is open, or none was asked
};
