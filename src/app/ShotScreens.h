#pragma once
// The screens opened for a screenshot: --open's menu section or screen, once the start-up screens
// are gone (in a window too), and --screen's screen, opened after a headless run.
class Game;
class HeadlessDriver;

class ShotScreens {
public:
    explicit ShotScreens(Game& game) : game_(game) {}

    // --open: opens the asked section or screen once the menu is there.
    void Frame();
    // --screen: opens the asked screen and lets it settle before the screenshot; `driver` leaves
    // the match for the screens shown over the menu.
    void OpenForShot(HeadlessDriver& driver);

private:
    Game& game_;
    bool askedScreenOpened_ = false;
};
