/*
 * Buys, credits and displays store products inside the headless game. The first tests add products
 * of their own to the live catalogue and follow them through payment, use limits and crediting,
 * reading balances, sounds and statistics before and after. Later ones compare the card views
 * built from products, press the real cards found in the scene, and open the offer screen through
 * a failed payment. The last two lay the canvases out for a headless renderer and measure that the
 * parts of a card do not cover each other.
 */
#include "EconomyFixture.h"
#include "account/SettingsManager.h"
#include "economy/CurrencySlot.h"
#include "economy/StoreElement.h"
#include "economy/StoreScreen.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <map>
#include <tuple>

using namespace economytest;
using T = StoreManager::purchaseType;

namespace {
// Fills only what a purchase needs. Badges and description keep their defaults, and tests that
// want them set them on products.back() after adding the product.
StoreManager::Product MakeProduct(std::string id, T price, int32_t cost, std::vector<StoreManager::ProductItem> items,
                                  std::string timer = "") {
    StoreManager::Product p;
    p.id = std::move(id);
    p.purchaseType = price;
    p.purchaseCost = cost;
    p.items = std::move(items);
    p.attachedTimerType = std::move(timer);
    return p;
}
}  // namespace

// One purchase of a pack holding 100 coins: the balances before it, then everything that may
// change. The consent and offer flags tell apart the reasons for a false answer: an advert to
// agree to, too little currency, or neither when the timer is used up.
struct PriceCase {
    const char* label;
    T price;
    int32_t cost;
    const char* timer;
    int64_t timerUses;  // set before buying (timer products only)
    int32_t gems, energy;
    bool bought;  // BuyProduct's answer
    int32_t gemsAfter, energyAfter, coinsGained;
    bool consentShown, offerShown;
    int purchaseSounds;
    T shownKind;
};

class PriceKinds : public Economy, public ::testing::WithParamInterface<PriceCase> {};

// Runs a single BuyProduct call per row and checks all its effects together, so a refusal that
// still took money, spent a use or counted a sale would show.
TEST_P(PriceKinds, PayOrRefuseAndCreditOnlyWhatWasPaid) {
    const PriceCase& c = GetParam();
    SetBalance(DocumentKeys::kSpecialCurrency, c.gems);
    SetBalance(DocumentKeys::kEnergy, c.energy);
    // Overwrites the uses a new player starts with, so that a row can begin at 1 or at 0.
    if (*c.timer) timers().SetMiscTimerInfo(c.timer, "Amount", c.timerUses);
    store().products.push_back(MakeProduct("Pack", c.price, c.cost, {{"Currency", 100, nullptr}}, c.timer));
    const StoreManager::Product* pack = store().GetProductWithId("Pack");
    EXPECT_EQ(StoreManager::UpdateSlot(c.price, c.cost).shownKind, c.shownKind);
    const int32_t coins = Balance(DocumentKeys::kCurrency);
    // Counted after the balances are set up, so only sounds from the purchase itself enter the
    // difference.
    const int soundsBefore = Played("purchaseSound");

    EXPECT_EQ(store().BuyProduct(pack), c.bought);
    EXPECT_EQ(Balance(DocumentKeys::kSpecialCurrency), c.gemsAfter);
    EXPECT_EQ(Balance(DocumentKeys::kEnergy), c.energyAfter);
    EXPECT_EQ(Balance(DocumentKeys::kCurrency) - coins, c.coinsGained);
    EXPECT_EQ(store().consentView().shown, c.consentShown);
    EXPECT_EQ(store().offerView().shown, c.offerShown);
    EXPECT_EQ(Played("purchaseSound") - soundsBefore, c.purchaseSounds);
    if (*c.timer) {
        // A refused purchase must not spend a use: TimerLeft goes from 1 to 0, while the used-up
        // rows stay at 0.
        EXPECT_EQ(Uses(c.timer), c.bought ? c.timerUses - 1 : c.timerUses);
    }
    EXPECT_EQ(cloud().GetStat("Prod:Pack"), c.bought ? 1 : 0);
}

// Each row isolates one rule. With 5 gems, a price of 5 leaves 0 and a price of 6 is refused and
// opens the offer screen. A coin price of 0 is shown as free but still plays the sound, unlike a
// product that is FREE. A used-up timer refuses before the price matters, so the free pack is not
// given and the advert pack does not ask for consent.
const PriceCase kPriceCases[] = {
    {"Free", T::FREE, 0, "", 0, 5, 0, true, 5, 0, 100, false, false, 0, T::FREE},
    {"CoinsAtZeroShowFree", T::Currency, 0, "", 0, 5, 0, true, 5, 0, 100, false, false, 1, T::FREE},
    {"GemsAffordable", T::SpecialCurrency, 5, "", 0, 5, 0, true, 0, 0, 100, false, false, 1, T::SpecialCurrency},
    {"GemsShort", T::SpecialCurrency, 6, "", 0, 5, 0, false, 5, 0, 0, false, true, 0, T::SpecialCurrency},
    {"EnergyTakesNoSound", T::Energy, 3, "", 0, 5, 10, true, 5, 7, 100, false, false, 0, T::Energy},
    {"AdAsksFirst", T::Ad, 0, "", 0, 5, 0, false, 5, 0, 0, true, false, 0, T::Ad},
    {"TimerLeft", T::FREE, 0, "CoinAd", 1, 5, 0, true, 5, 0, 100, false, false, 0, T::FREE},
    {"TimerUsedUpEvenWhenFree", T::FREE, 0, "CoinAd", 0, 5, 0, false, 5, 0, 0, false, false, 0, T::FREE},
    {"TimerUsedUpAdNeverAsks", T::Ad, 0, "DiamondAd", 0, 5, 0, false, 5, 0, 0, false, false, 0, T::Ad},
};
INSTANTIATE_TEST_SUITE_P(Cases, PriceKinds, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Economy, CreditingPaysEveryLineItKnowsAndSkipsTheRest) {
    store().products.push_back(MakeProduct("Bundle", T::FREE, 0,
                                           {{"Currency", 100, nullptr},
                                            {"Crystals", 9, nullptr},  // no such thing: logged, nothing given
                                            {"SpecialCurrency", 3, nullptr},
                                            {"Energy", 12, nullptr},
                                            {"Experience", 40, nullptr}}));
    const int32_t coins = Balance(DocumentKeys::kCurrency), gems = Balance(DocumentKeys::kSpecialCurrency);
    const int32_t xp = Balance(DocumentKeys::kExperience);
    // Credits directly, without BuyProduct, so no price or timer is involved.
    store().CreditProduct(store().GetProductWithId("Bundle"));
    EXPECT_EQ(Balance(DocumentKeys::kCurrency) - coins, 100);
    EXPECT_EQ(Balance(DocumentKeys::kSpecialCurrency) - gems, 3);
    EXPECT_EQ(Balance(DocumentKeys::kEnergy), 12);  // an energy pack gives energy
    EXPECT_EQ(Balance(DocumentKeys::kExperience) - xp, 40);
    EXPECT_EQ(Balance("Crystals"), 0);
    ASSERT_FALSE(store().credits.empty());
    // The record holds the lines really paid, in product order. Crystals is left out, and the
    // lines after it are still paid.
    EXPECT_EQ(store().credits.back().credited,
              (std::vector<std::string>{"100 Currency", "3 SpecialCurrency", "12 Energy", "40 Experience"}));
    // The catalogue's energy packs are credited the same way.
    store().CreditProduct(store().GetProductWithId("Energy1"));
    // Checks only that energy rose, so the size of the catalogue's pack can change without
    // breaking this test.
    EXPECT_GT(Balance(DocumentKeys::kEnergy), 12);
}

TEST_F(Economy, UnknownProductsAreRefusedWithoutCreditingAnything) {
    const int32_t coins = Balance(DocumentKeys::kCurrency);
    EXPECT_EQ(store().GetProductWithId("Coins9"), nullptr);
    // The failed lookup hands BuyProduct a null pointer, which it must answer with false.
    EXPECT_FALSE(store().BuyProduct(store().GetProductWithId("Coins9")));
    store().RewardPlayerForAd("Coins9");
    // An unknown id is dropped without leaving an empty card: three ids give two cards.
    EXPECT_TRUE(store().BuildElements({"Coins0", "Coins9", "Coins2"}).size() == 2);
    EXPECT_EQ(Balance(DocumentKeys::kCurrency), coins);
    EXPECT_TRUE(store().credits.empty());
}

TEST_F(Economy, CardsShowLinesBadgesAndHideWhenTheirTimerIsUsedUp) {
    using Item = StoreManager::ProductItem;
    auto& products = store().products;
    products.push_back(
        MakeProduct("Two", T::SpecialCurrency, 1500, {Item{"Currency", 10, nullptr}, Item{"Experience", 20, nullptr}}));
    products.push_back(MakeProduct("Four", T::Currency, 5,
                                   {Item{"Currency", 1, nullptr}, Item{"Currency", 2, nullptr},
                                    Item{"Currency", 3, nullptr}, Item{"Currency", 4, nullptr}}));
    // These badges go on "Four", the product added last. "Two" keeps the defaults and so must show
    // neither badge.
    products.back().savingsPercentage = 25;
    products.back().timesValue = 3;
    const auto cards = store().BuildElements({"Two", "Four", "Coins0"});
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_FALSE(cards[0].singleItem);
    ASSERT_EQ(cards[0].lines.size(), 2u);
    EXPECT_EQ(cards[0].lines[1].amountText, "x20");
    // Thousands are split by a space, so 1500 reads "1 500". The new player cannot pay that many
    // gems.
    EXPECT_EQ(cards[0].price.normalPriceText, "1 500 <sprite=1>");
    EXPECT_FALSE(cards[0].price.affordable);
    EXPECT_FALSE(cards[0].savingsShown);
    EXPECT_FALSE(cards[0].extraValueShown);
    // A fourth line overwrites the first slot.
    ASSERT_EQ(cards[1].lines.size(), 3u);
    EXPECT_EQ(cards[1].lines[0].amountText, "x4");
    EXPECT_TRUE(cards[1].savingsShown);
    EXPECT_EQ(cards[1].savingsText, "save 25%");
    EXPECT_EQ(cards[1].extraValueText, "3x value");
    EXPECT_TRUE(cards[2].singleItem);
    // A single item's amount has a space after the x, while the lines of a bundle, such as "x20",
    // have none.
    EXPECT_EQ(cards[2].amountText, "x 200");

    // The coin advert card goes once its two uses are spent, until the refill.
    store().OpenStore();
    // Reads the view and not the scene. A card missing from the list counts as hidden, just like
    // one marked unavailable.
    auto coinAdShown = [&] {
        for (const auto& c : store().storeView().coins)
            if (c.product && c.product->id == "CoinAd") return c.available;
        return false;
    };
    EXPECT_TRUE(coinAdShown());
    timers().ConsumeMiscTimer("CoinAd");
    timers().ConsumeMiscTimer("CoinAd");
    // The view is a snapshot: spending the uses changes the card only once the store is updated.
    store().UpdateStore();
    EXPECT_FALSE(coinAdShown());
    // The fixture starts at 14:59:50, so this passes three o'clock. MoveClock also runs just over
    // a second of frames, which lets the timers notice and refill the uses before the store is
    // updated again.
    MoveClock(At(2026, 12, 24, 15, 0, 1));
    store().UpdateStore();
    EXPECT_TRUE(coinAdShown());
}

// The store rebuilds its cards in place after every advert: a card written over one of another
// product (more lines, other badges, another language) must read as a fresh one.
TEST_F(Economy, CardsRebuiltInPlaceMatchFreshOnes) {
    using Item = StoreManager::ProductItem;
    auto& products = store().products;
    // Given every feature that "Two" lacks, so anything left behind in a reused card shows up as a
    // difference.
    products.push_back(MakeProduct("Four", T::Energy, 1234567,
                                   {Item{"Currency", 1, nullptr}, Item{"Currency", 2, nullptr},
                                    Item{"Currency", 3, nullptr}, Item{"Currency", 4, nullptr}}));
    products.back().savingsPercentage = 25;
    products.back().timesValue = 3;
    products.back().description = {"a long description of the pack", "pitkä kuvaus"};
    products.back().attachedTimerType = "CoinAd";
    products.push_back(
        MakeProduct("Two", T::FREE, 0, {Item{"Currency", 10, nullptr}, Item{"Experience", 20, nullptr}}));
    // Every field a card screen reads.
    auto fields = [](const StoreManager::CardView& c) {
        // Flattens each line to text plus a mark for a present sprite, which makes the lines
        // comparable with ==.
        std::vector<std::string> lines;
        for (const auto& line : c.lines) lines.push_back(line.amountText + (line.sprite ? " +sprite" : ""));
        // One tuple lets a single comparison cover the whole card. A new field that screens read
        // has to be added here, or a stale value in it would go unnoticed.
        return std::make_tuple(c.product, c.available, c.slotSprite, c.slotTint.r, c.slotTint.g, c.slotTint.b,
                               c.slotTint.a, c.singleItem, c.itemImage, c.amountText, lines, c.nameText, c.nameShown,
                               c.amountShown, c.descText, c.descShown, c.savingsText, c.savingsShown, c.extraValueText,
                               c.extraValueShown, static_cast<int>(c.price.shownKind), c.price.normalPriceText,
                               c.price.affordable);
    };
    // The language is static and could carry over into later tests, so it is kept here and put
    // back at the end.
    const int language = SettingsManager::selectedLanguage;
    std::vector<StoreManager::CardView> cards;
    // Leaves four filled cards for the next build to write over. That build has three ids, so
    // "Four" becomes "Two", the second "Four" becomes "Coins0", "Coins0" becomes "Four", and the
    // last card has to go.
    store().BuildElements({"Four", "Four", "Coins0", "Two"}, cards);
    // Spends both uses between the builds, so "Four" was available in the first and must be hidden
    // in the second.
    timers().ConsumeMiscTimer("CoinAd");
    timers().ConsumeMiscTimer("CoinAd");
    SettingsManager::selectedLanguage = 1;
    const std::vector<std::string> ids{"Two", "Coins0", "Four"};
    store().BuildElements(ids, cards);
    // Built from the same state into a new list, as the reference for the reused cards.
    const auto fresh = store().BuildElements(ids);
    ASSERT_EQ(cards.size(), fresh.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(fields(cards[i]), fields(fresh[i])) << ids[i];
    }
    EXPECT_FALSE(cards[2].available);
    // Large prices are cut to thousands, not rounded: 1234567 gives 1234K, although 1235K would be
    // nearer.
    EXPECT_EQ(cards[2].price.normalPriceText, "1234K <sprite=2>");
    EXPECT_EQ(cards[2].descText, "pitkä kuvaus");
    SettingsManager::selectedLanguage = language;
}

TEST_F(Economy, ACardPressedTwiceInOneFrameBuysOnce) {
    // Enough for two packs at 5 gems each, so a lack of gems cannot be what stops the second
    // press.
    SetBalance(DocumentKeys::kSpecialCurrency, 10);
    store().OpenStore();
    auto* screen = game->scene().root().Find("Screens/StoreCanvas/StoreScreen");
    ASSERT_NE(screen, nullptr);
    StoreElement* pack = nullptr;
    // Presses the card on the real screen, since the rule of one purchase per frame is tested
    // through the card's own BuyThisElement.
    for (StoreElement* card : screen->GetBehaviour<StoreScreen>()->Cards())
        if (card->thisProduct && card->thisProduct->id == "Coins0") pack = card;
    ASSERT_NE(pack, nullptr);
    const int32_t coins = Balance(DocumentKeys::kCurrency);
    pack->BuyThisElement();
    pack->BuyThisElement();
    // Two presses in one frame take one price, 10 to 5. The press after the next frame takes it
    // again, down to 0.
    EXPECT_EQ(Balance(DocumentKeys::kSpecialCurrency), 10 - pack->thisProduct->purchaseCost);
    EXPECT_EQ(Balance(DocumentKeys::kCurrency) - coins, pack->thisProduct->items[0].itemAmount);
    Frames(1);
    pack->BuyThisElement();  // a new tap in a later frame is a new purchase
    EXPECT_EQ(Balance(DocumentKeys::kSpecialCurrency), 10 - 2 * pack->thisProduct->purchaseCost);
}

TEST_F(Economy, OfferScreenNamesTheShortfallAndSellsTheCurrency) {
    SetBalance(DocumentKeys::kCurrency, 120);
    // The refused payment opens the offer screen by itself and leaves the 120 coins alone. The
    // title names the gap, 500 - 120 = 380.
    EXPECT_FALSE(wallet().ModifyAmount(DocumentKeys::kCurrency, -500));
    ASSERT_TRUE(store().offerView().shown);
    EXPECT_EQ(store().offerView().title, "You're missing 380 <sprite=0>");
    std::vector<std::string> ids;
    for (const auto& c : store().offerView().cards) ids.push_back(c.product->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Coins0", "Coins2", "Coins3", "Coins5"}));
    // Asks again over the open screen, with the stacking flag set. The gap is now 1500 - 120 =
    // 1380, written with a space as prices are.
    store().OpenOffersScreen(DocumentKeys::kCurrency, -1500, true);
    EXPECT_EQ(store().offerView().title, "You're missing 1 380 <sprite=0>");

    // Buying from it redraws it with the plain currency name.
    SetBalance(DocumentKeys::kSpecialCurrency, 5);
    store().BuyProduct(store().GetProductWithId("Coins0"));
    EXPECT_EQ(store().offerView().title, "Coins");

    // A counter press asks with amount 0; opening the wheel closes it.
    auto* gems = game->scene().root().Find("Screens/EconomyMenuCanvas/EconomyMenu/Bar/SpecialCurrencySlot");
    ASSERT_NE(gems, nullptr);
    gems->GetBehaviour<CurrencySlot>()->PressSlot();
    EXPECT_EQ(store().offerView().title, "Gems");
    // No product is on offer for gems, so the screen opens with its title and an empty list.
    EXPECT_TRUE(store().offerView().cards.empty());
    spinners().OpenSpinnerScreen(false);
    EXPECT_FALSE(store().offerView().shown);
    store().OpenOffersScreen("Energy", 0, false);  // without the stacking flag nothing happens
    EXPECT_FALSE(store().offerView().shown);
}

namespace {
// Every canvas under `o` laid out for `painter`'s screen.
void LayOut(engine::SceneObject& o, engine::Painter& painter) {
    // Sizes and lays out a canvas before going down to its children, so the rectangles read
    // afterwards belong to this painter's screen.
    if (auto* canvas = o.GetBehaviour<engine::ui::Canvas>()) {
        canvas->size = painter.canvasSize();
        canvas->UpdateLayout();
    }
    for (size_t i = 0; i < o.childCount(); ++i) LayOut(*o.child(i), painter);
}
}  // namespace

// The amounts under a card's item pictures are drawn side by side: each stays whole, clear of its
// neighbours and inside the card, at every screen size ("x25 000 x20 x2 000" once ran together).
TEST_F(Economy, ItemAmountsOfACardNeitherOverlapNorLeaveIt) {
    store().OpenStore();
    Frames(1);
    auto* screen = game->scene().root().Find("Screens/StoreCanvas/StoreScreen");
    ASSERT_NE(screen, nullptr);
    const std::vector<StoreElement*> cards = screen->GetBehaviour<StoreScreen>()->Cards();
    // Two sizes of the same 16:9 shape and one wider screen, because both scale and proportions
    // can push labels together.
    for (auto [w, h] : {std::pair{1920, 1080}, {2340, 1080}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::string error;
        auto renderer = engine::Renderer::CreateHeadless(w, h, error);
        ASSERT_TRUE(renderer) << error;
        engine::Painter& painter = renderer->painter();
        // Needed again for each size, as the rectangles from the last pass belong to another
        // screen.
        LayOut(game->scene().root(), painter);
        int multiLineCards = 0;
        for (StoreElement* card : cards) {
            // Cards for a single item keep this group inactive and have no row of amounts to
            // compare.
            if (!card->multipleItems->activeSelf()) continue;
            ++multiLineCards;
            const std::string id = card->thisProduct->id;
            const engine::Rect cardBox = engine::ui::RectTransform::CanvasRectOf(card->object());
            // Starts far to the left, so the first amount of a card has no neighbour to run into.
            float lastRight = -1e9f;
            // Even children are the item slots and odd ones the "+" joiners between them, hence
            // the step of two. In a slot, child 0 is the round background and child 2 the amount.
            for (size_t i = 0; i < card->multipleItems->childCount(); i += 2) {
                const engine::SceneObject* slot = card->multipleItems->child(i);
                if (!slot->activeSelf()) continue;
                const auto* amount = slot->child(2)->GetBehaviour<engine::ui::Text>();
                const engine::Rect box = engine::ui::RectTransform::CanvasRectOf(amount->object());
                // Fitting and measuring share this local copy of the style, so the label's own is
                // left as it was.
                engine::TextStyle style = amount->style;
                const std::string drawn = amount->FittedText(painter, box.w, style);
                // If the text had to be shortened to fit its box, the result differs from the full
                // amount.
                EXPECT_EQ(drawn, amount->text) << id << " cuts its amount";
                // A centred label: what it draws, wherever it overflows its box.
                const float width = painter.MeasureText(drawn, style).x;
                // Measures the drawn text and not the box, since text can be wider than its label.
                // A text 60 wide in a box at 100 that is 40 wide runs from 90 to 150.
                const float left = box.x + (box.w - width) / 2, right = left + width;
                EXPECT_GE(left, lastRight) << id << " \"" << amount->text << "\" runs into the amount before it";
                EXPECT_GE(left, cardBox.x) << id << " \"" << amount->text << "\" leaves the card";
                EXPECT_LE(right, cardBox.x + cardBox.w) << id << " \"" << amount->text << "\" leaves the card";
                lastRight = right;
            }
        }
        // Without this the loop could pass by finding nothing to measure.
        EXPECT_GE(multiLineCards, 2) << "the chest and the vault were not shown";
    }
}

// The "+" between two item pictures of a card is seen whole: the round backgrounds beside it
// keep clear of it (three lines once touched and hid both joiners).
TEST_F(Economy, JoinersOfACardStayClearOfThePicturesBesideThem) {
    store().OpenStore();
    Frames(1);
    auto* screen = game->scene().root().Find("Screens/StoreCanvas/StoreScreen");
    ASSERT_NE(screen, nullptr);
    std::string error;
    auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
    ASSERT_TRUE(renderer) << error;
    LayOut(game->scene().root(), renderer->painter());
    using engine::ui::RectTransform;
    // Counts cards by their number of visible lines, so the end of the test can prove that both
    // layouts were really examined.
    std::map<size_t, int> cardsByLines;
    for (StoreElement* card : screen->GetBehaviour<StoreScreen>()->Cards()) {
        if (!card->multipleItems->activeSelf()) continue;
        const std::string id = card->thisProduct->id;
        size_t lines = 0;
        for (size_t i = 0; i < card->multipleItems->childCount(); i += 2) {
            const engine::SceneObject* slot = card->multipleItems->child(i);
            if (!slot->activeSelf()) continue;
            ++lines;
            // The first slot has nothing before it. For the third, i is 4: the joiner is child 3
            // and the picture before it is in child 2.
            if (i == 0) continue;
            const engine::SceneObject* joiner = card->multipleItems->child(i - 1);
            ASSERT_TRUE(joiner->activeSelf()) << id << " hides the joiner before line " << lines;
            const engine::Rect before = RectTransform::CanvasRectOf(*card->multipleItems->child(i - 2)->child(0));
            const engine::Rect plus = RectTransform::CanvasRectOf(*joiner);
            const engine::Rect after = RectTransform::CanvasRectOf(*slot->child(0));
            // A joiner with no width could pass both checks below without being visible.
            EXPECT_GT(plus.w, 0) << id;
            // Edges may meet but not cross: a background ending at 50 allows a joiner that starts
            // at 50.
            EXPECT_GE(plus.x, before.x + before.w) << id << ": the background before joiner " << i / 2 << " covers it";
            EXPECT_LE(plus.x + plus.w, after.x) << id << ": the background after joiner " << i / 2 << " covers it";
        }
        ++cardsByLines[lines];
    }
    // A missing key reads as 0 here, so a layout that never appeared fails the check.
    EXPECT_GE(cardsByLines[2], 1) << "no card with two lines (the chest) was shown";
    EXPECT_GE(cardsByLines[3], 1) << "no card with three lines (the vault) was shown";
}
