/*
 * Checks how CollectionManager changes and reads balances and owned items. The fixture tests start
 * a whole Game over a temporary folder, make a change with ModifyAmount or UpdateInventory, then
 * compare the stored result with what the counters, store, level manager and badges were told.
 * Some cases write to the cloud document first, to begin from a chosen state. The two tests at the
 * end skip that start-up: one leaves the game unstarted, the other builds a bare scene for the
 * flying icons.
 */
#include <gtest/gtest.h>

#include "../account/AccountFixture.h"
#include "economy/AddAnimScript.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override { game.StartUp(); }
    TempDir dir;
    // Declared after dir, because members are built in this order: the folder exists when the game
    // takes its path, and is removed only after the game is gone.
    Game game{dir.path()};
};

}  // namespace

TEST_F(WalletTest, NewPlayerStartsWithCoinsGemsAndTheDefaultCharacters) {
    CollectionManager& c = *game.collection;
    EXPECT_EQ(c.RequestAmount("Currency"), 25);
    EXPECT_EQ(c.RequestAmount("SpecialCurrency"), 5);
    // The counters show the balance at once, without counting up.
    EXPECT_EQ(game.coins.amount, 25);
    EXPECT_EQ(game.coins.visualAmount, 25);
    EXPECT_EQ(game.coins.visualAmount2, 25);
    EXPECT_EQ(game.coins.visualAmountDelay, 0);
    EXPECT_EQ(game.gems.visualAmount2, 5);
    for (const char* id : {"characterDefault0", "characterDefault1"}) {
        EXPECT_EQ(c.ReadInventory(c.GetItemWithId(id), "Amount"), 1) << id;
        EXPECT_EQ(c.ReadInventory(c.GetItemWithId(id), "Level"), 0) << id;
    }
    EXPECT_TRUE(game.notiBalls->newItems.empty());  // start-up grants raise no badge
}

TEST_F(WalletTest, ModifyAmountEdgeCases) {
    // A spend passes only if the balance covers it, so 5 - 10 is refused and leaves 5, while 5 - 5
    // reaches 0. A change of 0 passes even on an absent key, which counts as 0. A gain past the
    // 32-bit limit stays at 2147483647 instead of wrapping.
    struct Case {
        const char* currency;
        std::optional<int32_t> stored;  // none: key absent
        int32_t change;
        bool accepted;
        int32_t after;
    } cases[] = {
        {"Currency", 5, -10, false, 5},
        {"Currency", 5, -5, true, 0},
        {"Currency", 5, 0, true, 5},
        {"Currency", 0, 0, true, 0},
        {"Currency", -3, -1, false, -3},  // a negative balance refuses every spend
        {"Currency", -3, 2, true, -1},    // and accepts every gain
        {"Currency", 2147483647, 1, true, 2147483647},
        {"SpecialCurrency", 1, -2147483647 - 1, false, 1},
        {"Energy", std::nullopt, -1, false, 0},
        {"Energy", std::nullopt, 4, true, 4},
        {"Trophy", std::nullopt, 0, true, 0},
    };
    CollectionManager& c = *game.collection;
    for (const auto& k : cases) {
        if (k.stored)
            game.cloud->Write(k.currency, *k.stored);
        else
            game.cloud->document.yourData->erase(k.currency);
        // The count runs on across the rows, so each row compares it with its own starting value.
        const int refusedBefore = game.store->cantAffordCount;
        EXPECT_EQ(c.ModifyAmount(k.currency, k.change), k.accepted) << k.currency << " " << k.change;
        EXPECT_EQ(c.RequestAmount(k.currency), k.after) << k.currency << " " << k.change;
        EXPECT_EQ(game.store->cantAffordCount - refusedBefore, k.accepted ? 0 : 1);
        if (!k.accepted) {
            EXPECT_EQ(game.store->lastCantAffordAmount, k.change);
            EXPECT_EQ(game.store->lastCantAffordCurrency, k.currency);
        }
    }
}

TEST_F(WalletTest, CountersDelayGainsAndShowSpendsAtOnce) {
    CollectionManager& c = *game.collection;
    // 25 + 10 = 35 is booked in amount at once; only the shown figure waits, behind a delay of
    // 0.75. The spend then brings 35 to 30 and sets the delay back to 0.
    ASSERT_TRUE(c.ModifyAmount("Currency", 10));
    EXPECT_EQ(game.coins.amount, 35);
    EXPECT_TRUE(game.coins.updatingAmount2);
    EXPECT_FLOAT_EQ(game.coins.visualAmountDelay, 0.75f);
    ASSERT_TRUE(c.ModifyAmount("Currency", -5));
    EXPECT_EQ(game.coins.amount, 30);
    EXPECT_EQ(game.coins.visualAmountDelay, 0);
    EXPECT_EQ(game.gems.amount, 5);  // coins never touch the gem counter

    // Cleared by hand, so that a flag left from earlier is not mistaken for one raised by the
    // refused spend of 6 from 5 gems.
    game.gems.updatingAmount2 = false;
    EXPECT_FALSE(c.ModifyAmount("SpecialCurrency", -6));
    EXPECT_EQ(game.gems.amount, 5);  // a refusal moves no counter
    EXPECT_FALSE(game.gems.updatingAmount2);
}

TEST_F(WalletTest, ExperienceGainQueuesOnlyTheLevelReached) {
    game.levels->experienceTable = {0, 100, 300, 600, 1000};
    // 50 + 350 = 400 lies between the thresholds 300 and 600, which is level 3. The gain also
    // passes 100, yet level 2 is not queued. Ten more make 410, still level 3.
    game.cloud->Write("Experience", 50);
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 350));
    EXPECT_EQ(game.levels->GetPlayerLevel(), 3);
    EXPECT_EQ(game.levels->levelsUnlocked, std::vector<int32_t>{3});
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 10));
    EXPECT_EQ(game.levels->levelsUnlocked, std::vector<int32_t>{3});  // same level: nothing queued
}

TEST_F(WalletTest, UpdateInventoryCases) {
    CollectionManager& c = *game.collection;
    const auto* pistol = c.GetItemWithId("pistol");    // tier 0
    const auto* blaster = c.GetItemWithId("blaster");  // tier 3
    const auto* knight = c.GetItemWithId("knight");    // tier 3

    c.UpdateInventory(pistol, "Obtain", 1, true);
    EXPECT_TRUE(game.notiBalls->IsEntryItemNew(pistol));
    game.notiBalls->HandleNewItems(pistol, false);  // the player looked at it
    // The second Obtain leaves this tier 0 item at 1, whereas the tier 3 knight below goes up to
    // 3.
    c.UpdateInventory(pistol, "Obtain", 1, true);
    EXPECT_EQ(c.ReadInventory(pistol, "Amount"), 1);
    EXPECT_FALSE(game.notiBalls->IsEntryItemNew(pistol));  // held already: not new again

    c.UpdateInventory(blaster, "Obtain", 2, false);
    // 2 - 5 stops at 0 rather than going to -3.
    c.UpdateInventory(blaster, "Obtain", -5, false);
    EXPECT_EQ(c.ReadInventory(blaster, "Amount"), 0);
    EXPECT_FALSE(game.notiBalls->IsEntryItemNew(blaster));

    // Upgrade adds one level whatever the number passed: 7 here and 0 later both move Level by
    // one. It works with no copies held.
    c.UpdateInventory(knight, "Upgrade", 7, false);
    EXPECT_EQ(c.ReadInventory(knight, "Amount"), 0);
    EXPECT_EQ(c.ReadInventory(knight, "Level"), 1);
    c.UpdateInventory(knight, "Obtain", 3, false);
    c.UpdateInventory(knight, "Upgrade", 0, false);
    EXPECT_EQ(c.ReadInventory(knight, "Amount"), 3);
    EXPECT_EQ(c.ReadInventory(knight, "Level"), 2);

    // Any other action writes the entry as it is, creating it when absent.
    auto* weapons = &game.defs->weapons0;
    // Growing a vector can move its elements, so the item is looked up after the push, and pistol
    // and blaster are not used past this point.
    weapons->push_back(accounttest::MakeItem("rifle", DefinitionsManager::itemType::Weapon0, 2));
    const auto* rifle = c.GetItemWithId("rifle");
    c.UpdateInventory(rifle, "Inspect", 9, true);
    const Value entry = game.cloud->Read("Inventory")["Weapon0"]["rifle"];
    EXPECT_EQ(entry, Value::parse(R"({"Amount": 0, "Level": 0})"));

    EXPECT_EQ(c.ReadInventory(rifle, "Other"), 0);
    EXPECT_EQ(c.ReadInventory(c.GetItemWithId("characterDefault1"), "Level"), 0);
    EXPECT_EQ(c.ReadInventory(nullptr, "Amount"), 0);
}

TEST_F(WalletTest, InventoryNumbersReadThroughTheirText) {
    CollectionManager& c = *game.collection;
    const auto* blaster = c.GetItemWithId("blaster");
    // 4294967296 is 2 to the power 32 and does not fit a 32-bit level, so it reads as 0.
    game.cloud->Write("Inventory", Value::parse(R"({"Weapon0": {"blaster": {"Amount": "2", "Level": 4294967296}}})"));
    EXPECT_EQ(c.ReadInventory(blaster, "Amount"), 2);
    EXPECT_EQ(c.ReadInventory(blaster, "Level"), 0);
    // The update rewrites the whole entry from the values it read: 2 + 1 = 3 is stored as a
    // number, and the oversized level becomes 0.
    c.UpdateInventory(blaster, "Obtain", 1, false);
    EXPECT_EQ(game.cloud->Read("Inventory")["Weapon0"]["blaster"], Value::parse(R"({"Amount": 3, "Level": 0})"));
}

TEST(WalletNoSignInTest, ModifyAmountMovesTheCounterButStoresNothing) {
    TempDir dir;
    // StartUp is not called, so the counter goes from 0 to 10 and not from 25 to 35.
    Game game(dir.path());
    ASSERT_TRUE(game.collection->ModifyAmount("Currency", 10));
    EXPECT_EQ(game.coins.amount, 10);
    EXPECT_EQ(game.collection->RequestAmount("Currency"), 0);
}

TEST(WalletAddAnimTest, PoolGrowsOnlyWhenEveryIconIsInFlight) {
    engine::Scene scene;
    CollectionManager& c = scene.root().CreateChild("CollectionManager").AddBehaviour<CollectionManager>();
    engine::SceneObject& holder = scene.root().CreateChild("AddAnimHolder");
    engine::SceneObject& source = scene.root().CreateChild("Source");
    engine::SceneObject& goal = scene.root().CreateChild("Goal");
    engine::SceneObject& first = holder.CreateChild("AddAnim");
    first.AddBehaviour<AddAnimScript>();
    c.addAnimHolder = &holder;
    c.defaultSource = &source;

    goal.SetLocalPosition({300, 0, 0});
    // The first icon is in flight (shown): a second one is made and sent, shown while it flies.
    c.HandleAddAnim(nullptr, &goal);
    ASSERT_EQ(holder.childCount(), 2u);
    auto* made = holder.child(1)->GetBehaviour<AddAnimScript>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(holder.child(1)->activeSelf());
    EXPECT_EQ(made->start, &source);  // no source: the default one
    EXPECT_EQ(made->goal, &goal);
    // It lands and hides itself, back in the pool.
    for (int i = 0; i < 600 && holder.child(1)->activeSelf(); ++i) made->Update(1.0f / 60);
    // The loop gives up after 600 steps of 1/60, ten seconds of flight, so an icon that never
    // lands fails here instead of hanging the test.
    EXPECT_FALSE(holder.child(1)->activeSelf());
    EXPECT_GT(made->progress, 0.999f);

    // A hidden icon is reused.
    engine::SceneObject& other = scene.root().CreateChild("Other");
    // Nothing updates the first icon, so it is still in flight; the only hidden one is the icon
    // made above, whose spawn count goes from 1 to 2.
    c.HandleAddAnim(&other, &goal);
    EXPECT_EQ(holder.childCount(), 2u);
    EXPECT_EQ(made->spawnCount, 2);
    EXPECT_EQ(made->start, &other);
}
