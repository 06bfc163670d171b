/*
 * Checks which gear the headless player puts on for itself. A small catalogue replaces the game's
 * weapons and characters, then level, streak and inventory are written to the player's stored
 * document, and EquipBest picks from what these unlock. The cases run in order on the same player
 * and collection, and the loadout report is read once at the end, so it describes the state the
 * last case leaves.
 */
#include <gtest/gtest.h>

#include "../progression/LevelScreensFixture.h"
#include "account/DocumentKeys.h"
#include "app/HeadlessLoadout.h"
#include "progression/LevelManager.h"

namespace {

using itemType = DefinitionsManager::itemType;
using levelstest::Weapon;

class HeadlessLoadoutTest : public levelstest::LevelScreensTest {
protected:
    // Levels are worked out from experience, so this tries 0, 1, 2 and so on until LevelManager
    // reports the level, and stores that amount. The test thus holds no numbers of the level
    // curve, but the level asked for must be one the curve reaches.
    void SetLevel(int32_t level) {
        int32_t xp = 0;
        while (game.levels->GetLevelWithXp(xp) < level) ++xp;
        game.cloud->Write(DocumentKeys::kExperience, Value(xp));
    }
};

TEST_F(HeadlessLoadoutTest, TheAutopilotWearsTheBestItHasUnlocked) {
    auto* cm = game.collection;
    // The items are set against the cases: at level 4 "mid" with its 3 is open and "top" with its
    // 10 is not, so "top" must never be picked.
    game.defs->weapons0 = {Weapon("starter", itemType::Weapon0, 0, 1), Weapon("twin", itemType::Weapon0, 0, 1),
                           Weapon("mid", itemType::Weapon0, 2, 3), Weapon("top", itemType::Weapon0, 4, 10),
                           Weapon("club", itemType::Weapon0, 6, 1)};
    game.defs->characters = {Weapon("characterDefault0", itemType::Character, 0, 0),
                             Weapon("streaker", itemType::Character, 3, 5)};
    struct Case {
        const char* name;
        int32_t level, bestStreak;
        int32_t twinLevel;
        bool holdClub;
        const char* weapon;
        const char* character;
    };
    const Case cases[] = {
        {"a new player keeps the first of equals", 1, 0, 0, false, "starter", "characterDefault0"},
        {"an upgraded equal wins", 1, 0, 1, false, "twin", "characterDefault0"},
        {"a higher tier unlocked by level", 4, 0, 1, false, "mid", "characterDefault0"},
        {"a character unlocked by the streak", 4, 5, 0, false, "mid", "streaker"},
        {"a club item only when held", 4, 5, 0, true, "club", "streaker"},
    };
    for (const Case& c : cases) {
        SetLevel(c.level);
        game.cloud->AddStat(std::string(DocumentKeys::kStatLongestStreak), c.bestStreak, false);
        // The inventory is written whole for each case, so a club item held in one case doesn't
        // carry over to another.
        Value inventory{{"Weapon0", {{"twin", {{"Amount", 1}, {"Level", c.twinLevel}}}}}};
        if (c.holdClub) inventory["Weapon0"]["club"] = Value{{"Amount", 1}, {"Level", 0}};
        game.cloud->Write(DocumentKeys::kInventory, inventory);
        // The class is chosen before equipping, so the weapon goes to class index 1 and index 0
        // keeps its default for the final checks.
        cm->SelectClass(1);
        HeadlessLoadout::EquipBest(*cm);
        EXPECT_EQ(cm->GetSelectedItemWithType(itemType::Weapon0, 1)->itemId, c.weapon) << c.name;
        EXPECT_EQ(cm->GetSelectedItemWithType(itemType::Character, 0)->itemId, c.character) << c.name;
    }
    const auto loadouts = HeadlessLoadout::Loadouts(*cm);
    // There must be one entry for each class, and this is asserted before the lines below index
    // the list.
    ASSERT_EQ(loadouts.size(), static_cast<size_t>(cm->classCount));
    EXPECT_TRUE(loadouts[1]["selected"].get<bool>());
    EXPECT_EQ(loadouts[1]["weapons"][0], "club");
    EXPECT_EQ(loadouts[0]["weapons"][0], "starter");  // class 1 never touched
    EXPECT_EQ(loadouts[0]["character"], "streaker");  // the character is shared
}

}  // namespace
