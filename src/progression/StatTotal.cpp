/*
 * Adds up the stat points of one type over a set of items. Both public overloads turn their list
 * into a pointer range and hand it to one shared loop, so the rules for null items, missing levels
 * and overflow are the same for both.
 */
#include "progression/StatTotal.h"

#include "engine/core/Saturating.h"

namespace {
int32_t SumOver(DefinitionsManager::statType type, const DefinitionsManager::Item* const* begin,
                const DefinitionsManager::Item* const* end, const StatTotal::LevelOf& levelOf) {
    int32_t total = 0;
    for (auto it = begin; it != end; ++it) {
        const DefinitionsManager::Item* item = *it;
        if (!item) continue;
        // Looked up before the entries are searched, so it is asked even for an item with no
        // matching entry. An item at level 3 with matching entries of 2 and 1 adds (2+3) + (1+3) =
        // 9.
        const int32_t level = levelOf ? levelOf(*item) : 0;
        for (const auto& stat : item->stats)
            // Levels come from stored documents: the sum saturates instead of wrapping.
            if (stat.statType == type)
                total = engine::SaturatingAdd(total, engine::SaturatingAdd(stat.statLevel, level));
    }
    return total;
}
}  // namespace

int32_t StatTotal::Sum(DefinitionsManager::statType type, const std::vector<const DefinitionsManager::Item*>& items,
                       const LevelOf& levelOf) {
    return SumOver(type, items.data(), items.data() + items.size(), levelOf);
}

int32_t StatTotal::Sum(DefinitionsManager::statType type, std::initializer_list<const DefinitionsManager::Item*> items,
                       const LevelOf& levelOf) {
    return SumOver(type, items.begin(), items.end(), levelOf);
}
