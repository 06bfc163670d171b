/*
 * Opens the weapon list with the authored content and follows one purchase through it: a row that
 * is too dear becomes affordable, its button upgrades the weapon, and the upgrade screen opens.
 * The outcome is read from the collection as well as from the row's labels.
 */
#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/UpgradeScreen.h"
#include "progression/WeaponListScreen.h"

using levelstest::LevelScreensTest;

namespace {
class WeaponListScreenTest : public LevelScreensTest {
protected:
    const WeaponListScreen::Row& RowOf(const WeaponListScreen& list, const std::string& id) {
        for (const auto& r : list.rows())
            if (r.item->itemId == id) return r;
        // A reference has to be returned even on failure, so the first row stands in; this needs a
        // list with at least one row.
        ADD_FAILURE() << "no row for " << id;
        return list.rows().front();
    }
};
}  // namespace

TEST_F(WeaponListScreenTest, RowsShowLevelPriceAndLocksAndAnUpgradeOpensTheUpgradeScreen) {
    LoadAuthoredContent();
    auto& screens = game.scene.root().CreateChild("Screens");
    auto& list = WeaponListScreen::Build(screens);
    auto& upgrade = UpgradeScreen::Build(screens, *game.collection);
    list.Open();

    const auto& defs = *game.defs;
    const auto* first = &defs.weapons0.front();  // tier 0, requirement 1: open to everyone
    const auto& row = RowOf(list, first->itemId);
    // The label counts from 1 and the stored level from 0, so the upgrade to stored level 1 shows
    // as 2.
    EXPECT_EQ(row.level->text, "LEVEL 1 / 3");
    EXPECT_EQ(row.price->text, "<sprite=0>50");
    EXPECT_FALSE(row.button->interactable());  // 25 coins to start with

    const DefinitionsManager::Item* locked = nullptr;
    for (const auto& w : defs.weapons1)
        if (w.unlockLevelRequirement > 1 && w.tier != CollectionManager::kClubTier) locked = &w;
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(RowOf(list, locked->itemId).price->text, "LV " + std::to_string(locked->unlockLevelRequirement));

    game.collection->ModifyAmount("Currency", 1000);
    // The button follows the balance on the next frame: 1025 coins now cover the price of 50.
    game.Frame();
    EXPECT_TRUE(row.button->interactable());
    row.button->onClick.Invoke();
    EXPECT_EQ(game.collection->ReadInventory(first, "Level"), 1);
    EXPECT_EQ(row.level->text, "LEVEL 2 / 3");
    EXPECT_TRUE(upgrade.object().activeInHierarchy());
    Render(list.object(), "weapon-list.png");
}
