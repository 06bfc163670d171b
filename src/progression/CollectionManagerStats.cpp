// Stat totals: sums of the items' stat entries, raised by their upgrade levels, and for the local
// player's selected character by the talents. Nothing is cached: every call reads afresh. Levels
// come from the stored document, so every sum saturates.
#include "progression/CollectionManager.h"

#include "engine/core/Saturating.h"
#include "progression/StatTotal.h"
#include "progression/TalentsManager.h"

using Item = DefinitionsManager::Item;
using statType = DefinitionsManager::statType;

int32_t CollectionManager::GetTotalStatAmountForStatTypeWithEntryItems(statType type,
                                                                       const std::vector<const Item*>& items,
                                                                       bool my) const {
    if (!my) return StatTotal::Sum(type, items);
    return StatTotal::Sum(type, items, [this](const Item& item) { return ReadInventory(&item, "Level"); });
}

int32_t CollectionManager::GetTotalStatAmountForStatTypeWithEntryItems(statType type,
                                                                       std::initializer_list<const Item*> items,
                                                                       bool my) const {
    if (!my) return StatTotal::Sum(type, items);
    return StatTotal::Sum(type, items, [this](const Item& item) { return ReadInventory(&item, "Level"); });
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
