// Escape (a gamepad's B) closes the economy's screens and the item lists from the top down, as their
// close buttons do, and leaves the wheel open while it turns.
#include "EconomyFixture.h"
#include "engine/ui/BackRoute.h"

namespace {

using namespace economytest;

TEST_F(Economy, BackClosesOfferThenWheelThenStore) {
    engine::ui::BackRoute& back = engine::ui::BackRoute::Instance();
    store().OpenStore();
    spinners().OpenSpinnerScreen(false);
    store().OpenOffersScreen(DocumentKeys::kCurrency, -1500, true);
    Frames(2);
    ASSERT_TRUE(store().IsStoreOpen());
    ASSERT_TRUE(spinners().view().screenShown);
    ASSERT_TRUE(store().offerView().shown);

    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(store().offerView().shown);
    EXPECT_TRUE(spinners().view().screenShown);

    // A turning wheel stays, and the press goes no further than it.
    spinners().PressSpin();
    ASSERT_TRUE(spinners().spinningInProgress);
    EXPECT_TRUE(back.Back());
    EXPECT_TRUE(spinners().view().screenShown);
    EXPECT_TRUE(store().IsStoreOpen());
    ASSERT_TRUE(RunUntil([&] { return !spinners().spinningInProgress; }, 30));

    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(spinners().view().screenShown);
    EXPECT_TRUE(store().IsStoreOpen());
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(store().IsStoreOpen());
}

TEST_F(Economy, BackClosesTheItemLists) {
    engine::ui::BackRoute& back = engine::ui::BackRoute::Instance();
    wallet().OpenWeaponCollection(0);
    Frames(2);
    ASSERT_TRUE(wallet().collectionView.open);
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(wallet().collectionView.open);
    wallet().OpenCharacterCollection();
    Frames(2);
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(wallet().collectionView.open);
}

}  // namespace
