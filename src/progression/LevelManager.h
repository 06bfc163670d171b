#pragma once
// Player level from experience. The experience table, the top-bar level display and the level
// rewards come with the levels feature; until then the table is empty and every player is level 1.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

class LevelManager : public engine::Behaviour {
public:
    static LevelManager* instance;

    LevelManager();
    ~LevelManager() override;

    // Number of table entries at or below `xp`; 1 while the table is empty.
    int32_t GetLevelWithXp(int32_t xp) const;
    // GetLevelWithXp of the stored experience.
    int32_t GetPlayerLevel() const;
    // Experience gained inside `level`; 0 when the table does not cover it.
    int32_t GetVisualisedCurrentXp(int32_t xp, int32_t level) const;
    // Experience `level` spans; 0 when the table does not cover it.
    int32_t GetVisualisedGoalXp(int32_t level) const;
    // Refreshes the top bar's level display (drawn by the levels feature).
    void UpdateTopBarLevel();
    // Queues a reached level for its rewards.
    void AddLevelToNewLevels(int32_t level);

    // Experience needed for each level, ascending; entry 0 is level 1.
    std::vector<int32_t> experienceTable;
    std::vector<int32_t> levelsUnlocked;
};
