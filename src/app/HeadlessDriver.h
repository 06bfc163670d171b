#pragma once
// A headless run's hands, pressing what a player presses: Play at the same moment of every run,
// once the menu's economy errands are done; at the end, leaving the match and stepping through
// each level-up screen, then sending the game to the background to list the reminders it set.
#include <nlohmann/json.hpp>

class Game;
class EconomyDriver;
class ShotScreens;

class HeadlessDriver {
public:
    // The length of a headless frame, the same on every machine.
    static constexpr float kFrame = 1.0f / 60.0f;

    // `economy` may be null (no errands, no economy screen).
    HeadlessDriver(Game& game, EconomyDriver* economy) : game_(game), economy_(economy) {}

    // The whole run: the frames asked for, the screenshot, the leaving and the summary. Returns
    // the exit code.
    int Run(ShotScreens& shots);
    // The presses of one frame, made before the frame runs.
    void Frame();
    // Leaves the match and steps through each level-up screen, as a player would.
    void LeaveAndCollectLevels();
    // The game loses the focus, as when sent to the background; lists the reminders set.
    void LeaveAndListReminders();

    bool playPressed() const { return playPressed_; }
    // The levels reached in the match left, with the rewards each paid.
    const nlohmann::ordered_json& levelsReached() const { return levelsReached_; }
    // Null until the game was sent to the background.
    const nlohmann::ordered_json& reminders() const { return reminders_; }

private:
    // An economy screen asked for a screenshot is open before the shot is taken.
    void WaitForAskedEconomyScreen();

    Game& game_;
    EconomyDriver* economy_;
    bool playPressed_ = false;
    nlohmann::ordered_json levelsReached_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json reminders_;
};
