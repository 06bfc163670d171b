#pragma once
// Crediting a kill: the match summary, the kill feed and the scoreboard, and for the local player
// the streak, the pop-up and the run's coins and experience.
#include <cstdint>

class GameManager;
class PlayerScript;

class KillCredit {
public:
    explicit KillCredit(GameManager& gm) : gm_(gm) {}

    void SubmitKill(PlayerScript* killer, PlayerScript* target);
    // The local streak: its counter, the weapon display's state and, above zero, the pop-up and the
    // kill sound.
    void HandleYourkillstreak(int32_t streak);

private:
    GameManager& gm_;
};
