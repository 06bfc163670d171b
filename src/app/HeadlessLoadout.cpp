/*
 * Picks gear by comparing inventory entries, puts it on the selected class, and reports what each
 * class has chosen. EquipBest walks the item types and lets BestUnlocked pick one entry per list;
 * Loadouts only reads, so its JSON shows the choices as they stand when it is called.
 */
#include "app/HeadlessLoadout.h"

#include "progression/CollectionManager.h"

using Item = DefinitionsManager::Item;
using itemType = DefinitionsManager::itemType;

namespace HeadlessLoadout {

// The result points into `list`, so it is valid only as long as that vector's elements are.
const Item* BestUnlocked(const CollectionManager& cm, const std::vector<Item>& list) {
    const Item* best = nullptr;
    int32_t bestLevel = -1;
    for (const Item& item : list) {
        if (!cm.IsItemUnlocked(&item)) continue;
        if (item.tier == CollectionManager::kClubTier && cm.ReadInventory(&item, "Amount") < 1) continue;
        const int32_t level = cm.ReadInventory(&item, "Level");
        // A higher tier wins whatever the level: tier 3 at level 1 replaces tier 2 at level 9.
        // With equal tiers the level must be strictly greater, so a tie keeps the earlier item.
        if (!best || item.tier > best->tier || (item.tier == best->tier && level > bestLevel)) {
            best = &item;
            bestLevel = level;
        }
    }
    return best;
}

void EquipBest(CollectionManager& cm) {
    for (int t = 0; t < DefinitionsManager::kItemTypeCount; ++t) {
        const auto type = static_cast<itemType>(t);
        const auto* list = cm.GetListWithType(type);
        const Item* best = list ? BestUnlocked(cm, *list) : nullptr;
        if (best && !cm.IsItemEquipped(best, cm.selectedClassCached)) cm.EquipItem(best);
    }
}

nlohmann::ordered_json Loadouts(const CollectionManager& cm) {
    auto out = nlohmann::ordered_json::array();
    for (int32_t c = 0; c < cm.classCount; ++c) {
        nlohmann::ordered_json entry{{"class", c + 1}, {"selected", c == cm.selectedClassCached}};
        const Item* character = cm.GetSelectedItemWithType(itemType::Character, c);
        entry["character"] = character ? character->itemId : "";
        auto& weapons = entry["weapons"] = nlohmann::ordered_json::array();
        for (auto type : {itemType::Weapon0, itemType::Weapon1, itemType::Weapon2, itemType::Weapon3}) {
            const Item* w = cm.GetSelectedItemWithType(type, c);
            weapons.push_back(w ? w->itemId : "");
        }
        out.push_back(entry);
    }
    return out;
}

}  // namespace HeadlessLoadout
