#pragma once
// One row of the monthly leaderboard: position, name and score, the markers of the player's own
// row, a busy indicator, and the user id the row shows (a press opens that player's profile).
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class LeaderboardElement : public engine::Behaviour {
public:
    // Shows the row for the entry at `pos` (0 first; -1 reads "0.", the player off the board).
    // maxScores, playerAmount, avatarid, trophy and current do not change the row.
    void UpdateVisuals(int pos, int maxScores, int64_t playerAmount, const std::string& name, int64_t score,
                       const std::string& avatarid, int64_t trophy, const std::string& userId, bool current);
    // Opens the linked player's profile; nothing for a row that shows nobody yet.
    void PressThisElement();
    void SetLoading(bool shown);

    engine::ui::Text* positionText = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* scoreText = nullptr;
    engine::SceneObject* youIndicator = nullptr;
    engine::SceneObject* yourTag = nullptr;
    engine::SceneObject* loading = nullptr;
    // Tinted gold, silver and bronze for the first three places (may stay null).
    engine::ui::Image* positionBadge = nullptr;
    std::string linkedUserId;
};
