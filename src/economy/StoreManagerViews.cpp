// The store's screens as views: the cards of the coins section, the offer screen's title and
// cards, and the prices they show. Screens redraw from these when the manager's events fire.
#include <cstdio>
#include <cstdlib>

#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBallsManager.h"

namespace {
// Entries follow the catalogue's order, English and then Finnish. kMissing ends in a space because
// the amount is appended directly.
const std::vector<std::string> kSave{"save", "säästä"};
const std::vector<std::string> kValue{"value", "arvo"};
const std::vector<std::string> kMissing{"You're missing ", "Sinulta puuttuu "};

const std::string& Translated(const std::vector<std::string>& texts) { return SettingsManager::TranslateRef(texts); }

// Null for any other key; ShowOffer then uses the key itself as the title.
const std::vector<std::string>* OfferTitle(const std::string& currency) {
    static const std::vector<std::string> gems{"Gems", "Timantit"}, coins{"Coins", "Kolikot"},
        energy{"Energy", "Energia"};
    if (currency == DocumentKeys::kSpecialCurrency) return &gems;
    if (currency == DocumentKeys::kCurrency) return &coins;
    if (currency == DocumentKeys::kEnergy) return &energy;
    return nullptr;
}

// Without a wallet the balance reads as 0, so no price above 0 shows as affordable.
int32_t Balance(const std::string& currency) {
    return CollectionManager::instance ? CollectionManager::instance->RequestAmount(currency) : 0;
}
}  // namespace

const std::vector<std::string> StoreManager::kCoinsSection{"CoinAd", "Coins0", "Coins2", "Coins3", "Coins4", "Coins5"};

// An empty list and null mean different things: the empty one for kSpecialCurrency makes
// BuildElements shrink the offer to no cards, while null makes ShowOffer skip building.
const std::vector<std::string>* StoreManager::OfferProducts(const std::string& currency) {
    static const std::vector<std::string> coins{"Coins0", "Coins2", "Coins3", "Coins5"};
    static const std::vector<std::string> energy{"Energy0", "Energy1", "Energy2", "Energy3"};
    static const std::vector<std::string> none;
    if (currency == DocumentKeys::kCurrency) return &coins;
    if (currency == DocumentKeys::kEnergy) return &energy;
    if (currency == DocumentKeys::kSpecialCurrency) return &none;
    return nullptr;
}

// The count also switches on the store rebuild after a language change.
void StoreManager::SubLoaded() {
    ++subLoadedCount;
    UpdateStore();
}

void StoreManager::OpenStore() {
    // Set before UpdateStore, whose storeChanged event sends screens to read this view.
    storeView_.shown = true;
    UpdateStore();
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

void StoreManager::CloseStore() {
    storeView_.shown = false;
    storeChanged.Fire();
    if (NotiBallsManager::instance) NotiBallsManager::instance->UpdateNotiBalls();
}

// Runs whether or not the store is shown. The cards, the spinners and the rebuild count are all
// updated before storeChanged fires, so listeners read a finished view.
void StoreManager::UpdateStore() {
    std::fprintf(stderr, "Updating store\n");
    BuildElements(kCoinsSection, storeView_.coins);
    if (auto* spinners = SpinnerManager::instance) {
        spinners->UpdateSpinner();
        spinners->UpdateStoreSpinnerInfo();
        spinners->UpdateSpinnerSideButton();
    }
    ++storeView_.rebuilds;
    storeChanged.Fire();
}

StoreManager::PriceView StoreManager::UpdateSlot(purchaseType type, int32_t purchaseCost) {
    PriceView v;
    UpdateSlot(v, type, purchaseCost);
    return v;
}

// Works on a view that may still hold another product's price, so each field is reset first. FREE
// and Ad have no icon and keep an empty text and affordable false.
void StoreManager::UpdateSlot(PriceView& v, purchaseType type, int32_t purchaseCost) {
    v.shownKind = type;
    v.affordable = false;
    v.normalPriceText.clear();
    const char* icon = nullptr;
    if (type == purchaseType::Currency) icon = " <sprite=0>";
    if (type == purchaseType::SpecialCurrency) icon = " <sprite=1>";
    if (type == purchaseType::Energy) icon = " <sprite=2>";
    if (icon) {
        v.normalPriceText = UtilitiesManager::HandleBigNumbers(purchaseCost, false);  // short: no heap
        v.normalPriceText += icon;
        // The wallet key is the kind's name. A balance equal to the price is enough: 50 covers 50,
        // 49 does not.
        v.affordable = Balance(PurchaseTypeName(type)) >= purchaseCost;
        // Changed last, and only the kind: the balance above was looked up under the real
        // currency.
        if (purchaseCost == 0) v.shownKind = purchaseType::FREE;
    }
}

// The card may have shown another product before, so every field is written, including those that
// end up hidden or empty.
void StoreManager::FillCard(CardView& c, const Product& product) const {
    c.product = &product;
    c.available = true;
    // The same test as the gate in BuyProduct: a card is available only while its timer has uses
    // left.
    if (!product.attachedTimerType.empty())
        c.available = TimersManager::instance &&
                      TimersManager::instance->GetMiscTimerInfo(product.attachedTimerType, "Amount") > 0;
    c.slotSprite = product.slotSprite;
    // Alpha 0 counts as no colour given, and the card is then tinted white.
    c.slotTint = product.slotColor.a > 0 ? product.slotColor : engine::Color::White();
    // A product with no items takes the other branch and ends with zero lines.
    c.singleItem = product.items.size() == 1;
    c.itemImage = nullptr;
    c.amountText.clear();
    // Counts the slots used for this product; c.lines may be longer from an earlier fill and is
    // cut to this count at the end.
    size_t lines = 0;
    if (c.singleItem) {
        c.itemImage = product.productSprite;
        c.amountText = "x ";
        c.amountText += UtilitiesManager::HandleBigNumbers(product.items[0].itemAmount, true);
    } else {
        for (size_t i = 0; i < product.items.size(); ++i) {
            // A line without a picture of its own shows its currency's icon.
            const engine::Sprite* sprite = product.items[i].productSprite;
            if (!sprite && UtilitiesManager::instance)
                sprite =
                    UtilitiesManager::instance->ReturnSprite(product.items[i].itemType, product.items[i].itemAmount);
            // Takes the slot index before lines is raised. Four items give slots 0, 1, 2 and then
            // 0 again, with lines staying at 3.
            size_t at = lines;
            if (i >= 3) {
                std::fprintf(stderr, "Too many product items\n");
                at = 0;  // a fourth line overwrites the first slot
            } else if (++lines > c.lines.size()) {
                // Grows only when the reused card has too few slots; otherwise the old slot and
                // its string's room are used again.
                c.lines.emplace_back();
            }
            CardView::Line& line = c.lines[at];
            line.sprite = sprite;
            line.amountText = "x";
            line.amountText += UtilitiesManager::HandleBigNumbers(product.items[i].itemAmount, false);
        }
    }
    // Drops slots left from a product with more lines; a single-item card drops them all.
    c.lines.resize(lines);
    c.nameText = Translated(product.name);
    c.nameShown = product.displayName;
    // The amount takes the name's place, so exactly one of the two is shown.
    c.amountShown = !product.displayName;
    c.descShown = product.displayDesc;
    c.descText.clear();
    if (!product.description.empty()) c.descText = Translated(product.description);
    // Wide enough for any 32-bit value: at most 11 characters for the number, two more for the
    // format and the closing zero make 14.
    char number[16];
    std::snprintf(number, sizeof number, " %d%%", static_cast<int>(product.savingsPercentage));
    // In English, 20 gives "save 20%". The text is written for 0 as well, but savingsShown then
    // hides it.
    c.savingsText = Translated(kSave);
    c.savingsText += number;
    c.savingsShown = product.savingsPercentage != 0;
    c.extraValueShown = product.timesValue > 0;
    std::snprintf(number, sizeof number, "%dx ", static_cast<int>(product.timesValue));
    // In English, a timesValue of 3 gives "3x value".
    c.extraValueText = number;
    c.extraValueText += Translated(kValue);
    UpdateSlot(c.price, product.purchaseType, product.purchaseCost);
}

std::vector<StoreManager::CardView> StoreManager::BuildElements(const std::vector<std::string>& ids) const {
    std::vector<CardView> cards;
    cards.reserve(ids.size());
    BuildElements(ids, cards);
    return cards;
}

// Ids missing from the catalogue are logged and skipped without leaving a gap: four ids with one
// unknown fill cards 0 to 2, and the final resize leaves three. Existing cards are overwritten in
// place.
void StoreManager::BuildElements(const std::vector<std::string>& ids, std::vector<CardView>& cards) const {
    size_t built = 0;
    for (const auto& id : ids)
        if (const Product* p = GetProductWithId(id)) {
            if (built == cards.size()) cards.emplace_back();
            FillCard(cards[built++], *p);
        }
    cards.resize(built);
}

void StoreManager::OpenOffersScreen(const std::string& missingCurrency, int32_t amount, bool addToStackedOffers) {
    // With false nothing changes at all, not even currentOfferScreenType.
    if (!addToStackedOffers) return;
    currentOfferScreenType = missingCurrency;
    offerView_.shown = true;
    offerView_.currency = missingCurrency;
    offerAmount_ = amount;
    if (auto* audio = AudioManager::instance) audio->PlayRequestedClip(audio->offerScreenSound, 0.35f);
    // Comes last because ShowOffer reads the currency and amount set above and then fires
    // offerChanged.
    ShowOffer();
}

void StoreManager::ShowOffer() {
    const std::string& missingCurrency = offerView_.currency;
    // The amount may be negative, so its size is taken first: -50 against a balance of 30 gives 20
    // missing. Widening to 64 bits before taking the absolute value keeps even the lowest int32_t
    // from overflowing.
    const int64_t shortfall = std::llabs(std::llabs(int64_t{offerAmount_}) - Balance(missingCurrency));
    offerView_.title = Translated(kMissing) + UtilitiesManager::HandleBigNumbers(shortfall, true) + " " +
                       UtilitiesManager::GetTextSymbol(missingCurrency);
    // Amount 0 means there is no shortfall to report, so the currency's own title replaces the
    // text just built.
    if (offerAmount_ == 0) {
        const auto* title = OfferTitle(missingCurrency);
        offerView_.title = title ? Translated(*title) : missingCurrency;
    }
    if (const auto* ids = OfferProducts(missingCurrency)) BuildElements(*ids, offerView_.cards);
    offerChanged.Fire();
}

void StoreManager::CloseOfferScreen() {
    // The currency and cards stay in the view. CreditProduct checks this flag, so a later purchase
    // does not bring the offer back.
    offerView_.shown = false;
    offerChanged.Fire();
}

void StoreManager::ForceCloseOffferScreen() { CloseOfferScreen(); }
