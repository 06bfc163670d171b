/*
 * Ends runs with chosen totals and checks what a death pays, records, unlocks and shows. The
 * fixture starts a game with a short character list and a bare interface. Die then fills in the
 * run's totals and calls OnDeath. Payments, stats and new items are read straight after the death,
 * while the game-over screen is read only once enough frames have passed. Stats and the best
 * streak carry over between deaths inside one test, so the order of deaths matters there, but each
 * test starts with its own game.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../account/AccountFixture.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"

using accounttest::Game;
using accounttest::MakeItem;
using accounttest::TempDir;
using itemType = DefinitionsManager::itemType;

namespace {

// A signed-in game with the match manager and the parts of its interface the run end touches.
class RunEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& defs = *game.defs;
        defs.characters.clear();
        // Ascending, so a best streak unlocks a run of neighbours: char2 needs 1, char3 needs 3,
        // char4 to char6 need 7, 8 and 9, and char7 needs 12, more than any streak used here. The
        // two defaults need 0 and so must never show up as new.
        const int requirements[] = {0, 0, 1, 3, 7, 8, 9, 12};
        for (int i = 0; i < 8; ++i) {
            auto c = MakeItem(i == 0   ? "characterDefault0"
                              : i == 1 ? "characterDefault1"
                                       : "char" + std::to_string(i),
                              itemType::Character, 1);
            c.unlockLevelRequirement = requirements[i];
            defs.characters.push_back(c);
        }
        game.StartUp();
        auto& root = game.scene.root().CreateChild("Match");
        gm = &root.CreateChild("GameManager").AddBehaviour<GameManager>();
        gm->hud.ingameAliveUi = &root.CreateChild("alive");
        gm->hud.ingameDeadUi = &root.CreateChild("dead");
        // Starts hidden so that seeing it shown later proves the death opened it; the rewards
        // panel and the triple button hang below it.
        gm->hud.ingameDeadUi->SetActive(false);
        gm->hud.spectating = &root.CreateChild("spectating");
        gm->hud.gameOverRewardsHolder = &gm->hud.ingameDeadUi->CreateChild("panel");
        gm->hud.gameOverTripleRewardsButton = &gm->hud.gameOverRewardsHolder->CreateChild("triple");
        gm->hud.gameOverTripleRewardsButton->SetActive(false);
        gm->hud.gameOverCoinsCollectedText = &root.CreateChild("coins").AddBehaviour<engine::ui::Text>();
        gm->hud.gameOverXpCollectedText = &root.CreateChild("xp").AddBehaviour<engine::ui::Text>();
        gm->hud.gameOverScoreText = &root.CreateChild("score").AddBehaviour<engine::ui::Text>();
    }

    // Sets the run's totals by hand, so coins and experience need not agree with the streak. The
    // new-item list is emptied first, so NewItemIds afterwards reports this death alone.
    void Die(int32_t streak, int32_t coins, int32_t xp) {
        gm->yourKillstreak = streak;
        gm->coinsCollectedThisGame = coins;
        gm->xpCollectedThisGame = xp;
        game.notiBalls->newItems.clear();
        gm->OnDeath(nullptr);
    }
    std::vector<std::string> NewItemIds() const {
        std::vector<std::string> ids;
        for (const auto* item : game.notiBalls->newItems) ids.push_back(item->itemId);
        return ids;
    }

    // Declared before the game, which is built from its path and, as members die in reverse order,
    // is destroyed before the folder goes.
    TempDir dir;
    Game game{dir.path()};
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(RunEndTest, DeathPaysTheRunRecordsStatsAndOffersTriplingAfterTwoSeconds) {
    const int32_t coinsBefore = game.collection->RequestAmount("Currency");
    Die(5, 100, 200);  // five kills, no bonuses: 5 × 20 coins, 20 + 30 + 40 + 50 + 60 experience
    EXPECT_EQ(game.collection->RequestAmount("Currency"), coinsBefore + 100);
    EXPECT_EQ(game.collection->RequestAmount("Experience"), 200);
    EXPECT_EQ(game.cloud->GetStat("statTotalKills"), 5);
    EXPECT_EQ(game.cloud->GetStat("statTotalDeaths"), 1);
    EXPECT_EQ(game.cloud->GetStat("statTotalGames"), 1);
    EXPECT_EQ(game.cloud->GetStat("statBestStreak"), 5);
    EXPECT_FALSE(game.cloud->Read("Winnings").is_null());
    EXPECT_EQ(NewItemIds(), (std::vector<std::string>{"char2", "char3"}));  // requirements 1 and 3
    EXPECT_FALSE(gm->hud.ingameAliveUi->activeSelf());
    EXPECT_TRUE(gm->hud.spectating->activeSelf());
    EXPECT_EQ(gm->hud.gameOverCoinsCollectedText->text, "100");
    EXPECT_EQ(gm->hud.gameOverScoreText->text, "5");
    EXPECT_FLOAT_EQ(gm->respawningIn, 5);

    // Together with the 15 frames below this brackets the delay: still hidden after 110 frames,
    // shown by frame 125.
    game.Frames(110);  // not yet two seconds
    EXPECT_FALSE(gm->hud.ingameDeadUi->activeSelf());
    game.Frames(15);
    EXPECT_TRUE(gm->hud.ingameDeadUi->activeSelf());
    EXPECT_TRUE(gm->hud.gameOverRewardsHolder->activeSelf());
    EXPECT_TRUE(gm->hud.gameOverTripleRewardsButton->activeSelf());

    // A half-spent countdown, so the 5 expected below can only come from tripling setting it
    // again. The death already paid 100 coins and 200 experience; tripling adds the other two
    // thirds, while the texts show the full 300 and 600.
    gm->respawningIn = 2.5f;
    gm->HandleTripleRewards();
    EXPECT_EQ(game.collection->RequestAmount("Currency"), coinsBefore + 300);
    EXPECT_EQ(game.collection->RequestAmount("Experience"), 600);
    EXPECT_EQ(gm->hud.gameOverCoinsCollectedText->text, "+300");
    EXPECT_EQ(gm->hud.gameOverXpCollectedText->text, "+600");
    EXPECT_EQ(gm->hud.gameOverXpCollectedText->style.color, gm->gameOverRewardTextTripleColor);
    EXPECT_FALSE(gm->hud.gameOverTripleRewardsButton->activeSelf());
    EXPECT_FLOAT_EQ(gm->respawningIn, 5);
    EXPECT_EQ(game.popUps->lastMessage(), "Rewards tripled!");
}

TEST_F(RunEndTest, TriplingIsOfferedFromAStreakOfTwoAndAStreakOfZeroSubmitsNoWinnings) {
    struct Case {
        int32_t streak;
        bool offered;
    };
    // The zero streak goes first because Winnings must still be unwritten when it is read. The
    // totals below add up over the three deaths: 0 + 1 + 2 kills.
    for (auto c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        gm->hud.gameOverTripleRewardsButton->SetActive(false);
        Die(c.streak, 20 * c.streak, 20 * c.streak);
        if (c.streak == 0) {
            EXPECT_TRUE(game.cloud->Read("Winnings").is_null());
        }
        game.Frames(125);
        EXPECT_EQ(gm->hud.gameOverTripleRewardsButton->activeSelf(), c.offered) << c.streak;
    }
    EXPECT_EQ(game.cloud->GetStat("statTotalDeaths"), 3);
    EXPECT_EQ(game.cloud->GetStat("statTotalKills"), 3);
}

// The range leaves out the old best and includes the new one. From 0 to 7 it takes requirements 1,
// 3 and 7; from 7 to 9 it takes 8 and 9 but not 7 again, and 12 stays out of reach.
TEST_F(RunEndTest, OnlyCharactersBetweenTheOldAndTheNewBestStreakBecomeNew) {
    Die(7, 0, 0);
    EXPECT_EQ(NewItemIds(), (std::vector<std::string>{"char2", "char3", "char4"}));
    Die(6, 0, 0);  // no new best: nothing new
    EXPECT_TRUE(NewItemIds().empty());
    EXPECT_EQ(game.cloud->GetStat("statBestStreak"), 7);
    Die(9, 0, 0);
    EXPECT_EQ(NewItemIds(), (std::vector<std::string>{"char5", "char6"}));
}
