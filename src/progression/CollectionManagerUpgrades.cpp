// Unlocks, prices, upgrades and purchases, and the upgrade screen's summary.
#include <algorithm>
#include <cstdio>
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "engine/core/Saturating.h"
#include "engine/core/SceneObject.h"
#include "match/AudioManager.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"

using Item = DefinitionsManager::Item;
using Type = DefinitionsManager::itemType;

namespace {

// Looks up a price with the index clamped to the table: for five entries, -2 reads entry 0 and 9
// reads entry 4. The table needs at least one entry, as clamp requires its upper bound not to be
// below the lower.
template <size_t N>
int32_t PriceAt(const std::array<int32_t, N>& table, int32_t index) {
    // A level read from a damaged document must not index past the table.
    return table[static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(N) - 1))];
}

}  // namespace

bool CollectionManager::IsItemUnlockedByLevel(const Item* item, int32_t level) const {
    return item && level >= item->unlockLevelRequirement;
}

bool CollectionManager::IsItemUnlockedByStreak(const Item* item, int32_t bestStreak) const {
    // The same field holds a streak for characters and a player level for weapons; IsItemUnlocked
    // decides which reading applies.
    return item && bestStreak >= item->unlockLevelRequirement;
}

bool CollectionManager::IsItemUnlocked(const Item* item) const {
    if (!item) return false;
    if (item->itemType == Type::Character) {
        // Without a CloudManager the best streak counts as 0, so only characters that require no
        // streak are unlocked.
        const int32_t best = CloudManager::instance
                                 ? CloudManager::instance->GetStat(std::string(CloudManager::statKeyLongestStreak))
                                 : 0;
        return IsItemUnlockedByStreak(item, best);
    }
    // Without a LevelManager the player is taken to be level 1.
    const int32_t level = LevelManager::instance ? LevelManager::instance->GetPlayerLevel() : 1;
    return IsItemUnlockedByLevel(item, level);
}

// Gives the highest level an item can reach. Club items and null get 0, so a level of 0 already
// counts as maxed and UpgradeItem turns them away. For characters the cap grows with the tier:
// tier 2 can reach level 3.
int32_t CollectionManager::GetItemMaxPotentialLevel(const Item* item) const {
    if (!item || item->tier == kClubTier) return 0;
    switch (item->itemType) {
        case Type::Weapon0:
            return 2;
        case Type::Weapon1:
            return 3;
        case Type::Weapon2:
            return 4;
        case Type::Weapon3:
            return 5;
        case Type::Character:
            return item->tier + 1;
    }
    return 0;
}

bool CollectionManager::IsItemAbsolutelyMaxed(const Item* item) const {
    // Null counts as maxed, so a caller that offers upgrades by this test offers none for a
    // missing item.
    return !item || ReadInventory(item, "Level") >= GetItemMaxPotentialLevel(item);
}

int32_t CollectionManager::GetUpgradePrice(const Item* item) const {
    if (!item) return 0;
    // Tier and current level add up to one index, so a tier 1 item at level 2 pays entry 3, the
    // same as a tier 3 item at level 0. The saturating sum keeps a huge stored level from wrapping
    // round before PriceAt clamps it.
    return PriceAt(upgradePrices, engine::SaturatingAdd(item->tier, ReadInventory(item, "Level")));
}

int32_t CollectionManager::GetItemPurchasePrice(const Item* item) const {
    if (!item) return 0;
    return PriceAt(purchasePrices, item->tier);
}

void CollectionManager::UpgradeItem(const Item* item) {
    // Checked before any coins are taken, so a maxed item costs nothing.
    if (!item || IsItemAbsolutelyMaxed(item)) return;
    // A refusal opens the store's coin offer; nothing is delivered.
    if (!ModifyAmount(DocumentKeys::kCurrency, -GetUpgradePrice(item))) return;
    // Read before UpdateInventory changes the entry, so the summary can show the step, for example
    // from 2 to 3. The level is still below its cap here, so adding 1 cannot overflow.
    const int32_t oldLevel = ReadInventory(item, "Level");
    UpdateInventory(item, "Upgrade", 1, false);
    UpdateItemCollection(itemTypeSelectedForCollectionScreen);
    UpgradeScreen(item, oldLevel, oldLevel + 1);
}

void CollectionManager::PurchaseItem(const Item* item) {
    if (!item) return;
    // Payment comes first: if ModifyAmount refuses, the method leaves before the item is added.
    if (!ModifyAmount(DocumentKeys::kSpecialCurrency, -GetItemPurchasePrice(item))) return;
    UpdateInventory(item, "Obtain", 1, true);
    UpdateItemCollection(itemTypeSelectedForCollectionScreen);
}

void CollectionManager::UpgradeScreen(const Item* item, int32_t oldLevel, int32_t newLevel) {
    if (!item) return;
    upgradeView.shown = true;
    upgradeView.item = item;
    upgradeView.oldLevel = oldLevel;
    upgradeView.newLevel = newLevel;
    upgradeView.continueShown = false;
    // Goes up on each opening, so a new summary can be told from the last one even when the screen
    // was already shown.
    ++upgradeView.opens;
    upgradeChanged.Fire();
    // The button waits for the opening delay, one step for each stat row and one step more: an
    // item with 3 stats waits kUpgradeRowDelay plus 4 times kUpgradeRowStep.
    UpgradeScreenContinueButtonOrder(kUpgradeRowDelay + kUpgradeRowStep * static_cast<float>(item->stats.size()) +
                                     kUpgradeRowStep);
}

void CollectionManager::UpgradeScreenContinueButtonOrder(float delay) {
    // A second upgrade restarts the wait: the button belongs to the summary now showing.
    StopSequence(upgradeContinueHandle_);
    upgradeContinueHandle_ = StartSequence(ContinueButtonOrder(delay));
}

engine::Sequence CollectionManager::ContinueButtonOrder(float delay) {
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->upgradeSound, 0.5f);
    // If the sequence is stopped during this wait, the lines below do not run and the button stays
    // hidden.
    co_await engine::Wait(delay);
    upgradeView.continueShown = true;
    upgradeChanged.Fire();
}

void CollectionManager::CloseUpgradeScreen() {
    // Stopped first, or a wait still running would show the button and fire the event after the
    // screen had closed.
    StopSequence(upgradeContinueHandle_);
    upgradeView.shown = false;
    upgradeChanged.Fire();
}
