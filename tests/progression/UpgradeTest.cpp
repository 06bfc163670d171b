/*
 * Checks the collection's rules for prices, level limits, payment and unlocking. Tests add an item
 * to the definitions, write balances, experience or streak to the cloud, call the collection, and
 * read the result back through it. The cloud is the shared state, so balances must be written
 * before a purchase or upgrade. The upgrade screen is built only to see whether an upgrade opened
 * it.
 */
#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "progression/UpgradeScreen.h"

using levelstest::LevelScreensTest;
using levelstest::Weapon;
using Type = DefinitionsManager::itemType;

namespace {

class UpgradeTest : public LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        screen = &UpgradeScreen::Build(game.scene.root(), *game.collection);
    }
    // The pointer goes into the vector, so a later push to the same list may leave it dangling.
    // The tests here add to a list once, or clear it before adding again.
    const DefinitionsManager::Item* Add(std::vector<DefinitionsManager::Item>& list, DefinitionsManager::Item item) {
        list.push_back(std::move(item));
        return &list.back();
    }
    // Clears the whole inventory, other items' records included, then records one upgrade per
    // level. Level 0 therefore leaves the item without a record.
    void SetLevel(const DefinitionsManager::Item* item, int32_t level) {
        game.cloud->Write("Inventory", Value::object());
        for (int32_t i = 0; i < level; ++i) game.collection->UpdateInventory(item, "Upgrade", 1, false);
    }
    int32_t Coins() const { return game.collection->RequestAmount("Currency"); }
    bool ScreenShown() const { return screen->object().activeSelf(); }

    UpgradeScreen* screen = nullptr;
};

}  // namespace

// The upgrade price is looked up by tier + level: tier 4 at level 3 is entry 7, 25000. Weapon
// slots 0 to 3 stop at levels 2 to 5 and characters at tier + 1, but tier 6 stops at 0 for both.
// An item at its limit still has a price.
TEST_F(UpgradeTest, PricesAndHighestLevelsBySlotTierAndLevel) {
    const struct {
        Type type;
        int tier, level;
        int32_t upgradePrice, maxLevel;
        bool maxed;
        int32_t purchasePrice;
    } cases[] = {
        {Type::Weapon0, 2, 0, 500, 2, false, 100},     {Type::Weapon0, 2, 1, 1000, 2, false, 100},
        {Type::Weapon0, 2, 2, 2500, 2, true, 100},     {Type::Weapon1, 0, 0, 50, 3, false, 10},
        {Type::Weapon1, 0, 3, 1000, 3, true, 10},      {Type::Weapon2, 1, 4, 5000, 4, true, 25},
        {Type::Weapon3, 4, 0, 2500, 5, false, 500},    {Type::Weapon3, 4, 1, 5000, 5, false, 500},
        {Type::Weapon3, 4, 2, 10000, 5, false, 500},   {Type::Weapon3, 4, 3, 25000, 5, false, 500},
        {Type::Weapon3, 4, 4, 50000, 5, false, 500},   {Type::Weapon3, 5, 5, 250000, 5, true, 1000},
        {Type::Weapon2, 6, 0, 10000, 0, true, 1000},   {Type::Character, 0, 0, 50, 1, false, 10},
        {Type::Character, 3, 3, 10000, 4, false, 250}, {Type::Character, 5, 6, 500000, 6, true, 1000},
        {Type::Character, 6, 0, 10000, 0, true, 1000},
    };
    for (const auto& c : cases) {
        // Each case's item goes into weapons0 whatever its type, so the expected values must
        // follow from the item's own type. All share one name, which is why SetLevel has to wipe
        // the earlier case's record.
        game.defs->weapons0.clear();
        const auto* item = Add(game.defs->weapons0, Weapon("item", c.type, c.tier, 0));
        SetLevel(item, c.level);
        const std::string what = std::string(DefinitionsManager::ItemTypeName(c.type)) + " tier " +
                                 std::to_string(c.tier) + " level " + std::to_string(c.level);
        EXPECT_EQ(game.collection->GetUpgradePrice(item), c.upgradePrice) << what;
        EXPECT_EQ(game.collection->GetItemMaxPotentialLevel(item), c.maxLevel) << what;
        EXPECT_EQ(game.collection->IsItemAbsolutelyMaxed(item), c.maxed) << what;
        // Depends on tier alone: tier 2 costs 100 at levels 0, 1 and 2, and tiers 5 and 6 both
        // cost 1000.
        EXPECT_EQ(game.collection->GetItemPurchasePrice(item), c.purchasePrice) << what;
    }
    // The table's far end: tier + level 16 and beyond all cost ten million.
    EXPECT_EQ(CollectionManager::upgradePrices[15], 5000000);
    EXPECT_EQ(CollectionManager::upgradePrices[16], 10000000);
    EXPECT_EQ(CollectionManager::upgradePrices[24], 10000000);
}

TEST_F(UpgradeTest, UpgradesPayAndRaiseUntilTheHighestLevel) {
    const auto* gun = Add(game.defs->weapons0, Weapon("rifle", Type::Weapon0, 2, 1));
    // Exactly two upgrades and a remainder: 1600 - 500 = 1100 at level 0, then 1100 - 1000 = 100
    // at level 1.
    game.cloud->Write("Currency", 1600);
    game.collection->UpgradeItem(gun);
    EXPECT_EQ(game.collection->ReadInventory(gun, "Level"), 1);
    EXPECT_EQ(Coins(), 1100);
    EXPECT_TRUE(ScreenShown());
    game.collection->CloseUpgradeScreen();
    game.collection->UpgradeItem(gun);
    EXPECT_EQ(game.collection->ReadInventory(gun, "Level"), 2);
    EXPECT_EQ(Coins(), 100);

    // At its highest level nothing is spent and no screen opens.
    game.collection->CloseUpgradeScreen();
    // More than the 2500 listed for tier 2 at level 2, so the refusal comes from the level limit
    // and not from the balance. The screen was closed first so that a new opening would be
    // noticed.
    game.cloud->Write("Currency", 5000);
    game.collection->UpgradeItem(gun);
    EXPECT_EQ(game.collection->ReadInventory(gun, "Level"), 2);
    EXPECT_EQ(Coins(), 5000);
    EXPECT_FALSE(ScreenShown());

    // A club item is at its highest level from the start.
    const auto* club = Add(game.defs->weapons1, Weapon("club", Type::Weapon1, 6, 1));
    game.collection->UpgradeItem(club);
    EXPECT_EQ(game.collection->ReadInventory(club, "Level"), 0);
    EXPECT_EQ(Coins(), 5000);
}

TEST_F(UpgradeTest, AnUnaffordableUpgradeChangesNothing) {
    const auto* gun = Add(game.defs->weapons0, Weapon("rifle", Type::Weapon0, 2, 1));
    // One coin short of the 500 that tier 2 costs at level 0.
    game.cloud->Write("Currency", 499);
    const Value inventory = game.cloud->Read("Inventory");
    // The counter is compared with its earlier value, so refusals counted before this point do not
    // matter.
    const int refusals = game.store->cantAffordCount;
    game.collection->UpgradeItem(gun);
    EXPECT_EQ(Coins(), 499);
    EXPECT_EQ(game.cloud->Read("Inventory"), inventory);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(game.store->cantAffordCount, refusals + 1);
    // The store is told the full price as a negative change, not the one coin that is missing.
    EXPECT_EQ(game.store->lastCantAffordAmount, -500);
    EXPECT_EQ(game.store->lastCantAffordCurrency, "Currency");
}

TEST_F(UpgradeTest, PurchasePaysGemsAndRecordsTheItem) {
    const auto* gun = Add(game.defs->weapons2, Weapon("boom", Type::Weapon2, 1, 1));  // 25 gems
    game.cloud->Write("SpecialCurrency", 30);
    // Purchases are paid in SpecialCurrency, unlike upgrades, which take Currency: 30 - 25 leaves
    // 5. The item is also marked as new, and no upgrade screen opens.
    game.collection->PurchaseItem(gun);
    EXPECT_EQ(game.collection->RequestAmount("SpecialCurrency"), 5);
    EXPECT_EQ(game.collection->ReadInventory(gun, "Amount"), 1);
    EXPECT_TRUE(game.notiBalls->IsEntryItemNew(gun));
    EXPECT_FALSE(ScreenShown());

    game.collection->PurchaseItem(gun);  // 5 gems left: refused
    EXPECT_EQ(game.collection->RequestAmount("SpecialCurrency"), 5);
    EXPECT_EQ(game.collection->ReadInventory(gun, "Amount"), 1);
}

TEST_F(UpgradeTest, WeaponsUnlockByLevelCharactersByBestStreak) {
    const auto* gun = Add(game.defs->weapons1, Weapon("hornet", Type::Weapon1, 1, 3));
    const auto* hero = Add(game.defs->characters, Weapon("hero", Type::Character, 2, 3));
    // The limit is inclusive: an item set to 3 is locked at 2 and open at 3.
    EXPECT_FALSE(game.collection->IsItemUnlockedByLevel(gun, 2));
    EXPECT_TRUE(game.collection->IsItemUnlockedByLevel(gun, 3));

    game.cloud->Write("Experience", 299);  // level 2
    game.cloud->AddStat(std::string(CloudManager::statKeyLongestStreak), 3, false);
    EXPECT_FALSE(game.collection->IsItemUnlocked(gun));
    EXPECT_TRUE(game.collection->IsItemUnlocked(hero));  // the streak counts, not the level

    game.cloud->Write("Experience", 300);  // level 3
    // With false the stat is replaced, not added to or kept at its best: the streak drops from 3
    // to 2 and the hero locks again, while level 3 now opens the weapon.
    game.cloud->AddStat(std::string(CloudManager::statKeyLongestStreak), 2, false);
    EXPECT_TRUE(game.collection->IsItemUnlocked(gun));
    EXPECT_FALSE(game.collection->IsItemUnlocked(hero));
}
