/*
 * Checks how equipped items are stored and looked up per class, and how stat totals grow from item
 * entries, item levels and talents. The tests drive a whole Game from the account fixture: they
 * change definitions in memory, act through CollectionManager or write documents straight to the
 * cloud, then compare the results and the stored JSON. Definitions can be edited after start-up,
 * because the totals are worked out from the current lists and documents.
 */
#include <gtest/gtest.h>

#include <limits>

#include "../account/AccountFixture.h"
#include "progression/TalentsManager.h"

using accounttest::Game;
using accounttest::MakeItem;
using accounttest::TempDir;
using itemType = DefinitionsManager::itemType;
using statType = DefinitionsManager::statType;

namespace {

// SetUp fills weapon lists 1 to 3 before StartUp, while the characters and the Weapon0 items come
// with Game itself. The rifle sits second in its list, so equipping it can be told apart from the
// default smg.
class ClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.defs->weapons1 = {MakeItem("smg", itemType::Weapon1, 0), MakeItem("rifle", itemType::Weapon1, 2)};
        game.defs->weapons2 = {MakeItem("cannon", itemType::Weapon2, 0)};
        game.defs->weapons3 = {MakeItem("laser", itemType::Weapon3, 0)};
        game.StartUp();
    }
    const DefinitionsManager::Item* Item(const char* id) { return game.collection->GetItemWithId(id); }
    // The directory must be declared before the game: the game is built from its path, and members
    // are destroyed in reverse order, so the directory outlives the game that uses it.
    TempDir dir;
    Game game{dir.path()};
};

}  // namespace

TEST_F(ClassesTest, NewPlayerUsesTheFirstItemOfEveryListInEveryClass) {
    CollectionManager& c = *game.collection;
    for (int cls : {0, 1, 3}) {
        EXPECT_EQ(c.GetSelectedItemWithType(itemType::Character, cls), Item("characterDefault0"));
        EXPECT_EQ(c.GetSelectedItemWithType(itemType::Weapon0, cls), Item("pistol"));
        EXPECT_EQ(c.GetSelectedItemWithType(itemType::Weapon1, cls), Item("smg"));
        EXPECT_TRUE(c.IsItemEquipped(Item("smg"), cls));
        EXPECT_FALSE(c.IsItemEquipped(Item("rifle"), cls));
    }
    // 7 is outside the item types, so there is no list to take a first item from and the answer is
    // null.
    EXPECT_EQ(c.GetDefaultItemWithType(static_cast<itemType>(7)), nullptr);
    EXPECT_TRUE(game.cloud->Read("Classes").is_null());  // nothing written until something is equipped
}

TEST_F(ClassesTest, CharacterIsSharedWeaponsArePerClass) {
    CollectionManager& c = *game.collection;
    // The knight is equipped while class 2 is selected, yet the document below holds it under "0"
    // and has no "2" entry. The rifle goes under "1", the class selected at that moment.
    c.SelectClass(2);
    c.EquipItem(Item("knight"));
    c.SelectClass(1);
    c.EquipItem(Item("rifle"));
    EXPECT_EQ(c.GetSelectedItemWithType(itemType::Character, 1), Item("knight"));
    EXPECT_EQ(c.GetSelectedItemWithType(itemType::Weapon1, 1), Item("rifle"));
    EXPECT_EQ(c.GetSelectedItemWithType(itemType::Weapon1, 0), Item("smg"));
    EXPECT_TRUE(c.IsItemEquipped(Item("knight"), 3));

    Value classes = game.cloud->Read("Classes");
    EXPECT_EQ(classes.dump(), R"({"0":{"Character":"knight"},"1":{"Weapon1":"rifle"}})");
}

TEST_F(ClassesTest, StoredIdOfAVanishedItemFallsBackToTheDefault) {
    // Two kinds of bad entry are covered: an id that no list contains, and a number where an id
    // string belongs. Both must give the first item of the list.
    game.cloud->Write("Classes", Value::parse(R"({"0":{"Weapon0":"retired-gun","Character":7}})"));
    EXPECT_EQ(game.collection->GetSelectedItemWithType(itemType::Weapon0, 0), Item("pistol"));
    EXPECT_EQ(game.collection->GetSelectedItemWithType(itemType::Character, 0), Item("characterDefault0"));
}

TEST_F(ClassesTest, RestartSelectsTheFirstClassWithItsStoredChoices) {
    game.collection->SelectClass(1);
    game.collection->EquipItem(Item("rifle"));
    // The choices have to be on disk before the second Game opens the same directory, so the first
    // game is given time and frames to finish its work.
    game.Settle();
    game.Frames(3);
    game.Settle();
    {
        Game again(dir.path());
        // The rifle exists only because this fixture added it. Without the same list, the stored
        // id would match no item in the second game.
        again.defs->weapons1 = game.defs->weapons1;
        again.StartUp();
        // The selected class is not carried over: class 1 was selected before the restart and
        // class 0 is selected after it, while the rifle stays with class 1.
        EXPECT_EQ(again.collection->GetSelectedClassIndex(), 0);
        EXPECT_EQ(again.collection->GetSelectedItemWithType(itemType::Weapon1, 1)->itemId, "rifle");
    }
}

TEST_F(ClassesTest, StatTotalsAddLevelsPerMatchingEntryAndTalentsForTheSelectedCharacter) {
    auto& defs = *game.defs;
    defs.characters[0].stats = {{statType::MovementSpeed, 3}, {statType::BonusCoins, 1}};
    defs.weapons0[0].stats = {{statType::FireRate, 2}, {statType::MovementSpeed, 1}};
    defs.weapons1[1].stats = {{statType::Range, 1}, {statType::Range, 2}};
    CollectionManager& c = *game.collection;
    // Each "Upgrade" raises the stored level by one, so the first weapon ends at level 2 and the
    // rifle at level 3.
    c.UpdateInventory(&defs.weapons0[0], "Upgrade", 0, false);
    c.UpdateInventory(&defs.weapons0[0], "Upgrade", 0, false);
    for (int i = 0; i < 3; ++i) c.UpdateInventory(&defs.weapons1[1], "Upgrade", 0, false);

    const std::vector<const DefinitionsManager::Item*> loadout{&defs.characters[0], &defs.weapons0[0]};
    struct Case {
        statType type;
        std::vector<const DefinitionsManager::Item*> items;
        bool my;
        int32_t total;
    };
    // With my set, the item's level is added to each matching entry. MovementSpeed is 3 from the
    // character at level 0 plus 1 + 2 from the weapon, giving 6, or 3 + 1 = 4 without levels.
    // Range is (1 + 3) + (2 + 3) = 9.
    const Case cases[] = {
        {statType::MovementSpeed, loadout, true, 6},     {statType::MovementSpeed, loadout, false, 4},
        {statType::FireRate, loadout, true, 4},          {statType::FireRate, loadout, false, 2},
        {statType::Range, {&defs.weapons1[1]}, true, 9},  // the level counts once per entry
        {statType::Range, {&defs.weapons2[0]}, true, 0},  // no stats, nothing
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.GetTotalStatAmountForStatTypeWithEntryItems(k.type, k.items, k.my), k.total)
            << DefinitionsManager::StatTypeName(k.type) << " my=" << k.my;

    auto& talents = game.scene.root().CreateChild("TalentsManager").AddBehaviour<TalentsManager>();
    DefinitionsManager::Talent coins;
    coins.talentStat = statType::BonusCoins;
    coins.statsPerTalentLevel = 2;
    DefinitionsManager::Talent speed;
    speed.talentStat = statType::MovementSpeedPercentage;
    speed.statsPerTalentLevel = 5;
    // Talents are addressed by their place in this list. Coins stands second, so index 1 below
    // means coins, and its level is stored under the key "1" as a string.
    defs.talents = {speed, coins};
    talents.SetTalentLevel(1, 3);
    EXPECT_EQ(talents.GetTalentLevel(defs.talents[1]), 3);
    EXPECT_EQ(game.cloud->Read("Talents").dump(), R"({"1":"3"})");
    // The selected character's entry gives 1, and the talent gives 3 levels at 2 each, which is 6.
    EXPECT_EQ(c.GetTotalStatAmountForStatType(statType::BonusCoins), 1 + 6);
    // Weapons of the class never count here, even with matching entries.
    EXPECT_EQ(c.GetTotalStatAmountForStatType(statType::FireRate), 0);
}

TEST_F(ClassesTest, DamagedLevelsInTheDocumentSaturateInsteadOfWrapping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    auto& defs = *game.defs;
    CollectionManager& c = *game.collection;
    auto& talents = game.scene.root().CreateChild("TalentsManager").AddBehaviour<TalentsManager>();
    DefinitionsManager::Talent coins;
    coins.talentStat = statType::BonusCoins;
    coins.statsPerTalentLevel = 3;
    coins.maxTalentLevel = 5;
    defs.talents = {coins, coins};
    defs.characters[0].stats = {{statType::BonusCoins, 2}};
    defs.weapons0[0].stats = {{statType::FireRate, 5}, {statType::FireRate, 5}};
    defs.weapons0[1].stats = {{statType::FireRate, -5}};

    struct Case {
        const char* name;
        int64_t level;         // stored for every item and both talents
        int32_t fireRate;      // of the first weapon: two entries, each raised by the level
        int32_t lowFireRate;   // of the second weapon: one negative entry
        int32_t bonusCoins;    // the character's entry and both talents
        int32_t upgrades;      // the sum of the talent levels
        int32_t upgradePrice;  // of the tier-3 weapon, from the price table
    };
    // For "largest", -5 plus the level still fits, so lowFireRate is exactly kMax - 5, while the
    // other totals hit the limit. For "smallest", each FireRate entry is kMin + 5, and only their
    // sum has to be held at kMin. For "sane", fireRate is (5 + 2) * 2 = 14 and bonusCoins is 2 + 2
    // from the character plus 3 * 2 from each talent.
    const Case cases[] = {
        {"largest", kMax, kMax, kMax - 5, kMax, kMax, CollectionManager::upgradePrices.back()},
        {"smallest", kMin, kMin, kMin, kMin, kMin, CollectionManager::upgradePrices.front()},
        {"sane", 2, 14, -3, 2 + 2 + 6 + 6, 4, CollectionManager::upgradePrices[5]},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Talent levels are written as strings, the form SetTalentLevel stores, while inventory
        // levels are written as numbers.
        const Value level = std::to_string(k.level);
        Value inventory = Value::object();
        for (const auto* item : {&defs.characters[0], &defs.weapons0[0], &defs.weapons0[1]})
            inventory[DefinitionsManager::ItemTypeName(item->itemType)][item->itemId] = {{"Amount", 1},
                                                                                         {"Level", k.level}};
        game.cloud->Write("Inventory", inventory);
        game.cloud->Write("Talents", Value{{"0", level}, {"1", level}});
        EXPECT_EQ(c.GetTotalStatAmountForStatTypeWithEntryItems(statType::FireRate, {&defs.weapons0[0]}, true),
                  k.fireRate);
        EXPECT_EQ(c.GetTotalStatAmountForStatTypeWithEntryItems(statType::FireRate, {&defs.weapons0[1]}, true),
                  k.lowFireRate);
        EXPECT_EQ(c.GetTotalStatAmountForStatType(statType::BonusCoins), k.bonusCoins);
        // The stored levels are summed without being cut to maxTalentLevel: two talents at level 2
        // give 4, but two at kMax give kMax and not 10.
        EXPECT_EQ(talents.GetPreviousUpgradesCount(), k.upgrades);
        EXPECT_GE(talents.GetAvailableUpgradeAmount(true), 0);
        EXPECT_EQ(c.GetUpgradePrice(&defs.weapons0[1]), k.upgradePrice);
    }
}
