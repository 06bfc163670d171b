#pragma once
// The end of a local run: the pay-out, the stats, new characters unlocked by a best streak, the
// game-over panel two seconds later, and tripling the rewards through the store.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Sequence.h"

class GameManager;
class PlayerScript;
namespace engine::ui {
class Text;
}

class RunEnd {
public:
    static constexpr float kGameOverDelay = 2.0f;
    static constexpr int32_t kTriplingFromStreak = 2;

    explicit RunEnd(GameManager& gm) : gm_(gm) {}

    void OnDeath(PlayerScript* killer);
    void OnDeathOrder();
    void TripleRewards();
    void HandleTripleRewards();
    // Drops a game-over panel still waiting to be shown.
    void CancelGameOver();

private:
    engine::Sequence GameOverLater(int32_t streak);
    static void SetRewardText(engine::ui::Text* text, const std::string& value, engine::Color color);

    GameManager& gm_;
    engine::SequenceHandle gameOverHandle_;
};
