/*
 * Checks the experience curve, the top bar that displays it, and the rule that a level reached but
 * not yet shown is paid at the next launch. Writing "Experience" straight to the cloud document
 * only sets up a state, after which the bar is refreshed by hand. A gain through the collection
 * refreshes the bar and queues the level reached.
 */
#include <climits>

#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "engine/ui/Text.h"
#include "progression/TopBarLevel.h"

using levelstest::LevelScreensTest;

TEST(LevelTableTest, FiftyCumulativeThresholds) {
    LevelManager levels;
    ASSERT_EQ(levels.experienceTable.size(), 50u);
    const std::vector<int32_t> start(levels.experienceTable.begin(), levels.experienceTable.begin() + 10);
    // Entries are total experience, with level n at index n - 1 and starting at 50 * n * (n - 1):
    // level 4 starts at 50 * 4 * 3 = 600 and level 50 at 122500.
    EXPECT_EQ(start, (std::vector<int32_t>{0, 100, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500}));
    EXPECT_EQ(levels.experienceTable[48], 117600);
    EXPECT_EQ(levels.experienceTable[49], 122500);
    // The goal is the distance to the next threshold, so level 3, from 300 to 600, has a goal of
    // 300. The loop stops at 49 because level 50 has no next threshold.
    for (int32_t level = 1; level < 50; ++level) EXPECT_EQ(levels.GetVisualisedGoalXp(level), 100 * level) << level;
}

TEST(LevelTableTest, LevelOfAnExperienceAmount) {
    LevelManager levels;
    // The amounts sit on both sides of a threshold: 299 is 299 - 100 = 199 into level 2, while 300
    // starts level 3 at 0. A negative amount gives level 0, and the largest integer stays at level
    // 50 without overflowing.
    const struct {
        int32_t xp, level, current;
    } cases[] = {
        {-1, 0, 0},         {0, 1, 0},       {99, 1, 99},
        {100, 2, 0},        {299, 2, 199},   {300, 3, 0},
        {122499, 49, 4899}, {122500, 50, 0}, {INT_MAX, 50, INT_MAX - 122500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levels.GetLevelWithXp(c.xp), c.level) << c.xp;
        EXPECT_EQ(levels.GetVisualisedCurrentXp(c.xp, c.level), c.current) << c.xp;
    }
}

class LevelTopBarTest : public LevelScreensTest {};

TEST_F(LevelTopBarTest, ShowsLevelExperienceAndBar) {
    // Build fills the top bar pointers held by the level manager, which is why they are read from
    // there afterwards. The canvas on the parent is what Render finds when it walks up from the
    // bar.
    TopBarLevel::Build(game.scene.root().CreateChild("Menu").AddBehaviour<engine::ui::Canvas>().object(), *game.levels);
    LevelManager& levels = *game.levels;
    ASSERT_NE(levels.topBarXpText, nullptr);
    EXPECT_EQ(levels.topBarXpText->text, "0/100");  // shown as soon as it is built

    // The text shows progress inside the level, not the total: 450 is 150 past the start of level
    // 3, so "150/300" and half a bar.
    const struct {
        int32_t xp;
        const char* level;
        const char* text;
        float bar;
    } cases[] = {
        {0, "1", "0/100", 0},
        {99, "1", "99/100", 0.99f},
        {100, "2", "0/200", 0},
        {450, "3", "150/300", 0.5f},
        {122499, "49", "4899/4900", 4899.0f / 4900},
        {122500, "50", "MAX", 1},
        {200000, "50", "MAX", 1},
    };
    for (const auto& c : cases) {
        game.cloud->Write("Experience", c.xp);
        levels.UpdateTopBarLevel();
        EXPECT_EQ(levels.topBarLevelText->text, c.level) << c.xp;
        EXPECT_EQ(levels.topBarXpText->text, c.text) << c.xp;
        EXPECT_FLOAT_EQ(levels.topBarXpBarToScale->localScale().x, c.bar) << c.xp;
        EXPECT_FLOAT_EQ(levels.topBarXpBarToScale->localScale().y, 1) << c.xp;
    }

    // An experience gain refreshes the bar by itself.
    game.cloud->Write("Experience", 250);
    // 250 + 100 = 350, which is 50 past the start of level 3. There is no manual refresh here on
    // purpose.
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 100));
    EXPECT_EQ(levels.topBarLevelText->text, "3");
    EXPECT_EQ(levels.topBarXpText->text, "50/300");

    game.cloud->Write("Experience", 450);  // level 3, halfway
    levels.UpdateTopBarLevel();
    auto renderer = Render(*levels.topBarXpBarToScale, "top-bar-level.png");
    ASSERT_TRUE(renderer);
    const engine::Color filled = ColourAt(*renderer, *levels.topBarXpBarToScale, {0.05f, 0.5f});
    // Sampled on the parent, because a half-filled bar does not reach the right end.
    const engine::Color empty = ColourAt(*renderer, *levels.topBarXpBarToScale->parent(), {0.95f, 0.5f});
    EXPECT_GT(filled.g, 0.7f);
    EXPECT_LT(empty.g, 0.3f);
}

TEST_F(LevelTopBarTest, XpGainTextAddsFiftyAndQueuesTheLevelReached) {
    game.cloud->Write("Experience", 50);
    game.levels->XpGainText();
    // 50 + 50 lands exactly on the threshold of level 2, and that already counts as reaching it.
    EXPECT_EQ(game.collection->RequestAmount("Experience"), 100);
    EXPECT_EQ(game.levels->GetPlayerLevel(), 2);
    EXPECT_EQ(game.levels->levelsUnlocked, std::vector<int32_t>{2});
    game.levels->XpGainText();  // 150: still level 2
    EXPECT_EQ(game.levels->levelsUnlocked, std::vector<int32_t>{2});
}

// Each case runs two games on one folder, the first storing 150 experience and the second opening
// what it saved. The pay for level 2, 20 coins and a gem, must arrive once if the level was gained
// and not at all if the experience was merely stored.
TEST(LevelsOwedTest, ALevelReachedButNotShownIsPaidAtTheNextLaunchAndNeverTwice) {
    struct Case {
        const char* name;
        bool gainInAMatch;  // else the experience was stored by an older game, without the paid level
        bool shownBeforeClosing;
        bool owedAtNextLaunch;
    };
    const Case cases[] = {
        {"closed in the match that reached level 2", true, false, true},
        {"its screen was shown before closing", true, true, false},
        {"an older save with experience only", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accounttest::TempDir dir;
        int32_t coins = 0, gems = 0;
        {
            accounttest::Game first(dir.path());
            first.StartUp();
            if (c.gainInAMatch) {
                ASSERT_TRUE(first.collection->ModifyAmount("Experience", 150));
            } else {
                first.cloud->Write("Experience", 150);
                // Confirms that the save really lacks the paid level, or this case would not
                // exercise an older save.
                Value doc = *first.cloud->document.yourData;
                ASSERT_FALSE(doc.contains("LevelsPaid"));
            }
            if (c.shownBeforeClosing) {
                first.levels->CheckForNewLevels();
                ASSERT_TRUE(first.levels->newLevelView.shown);
                first.levels->ContinueFromNewLevel();
            }
            // Read after any payment in the first game, so the second is compared only with what
            // it adds itself.
            coins = first.collection->RequestAmount("Currency");
            gems = first.collection->RequestAmount("SpecialCurrency");
            first.Frames(3);
            first.Settle();
        }  // the game closes (Escape, a closed window, a killed app)
        accounttest::Game second(dir.path());
        second.StartUp();
        EXPECT_EQ(second.levels->GetPlayerLevel(), 2);
        second.levels->CheckForNewLevels();  // back in the menu
        EXPECT_EQ(second.levels->newLevelView.shown, c.owedAtNextLaunch);
        const int32_t owed = c.owedAtNextLaunch ? 1 : 0;
        EXPECT_EQ(second.collection->RequestAmount("Currency"), coins + 20 * owed);
        EXPECT_EQ(second.collection->RequestAmount("SpecialCurrency"), gems + owed);
        if (c.owedAtNextLaunch) {
            EXPECT_EQ(second.levels->newLevelView.newLevel, 2);
            second.levels->ContinueFromNewLevel();
            second.levels->CheckForNewLevels();
            EXPECT_FALSE(second.levels->newLevelView.shown) << "paid once";
        }
    }
}
