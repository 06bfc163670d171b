/*
 * Checks the counts behind the notification badges and how a badge displays them. The manager
 * works its counts out from new-item marks, queued levels, talent upgrades and the stored coins,
 * timers and inventory, and badges built on it hear of the result. Values written straight to the
 * cloud document therefore need an UpdateNotiBalls call before the counts are read, while
 * HandleNewItems refreshes by itself.
 */
#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "account/DocumentKeys.h"
#include "engine/ui/Text.h"
#include "progression/LevelManager.h"
#include "progression/TalentsManager.h"
#include "progression/NotiBall.h"
#include "progression/NotiBallsManager.h"

namespace {

using Badge = NotiBallsManager::Badge;
using itemType = DefinitionsManager::itemType;
using levelstest::Weapon;

class NotiBallsTest : public levelstest::LevelScreensTest {
protected:
    void SetUp() override {
        LevelScreensTest::SetUp();
        // Slot 0: open and cheap, open and pricey, locked; slot 3: one open weapon.
        game.defs->weapons0 = {Weapon("cheap", itemType::Weapon0, 0, 1), Weapon("pricey", itemType::Weapon0, 3, 1),
                               Weapon("locked", itemType::Weapon0, 0, 9)};
        game.defs->weapons3 = {Weapon("far", itemType::Weapon3, 1, 1)};
        DefinitionsManager::Talent t;
        t.talentId = "swift";
        t.maxTalentLevel = 3;
        game.defs->talents = {t};
        // The expected talent counts below are read from this manager, so it has to be in the
        // scene before the badges are counted.
        talents = &game.scene.root().CreateChild("TalentsManager").AddBehaviour<TalentsManager>();
    }
    int32_t Count(Badge b) const { return game.notiBalls->Count(b); }
    TalentsManager* talents = nullptr;
};

TEST_F(NotiBallsTest, EveryBadgeCountsWhatItShows) {
    auto* nb = game.notiBalls;
    const auto& chars = game.defs->characters;
    // New items, per slot and for characters; the same item twice counts once.
    nb->HandleNewItems(&game.defs->weapons0[0], true);
    nb->HandleNewItems(&game.defs->weapons0[0], true);
    nb->HandleNewItems(&game.defs->weapons0[1], true);
    nb->HandleNewItems(&game.defs->weapons3[0], true);
    // The account fixture supplies three characters, which give the 3 expected by both the
    // character badge and the leave-game badge.
    for (const auto& c : chars) nb->HandleNewItems(&c, true);
    game.levels->levelsUnlocked = {2, 3};
    const int before = nb->updateCount;
    // Takes back the mark set above, so the slot 3 badge is expected to return to 0.
    nb->HandleNewItems(&game.defs->weapons3[0], false);
    nb->HandleNewItems(&game.defs->weapons3[0], false);  // not new any more: still refreshes
    EXPECT_EQ(nb->updateCount, before + 2);

    game.cloud->Write(DocumentKeys::kCurrency, Value(300));
    // One free spin with no time left to wait, which should count on both the spin badge and the
    // menu's store badge.
    game.cloud->Write(DocumentKeys::kTimers, Value{{"FreeSpinner", {{"Time", 0}, {"Amount", 1}}}});
    nb->UpdateNotiBalls();
    struct Case {
        Badge badge;
        int32_t count;
    };
    const Case cases[] = {
        {Badge::newWeapon0notiBall, 2},
        {Badge::newWeapon1notiBall, 0},
        {Badge::newWeapon3notiBall, 0},
        {Badge::newCharactersNotiBall, 3},
        {Badge::leaveGameNotiBall, 3 + 2},   // new characters and levels not yet shown
        {Badge::upgradeWeapon0notiBall, 1},  // 300 coins pay for "cheap" only; "locked" is locked
        {Badge::upgradeWeapon3notiBall, 1},  // tier 1 at level 0: 250
        {Badge::storeFreeSpinsNotiBall, 1},
        {Badge::menuStoreNotiBall, 1},
        {Badge::talentsUpgradeCountNotiball, talents->GetAvailableUpgradeAmount(true)},
        {Badge::talentsMenuUpgradeCountNotiball, talents->GetAvailableUpgradeAmount(true)},
    };
    for (const Case& c : cases) EXPECT_EQ(Count(c.badge), c.count) << static_cast<int>(c.badge);
    // The talent rows compare the badge with the manager's own answer and would also pass if both
    // were 0, so this makes sure there is something to count.
    EXPECT_GT(Count(Badge::talentsUpgradeCountNotiball), 0);

    // A weapon at its highest level never counts, whatever the coins.
    game.cloud->Write(DocumentKeys::kCurrency, Value(100000000));
    // Level 2 is the highest for both weapons here, and "locked" still needs player level 9, so no
    // upgrade is left however many coins there are.
    Value inventory{{"Weapon0", {{"cheap", {{"Amount", 1}, {"Level", 2}}}, {"pricey", {{"Amount", 1}, {"Level", 2}}}}}};
    game.cloud->Write(DocumentKeys::kInventory, inventory);
    nb->UpdateNotiBalls();
    EXPECT_EQ(Count(Badge::upgradeWeapon0notiBall), 0);
}

TEST_F(NotiBallsTest, ABadgeShowsItsNumberAndHidesAtZero) {
    auto& holder = game.scene.root().CreateChild("Holder");
    auto& ball = NotiBall::Build(holder, *game.notiBalls, Badge::newWeapon0notiBall);
    EXPECT_FALSE(ball.ball->activeSelf());
    // The number is handed to the badge directly, without any change in the manager. The next
    // refresh replaces 12 with the manager's own count of 1.
    ball.UpdateNotiBall(12);
    EXPECT_TRUE(ball.ball->activeSelf());
    EXPECT_EQ(ball.amountText->text, "12");
    game.notiBalls->HandleNewItems(&game.defs->weapons0[1], true);  // the badge hears the manager
    EXPECT_EQ(ball.amountText->text, "1");
    game.notiBalls->HandleNewItems(&game.defs->weapons0[1], false);
    EXPECT_FALSE(ball.ball->activeSelf());
}

}  // namespace
