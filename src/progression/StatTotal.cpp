#include "progression/StatTotal.h"

int32_t StatTotal::Sum(DefinitionsManager::statType type, const std::vector<const DefinitionsManager::Item*>& items,
                       const LevelOf& levelOf) {
    int32_t total = 0;
    for (const DefinitionsManager::Item* item : items) {
        if (!item) continue;
        const int32_t level = levelOf ? levelOf(*item) : 0;
        for (const auto& stat : item->stats)
            if (stat.statType == type) total += stat.statLevel + level;
    }
    return total;
}
