#pragma once
// Headless runs use the economy as a player would, pressing what a player presses: in the menu it
// tries an upgrade it cannot afford (and closes the offer screen that opens), takes the free spin
// when one is ready, and buys a coin pack when it has the gems; in a match it watches an advert to
// triple a run with a streak of 2 or more. A screen asked for with --screen is opened instead, for
// a screenshot.
#include <string>

class EconomyDriver {
public:
    // `screen`: empty, or one of ScreenNames().
    explicit EconomyDriver(std::string screen) : screen_(std::move(screen)) {}
    static const char* ScreenNames();
    static bool KnownScreen(const std::string& name);

    // One frame; `menuReady` once the start-up screens are gone.
    void Frame(bool menuReady, bool inMatch);
    // Something is running or still to do in the menu: the match waits for it.
    bool busy() const;
    bool showingScreen() const { return !screen_.empty(); }
    // The asked screen was opened (it opens once the menu is ready).
    bool screenOpened() const { return screenOpened_; }

    int offersSeen = 0;

private:
    // A spin, a purchase screen or an advert is running now.
    bool Underway() const;
    void Menu();
    void Match();
    void OpenScreen();

    std::string screen_;
    bool screenOpened_ = false;
    bool triedUpgrade_ = false;
    bool boughtPack_ = false;
};
