/*
 * Counts what the player could look at, upgrade or spend, and publishes the results as one set of
 * badge numbers. A recount starts from zeros, reads the new-item list, the pending levels, the
 * wallet, the free spins and the talents, then replaces the old set and fires `changed`. Nothing
 * is adjusted step by step, so code that alters one of those sources has to ask for a recount. A
 * manager that does not exist contributes 0.
 */
#include "progression/NotiBallsManager.h"

#include <algorithm>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/DocumentValues.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"
#include "progression/TalentsManager.h"

using Item = DefinitionsManager::Item;
using itemType = DefinitionsManager::itemType;

NotiBallsManager* NotiBallsManager::instance = nullptr;

namespace {
// The free wheel spins left: "Amount" of the "FreeSpinner" timer.
int32_t FreeSpins() {
    if (!CloudManager::instance) return 0;
    // Read in place: the badges are counted again after every wallet change.
    const Value* timers = CloudManager::instance->Find(DocumentKeys::kTimers);
    const Value* spinner = timers ? FindField(*timers, "FreeSpinner") : nullptr;
    const Value* amount = spinner ? FindField(*spinner, "Amount") : nullptr;
    // The stored amount is narrowed from 64 bits, so it is clamped first: -3 gives 0, and a value
    // above INT32_MAX gives INT32_MAX.
    return amount ? static_cast<int32_t>(std::clamp<int64_t>(ValueToInt64(*amount), 0, INT32_MAX)) : 0;
}
}  // namespace

NotiBallsManager::NotiBallsManager() { instance = this; }

NotiBallsManager::~NotiBallsManager() {
    // Cleared only while it still points here, so destroying an older manager leaves a newer one
    // registered.
    if (instance == this) instance = nullptr;
}

NotiBallsManager::Badge NotiBallsManager::NewItemsBadge(itemType type) {
    switch (type) {
        case itemType::Weapon0:
            return Badge::newWeapon0notiBall;
        case itemType::Weapon1:
            return Badge::newWeapon1notiBall;
        case itemType::Weapon2:
            return Badge::newWeapon2notiBall;
        case itemType::Weapon3:
            return Badge::newWeapon3notiBall;
        // Every type that is not one of the four weapon slots is counted with the characters.
        default:
            return Badge::newCharactersNotiBall;
    }
}

// Items are matched by address, and the recount dereferences the listed pointers, so a marked item
// must stay alive and in place until its mark is cleared. A null item returns without a refresh; a
// repeated add keeps the single entry but still refreshes.
void NotiBallsManager::HandleNewItems(const Item* item, bool add) {
    if (!item) return;
    auto it = std::find(newItems.begin(), newItems.end(), item);
    if (add) {
        if (it == newItems.end()) newItems.push_back(item);
    } else if (it != newItems.end()) {
        newItems.erase(it);
    }
    UpdateNotiBalls();
}

bool NotiBallsManager::IsEntryItemNew(const Item* item) const {
    return std::find(newItems.begin(), newItems.end(), item) != newItems.end();
}

void NotiBallsManager::UpdateNotiBalls() {
    ++updateCount;
    std::array<int32_t, kBadgeCount> next{};
    auto set = [&next](Badge b, int32_t v) { next[static_cast<size_t>(b)] = v; };

    // Must run before the leave-game count below, which adds the new characters found here to the
    // pending levels.
    for (const Item* item : newItems) ++next[static_cast<size_t>(NewItemsBadge(item->itemType))];
    const int32_t pendingLevels =
        LevelManager::instance ? static_cast<int32_t>(LevelManager::instance->levelsUnlocked.size()) : 0;
    set(Badge::leaveGameNotiBall, next[static_cast<size_t>(Badge::newCharactersNotiBall)] + pendingLevels);

    const CollectionManager* cm = CollectionManager::instance;
    const DefinitionsManager* defs = DefinitionsManager::instance;
    if (cm && defs) {
        const int32_t coins = cm->RequestAmount(DocumentKeys::kCurrency);
        const int32_t level = LevelManager::instance ? LevelManager::instance->GetPlayerLevel() : 0;
        const std::vector<Item>* slots[4] = {&defs->weapons0, &defs->weapons1, &defs->weapons2, &defs->weapons3};
        const Badge upgrade[4] = {Badge::upgradeWeapon0notiBall, Badge::upgradeWeapon1notiBall,
                                  Badge::upgradeWeapon2notiBall, Badge::upgradeWeapon3notiBall};
        for (int k = 0; k < 4; ++k) {
            int32_t n = 0;
            // Each weapon is checked against the whole wallet, with nothing set aside for the
            // others: with 100 coins, two unlocked weapons priced 80 count as 2 although only one
            // can be bought.
            for (const Item& w : *slots[k])
                n += coins >= cm->GetUpgradePrice(&w) && cm->IsItemUnlockedByLevel(&w, level) &&
                     !cm->IsItemAbsolutelyMaxed(&w);
            set(upgrade[k], n);
        }
    }
    const int32_t spins = FreeSpins();
    set(Badge::storeFreeSpinsNotiBall, spins);
    set(Badge::menuStoreNotiBall, spins);
    const int32_t talents = TalentsManager::instance ? TalentsManager::instance->GetAvailableUpgradeAmount(true) : 0;
    set(Badge::talentsMenuUpgradeCountNotiball, talents);
    set(Badge::talentsUpgradeCountNotiball, talents);
    // The full set is swapped in before the event, so a listener calling Count sees the new
    // numbers and not a half-finished recount.
    counts = next;
    changed.Fire();
}
