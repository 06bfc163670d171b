#include "progression/LevelManager.h"

#include "progression/CollectionManager.h"

LevelManager* LevelManager::instance = nullptr;

LevelManager::LevelManager() { instance = this; }

LevelManager::~LevelManager() {
    if (instance == this) instance = nullptr;
}

int32_t LevelManager::GetLevelWithXp(int32_t xp) const {
    if (experienceTable.empty()) return 1;
    int32_t level = 0;
    for (int32_t need : experienceTable)
        if (need <= xp) ++level;
    return level;
}

int32_t LevelManager::GetPlayerLevel() const {
    const int32_t xp = CollectionManager::instance ? CollectionManager::instance->RequestAmount("Experience") : 0;
    return GetLevelWithXp(xp);
}

int32_t LevelManager::GetVisualisedCurrentXp(int32_t xp, int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) > experienceTable.size()) return 0;
    return xp - experienceTable[static_cast<size_t>(level - 1)];
}

int32_t LevelManager::GetVisualisedGoalXp(int32_t level) const {
    if (level < 1 || static_cast<size_t>(level) >= experienceTable.size()) return 0;
    return experienceTable[static_cast<size_t>(level)] - experienceTable[static_cast<size_t>(level - 1)];
}

void LevelManager::UpdateTopBarLevel() {
    // The top bar's level text and bar are drawn by the levels feature.
}

void LevelManager::AddLevelToNewLevels(int32_t level) { levelsUnlocked.push_back(level); }
