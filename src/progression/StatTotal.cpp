#include "progression/StatTotal.h"

#include "engine/core/Saturating.h"

int32_t StatTotal::Sum(DefinitionsManager::statType type, const std::vector<const DefinitionsManager::Item*>& items,
                       const LevelOf& levelOf) {
    int32_t total = 0;
    for (const DefinitionsManager::Item* item : items) {
        if (!item) continue;
        const int32_t level = levelOf ? levelOf(*item) : 0;
        for (const auto& stat : item->stats)
            // Levels come from stored documents: the sum saturates instead of wrapping.
            if (stat.statType == type)
                total = engine::SaturatingAdd(total, engine::SaturatingAdd(stat.statLevel, level));
    }
    return total;
}
