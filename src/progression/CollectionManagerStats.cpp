// Stat totals: sums of the items' stat entries, raised by their upgrade levels, and for the local
// player's selected character by the talents. Nothing is cached: every call reads afresh. Levels
// come from the stored document, so every sum saturates.
#include "progression/CollectionManager.h"

#include "engine/core/Saturating.h"
#include "progression/TalentsManager.h"

using Item = DefinitionsManager::Item;
using statType = DefinitionsManager::statType;

int32_t CollectionManager::GetTotalStatAmountForStatTypeWithEntryItems(statType type,
                                                                       const std::vector<const Item*>& items,
                                                                       bool my) const {
    int32_t total = 0;
    for (const Item* item : items) {
        if (!item) continue;
        const int32_t level = my ? ReadInventory(item, "Level") : 0;
        // The level counts once per matching entry.
        for (const auto& stat : item->stats)
            if (stat.statType == type)
                total = engine::SaturatingAdd(total, engine::SaturatingAdd(stat.statLevel, level));
    }
    return total;
}

int32_t CollectionManager::GetTotalStatAmountForStatType(statType type) const {
    const Item* character = GetSelectedItemWithType(DefinitionsManager::itemType::Character, selectedClassCached);
    int32_t total = GetTotalStatAmountForStatTypeWithEntryItems(type, {character}, true);
    if (DefinitionsManager::instance && TalentsManager::instance)
        for (const auto& talent : DefinitionsManager::instance->talents)
            if (talent.talentStat == type)
                total =
                    engine::SaturatingAdd(total, engine::SaturatingMul(TalentsManager::instance->GetTalentLevel(talent),
                                                                       talent.statsPerTalentLevel));
    return total;
}
