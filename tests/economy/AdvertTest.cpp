/*
 * Plays rewarded adverts through the running game and checks what each one pays. A table of roads
 * takes the CoinAd product from the purchase, past the consent screen, to the end of its advert,
 * and then buys Energy0 to show that nothing is left over from the first. The other two tests
 * follow adverts into the features that use them: the spinner wheel, and the tripling of a
 * finished run's rewards. Credits arrive over later frames, so the tests step the game until the
 * overlay has gone before they read balances.
 */
#include "EconomyFixture.h"
#include "match/GameManager.h"

using namespace economytest;

enum class Road { Declined, Completed, Skipped, FailedToLoad, SecondRequest, OtherPlacement };

// One way an advert can go and what must be left afterwards. Coins are a difference from the
// starting balance, while the uses are an absolute count.
struct RoadCase {
    const char* label;
    Road road;
    int32_t coinsGained;
    int64_t coinAdUsesAfter;
    const char* result;  // of the CoinAd advert; "" when none ran
    bool credited;
};

class AdvertRoad : public Economy, public ::testing::WithParamInterface<RoadCase> {
protected:
    // Lets the service answer and the advert play (or end) until the overlay is gone.
    bool UntilIdle() {
        // Gives up with false after 15 seconds of game time, so an overlay that stays up fails the
        // caller's assertion instead of hanging the test.
        return RunUntil([&] { return !ads().IsShowing(); }, 15);
    }
};

TEST_P(AdvertRoad, CreditsOnlyAnAdvertWatchedToTheEnd) {
    const RoadCase& c = GetParam();
    const int32_t coins = Balance(DocumentKeys::kCurrency);
    // False here is no refusal: a product priced in adverts only opens the consent screen, and its
    // coins come later or not at all.
    ASSERT_FALSE(store().BuyProduct(store().GetProductWithId("CoinAd")));
    ASSERT_TRUE(store().consentView().shown);
    EXPECT_EQ(store().rewardedAdInfoId, "CoinAd");
    if (c.road == Road::FailedToLoad) adverts().SetFailToLoad(true);

    if (c.road == Road::Declined) {
        store().RewardedAdInfoDisagree();
    } else {
        store().RewardedAdInfoAgree();
        EXPECT_FALSE(store().consentView().shown);
        EXPECT_TRUE(ads().IsShowing());
        // The match's countdown holds on the overlay the game points it at.
        ASSERT_NE(GameManager::instance->adShowingScreen, nullptr);
        EXPECT_TRUE(GameManager::instance->adShowingScreen->activeInHierarchy());
        Frames(3);
        // Asks for another product while CoinAd's advert is under way. It must neither add a
        // second record nor turn the reward into energy.
        if (c.road == Road::SecondRequest) ads().ShowRewardedAd("Energy0");
        // Swaps the placement id under a running advert. The advert still ends as COMPLETED but is
        // not credited, so watching to the end is not enough by itself.
        if (c.road == Road::OtherPlacement) ads().rewardedVideoId = "Rewarded_iOS";
        if (c.road == Road::Skipped) {
            Seconds(1);
            ASSERT_TRUE(adverts().playing());
            adverts().PressClose();
        }
        ASSERT_TRUE(UntilIdle());
    }
    EXPECT_FALSE(ads().IsShowing());
    EXPECT_FALSE(GameManager::instance->adShowingScreen->activeInHierarchy());
    EXPECT_EQ(Balance(DocumentKeys::kCurrency) - coins, c.coinsGained);
    // A use is spent only with the credit: Completed goes from 2 to 1, Skipped stays at 2.
    EXPECT_EQ(Uses("CoinAd"), c.coinAdUsesAfter);
    EXPECT_EQ(Balance(DocumentKeys::kEnergy), 0);
    EXPECT_TRUE(ads().currentlyWatchingRewardedAdForProductId.empty());
    if (*c.result) {
        ASSERT_EQ(ads().adverts.size(), 1u);
        EXPECT_EQ(ads().adverts[0].productId, "CoinAd");
        EXPECT_EQ(ads().adverts[0].result, c.result);
        EXPECT_EQ(ads().adverts[0].credited, c.credited);
    } else {
        EXPECT_TRUE(ads().adverts.empty());
    }

    // Whatever happened, a later advert pays only its own product.
    adverts().SetFailToLoad(false);
    // Puts back the id that OtherPlacement changed, otherwise the advert below would go uncredited
    // too.
    ads().rewardedVideoId = ads().rewardedVideoIdAndroid;
    store().BuyProduct(store().GetProductWithId("Energy0"));
    store().RewardedAdInfoAgree();
    ASSERT_TRUE(UntilIdle());
    // Energy0 pays its 5 energy, and the coin gain is still that of the first advert, 150 or 0.
    EXPECT_EQ(Balance(DocumentKeys::kEnergy), 5);
    EXPECT_EQ(Balance(DocumentKeys::kCurrency) - coins, c.coinsGained);
}

const RoadCase kRoads[] = {
    {"Declined", Road::Declined, 0, 2, "", false},
    {"Completed", Road::Completed, 150, 1, "COMPLETED", true},
    {"Skipped", Road::Skipped, 0, 2, "SKIPPED", false},
    {"FailedToLoad", Road::FailedToLoad, 0, 2, "failed to load", false},
    {"SecondRequestIgnored", Road::SecondRequest, 150, 1, "COMPLETED", true},
    {"OtherPlacement", Road::OtherPlacement, 0, 2, "COMPLETED", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, AdvertRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Economy, OneFreeSpinThenThreeAdvertSpinsThenTheCountdown) {
    spinners().OpenSpinnerScreen(false);
    // Serves free and advert spins alike by agreeing only when consent is asked. The first wait is
    // long enough for an advert to play before the wheel turns. A failed ASSERT leaves just this
    // lambda, not the test.
    auto spinOnce = [&] {
        spinners().PressSpin();
        if (store().consentView().shown) store().RewardedAdInfoAgree();
        ASSERT_TRUE(RunUntil([&] { return spinners().spinningInProgress; }, 15));
        ASSERT_TRUE(RunUntil([&] { return !spinners().spinningInProgress; }, 30));
    };
    spinOnce();
    EXPECT_TRUE(ads().adverts.empty());  // the first one was free
    for (int i = 0; i < 3; ++i) spinOnce();
    EXPECT_EQ(ads().adverts.size(), 3u);
    EXPECT_EQ(spinners().spins.size(), 4u);
    // With the free spin and the three advert spins used, a press must not even ask for consent.
    EXPECT_FALSE(spinners().view().spinButton.available);
    spinners().PressSpin();
    EXPECT_FALSE(store().consentView().shown);
    EXPECT_FALSE(spinners().spinningInProgress);
}

TEST_F(Economy, AnAdvertTriplesTheRunFromTheGameOverPanelWhileTheCountdownHolds) {
    GameManager& gm = *GameManager::instance;
    gm.StartGame();
    Frames(2);
    // A run of two kills ends: 40 coins and 50 experience paid.
    gm.yourKillstreak = 2;
    gm.coinsCollectedThisGame = 40;
    gm.xpCollectedThisGame = 50;
    // Read before the death, so the gains checked below hold the run's ordinary pay as well as the
    // advert's: 120 coins in all for a run of 40, not 40 plus 120.
    const int32_t coins = Balance(DocumentKeys::kCurrency), xp = Balance(DocumentKeys::kExperience);
    gm.OnDeath(nullptr);
    Seconds(2.1f);
    ASSERT_TRUE(gm.hud.gameOverTripleRewardsButton->activeInHierarchy());
    gm.TripleRewards();
    ASSERT_TRUE(store().consentView().shown);
    const float countdown = gm.respawningIn;
    Seconds(1);
    EXPECT_FLOAT_EQ(gm.respawningIn, countdown);  // held by the consent screen
    store().RewardedAdInfoAgree();
    Seconds(2);
    EXPECT_FLOAT_EQ(gm.respawningIn, countdown);  // and by the advert
    ASSERT_TRUE(RunUntil([&] { return !ads().IsShowing(); }, 10));
    EXPECT_EQ(Balance(DocumentKeys::kCurrency) - coins, 3 * 40);
    EXPECT_EQ(Balance(DocumentKeys::kExperience) - xp, 3 * 50);
    EXPECT_FALSE(gm.hud.gameOverTripleRewardsButton->activeInHierarchy());
    // The tolerance of 0.05 s allows for about three frames counted down since the restart.
    EXPECT_NEAR(gm.respawningIn, 5.0f, 0.05f);  // restarted once credited
}
