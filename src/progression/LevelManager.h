#pragma once
// The player's level. It is never stored: it follows from the "Experience" amount through a fixed
// table of cumulative thresholds. Keeps the top bar's level display current, and shows one
// level-up screen per level reached, paying that level's rewards as the screen is shown and noting
// the level paid in the document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

class LevelManager : public engine::Behaviour {
public:
    static LevelManager* instance;

    static constexpr int32_t kLevelCount = 50;
    // The level-up screen's clip, played from its start for every level shown.
    static constexpr std::string_view kNewLevelClip = "NewLevel";

    // One reward line of the level-up screen: "Currency", "SpecialCurrency" or "Item".
    struct Reward {
        std::string type;
        int32_t amount = 0;  // 1 for an item
        const DefinitionsManager::Item* item = nullptr;
    };

    LevelManager();
    ~LevelManager() override;

    // Number of table entries at or below `xp`: 0..99 is level 1, 122500 and more level 50.
    int32_t GetLevelWithXp(int32_t xp) const;
    // GetLevelWithXp of the stored experience.
    int32_t GetPlayerLevel() const;
    // Experience gained inside `level`; 0 when the table does not cover it.
    int32_t GetVisualisedCurrentXp(int32_t xp, int32_t level) const;
    // Experience `level` spans (100 x level); 0 for the last level and outside the table.
    int32_t GetVisualisedGoalXp(int32_t level) const;
    // Level number, "current/goal" (or "MAX" at the top) and the bar of the top bar.
    void UpdateTopBarLevel();
    // Queues a reached level for its level-up screen.
    void AddLevelToNewLevels(int32_t level);
    // A gain took the player from `oldLevel` to `newLevel`: queues it, and first fixes the paid
    // level in the document when an older save has none (it was paid up to `oldLevel`).
    void LevelReached(int32_t oldLevel, int32_t newLevel);
    // The highest level whose rewards were paid: stored beside the experience, so levels reached in
    // a match that never ended in the menu are still owed at the next launch.
    int32_t GetPaidLevel() const;
    // With nothing queued, queues every level above the paid one up to the player's level.
    void QueueOwedLevels();
    // Shows the first queued or owed level, if any (on return to the menu).
    void CheckForNewLevels();
    // Shows the level-up screen for `level`, takes the first queued entry off, pays the rewards.
    void ShowNewLevelAndRewards(int32_t level);
    // The level-up screen's continue button: the next queued level, or the screen closes.
    void ContinueFromNewLevel();
    // Adds 50 experience (a debug control's hook).
    void XpGainText();

    // The rewards of reaching `level`, in screen order: 10 x level coins, 1 gem, then every weapon
    // that unlocks at `level` (weapons0..weapons3, definition order). Characters unlock by streak.
    std::vector<Reward> GetLevelRewards(int32_t level) const;

    // Cumulative experience of each level, ascending; entry 0 (always 0) is level 1.
    std::vector<int32_t> experienceTable;
    // Levels reached whose screen has not been shown (what is owed also follows from the document).
    std::vector<int32_t> levelsUnlocked;

    // Top bar, filled by TopBarLevel::Build; each may be null.
    engine::ui::Text* topBarLevelText = nullptr;
    engine::ui::Text* topBarXpText = nullptr;
    engine::SceneObject* topBarXpBarToScale = nullptr;

    // What the level-up screen shows; `newLevelChanged` fires whenever it changes.
    struct NewLevelView {
        bool shown = false;
        int32_t oldLevel = 0;
        int32_t newLevel = 0;
        std::vector<Reward> rewards;  // in card order
        int32_t shows = 0;            // one more for every level shown: the screen restarts its clip
    };
    NewLevelView newLevelView;
    engine::Event<> newLevelChanged;
};
