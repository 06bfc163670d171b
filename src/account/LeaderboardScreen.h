#pragma once
// The monthly leaderboard panel, built in code: a header with the
// player count and the time left in the month, the month controls (this month, last month), a
// scrolling list of 50 pooled rows, the player's own row under the list and a close button.
// Draws the MonthlyLeaderboard's view whenever it changes (rows through their LeaderboardElement)
// and the rest once a frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class CloudManager;
class LeaderboardElement;
namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace engine

class LeaderboardScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 35;  // over the menus, under the profile it opens

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there) and returns the screen's behaviour, which sits on the screen's object.
    // The screen starts hidden; CloudManager::OpenLeaderboardScreen shows it.
    static LeaderboardScreen& Build(engine::SceneObject& canvasParent, CloudManager& cloud);

    explicit LeaderboardScreen(CloudManager& cloud);
    ~LeaderboardScreen() override;

    void Update(float dt) override;
    void Refresh();

    // "December 2026" for "202612" (in the chosen language); the key itself when it is not one.
    static std::string MonthTitle(const std::string& dateKey);

    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* monthText = nullptr;
    // The time left in the month: written every second by the timers' tick; hidden while empty.
    engine::ui::Text* timeLeftText = nullptr;
    engine::SceneObject* timeLeft = nullptr;
    engine::ui::Button* currentMonthButton = nullptr;
    engine::ui::Button* previousMonthButton = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::ui::ScrollRect* scroll = nullptr;
    // Said in the list area once the read answered without rows: an empty month, or a failed read.
    engine::ui::Text* emptyHint = nullptr;
    // Busy dots over the empty list while nothing is shown.
    engine::SceneObject* listLoading = nullptr;
    LeaderboardElement* yourElement = nullptr;
    // The pooled rows (LeaderboardElement), made when the first board is asked for.
    engine::SceneObject* rowsGroup = nullptr;
    engine::ui::Text* playerCountText = nullptr;

private:
    engine::SceneObject& MakeRow(engine::SceneObject& parent, bool ownRow);
    // Shows the screen, empties the list for a new load and draws an answered board.
    void ApplyView();
    void DrawBoard();

    CloudManager* cloud_;
    engine::Subscription subscription_;
    engine::Subscription languageSubscription_;
    engine::Subscription backSubscription_;  // back closes the open board
    int loadsSeen_ = 0;
    int boardsSeen_ = 0;
    bool rowsMade_ = false;
    engine::ui::Image* currentMonthImage_ = nullptr;
    engine::ui::Image* previousMonthImage_ = nullptr;
    std::vector<engine::ui::Text*> captions_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
    const engine::Sprite* rowSprite_ = nullptr;
    const engine::Sprite* ownRowSprite_ = nullptr;
    const engine::Sprite* badgeSprite_ = nullptr;
    const engine::Sprite* tagSprite_ = nullptr;
    const engine::Sprite* dotSprite_ = nullptr;
    const engine::Sprite* tabOnSprite_ = nullptr;
    const engine::Sprite* tabOffSprite_ = nullptr;
};
