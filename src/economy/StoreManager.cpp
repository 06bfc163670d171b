/*
 * Buys products and credits what they hold. BuyProduct checks the timer first and the price
 * second; free and wallet-paid products go on to CreditProduct at once, while an advert product
 * passes through the consent view and is credited when RewardPlayerForAd is called. CreditProduct
 * pays the item lines, appends a record to credits, then rebuilds the store's view, and the
 * offer's while it is shown. LoadCatalogue has to run before an id can be found, since every
 * lookup goes through products.
 */
#include "economy/StoreManager.h"

#include <cstdio>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "economy/AdsManager.h"
#include "economy/SpinnerManager.h"
#include "economy/TimersManager.h"
#include "match/AudioManager.h"
#include "progression/CollectionManager.h"

StoreManager* StoreManager::instance = nullptr;

StoreManager::StoreManager() {
    instance = this;
    credits.reserve(kCreditRoom);
    // The cards and the offer are built in the language of the moment: build them again.
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] {
        // Until SubLoaded has run once, a language change leaves the store's view alone. A hidden
        // offer needs no rebuild, because its next opening calls ShowOffer anyway.
        if (subLoadedCount > 0) UpdateStore();
        if (offerView_.shown) ShowOffer();
    });
}

StoreManager::~StoreManager() {
    // Clears the pointer only if it is still this manager, so one constructed later stays
    // reachable.
    if (instance == this) instance = nullptr;
}

const char* StoreManager::PurchaseTypeName(purchaseType type) {
    switch (type) {
        case purchaseType::FREE:
            return "FREE";
        case purchaseType::Ad:
            return "Ad";
        case purchaseType::Currency:
            return "Currency";
        case purchaseType::SpecialCurrency:
            return "SpecialCurrency";
        case purchaseType::Energy:
            return "Energy";
    }
    return "FREE";
}

// Compares against PurchaseTypeName, so both directions share one spelling; case counts. On false,
// out is left untouched. A new kind has to be added to this list as well as to the switch above.
bool StoreManager::ParsePurchaseType(std::string_view name, purchaseType& out) {
    for (purchaseType t : {purchaseType::FREE, purchaseType::Ad, purchaseType::Currency, purchaseType::SpecialCurrency,
                           purchaseType::Energy})
        if (name == PurchaseTypeName(t)) {
            out = t;
            return true;
        }
    return false;
}

void StoreManager::LoadCatalogue(const std::vector<StoreProductData>& data,
                                 const std::function<const engine::Sprite*(const std::string&)>& lookup) {
    // An empty name or an absent lookup gives null, which the card code treats as no picture.
    auto sprite = [&](const std::string& name) { return name.empty() || !lookup ? nullptr : lookup(name); };
    // Pointers from GetProductWithId and those held by card views point into this vector and end
    // here, so views have to be rebuilt after a reload.
    products.clear();
    for (const auto& d : data) {
        Product p;
        p.id = d.id;
        p.name = d.name;
        p.displayName = d.displayName;
        p.description = d.description;
        p.displayDesc = d.displayDesc;
        p.productSprite = sprite(d.productSprite);
        p.slotSprite = sprite(d.slotSprite);
        p.slotColor = d.slotColor;
        ParsePurchaseType(d.purchaseType, p.purchaseType);  // checked by the content loader
        p.purchaseCost = d.purchaseCost;
        p.savingsPercentage = d.savingsPercentage;
        p.timesValue = d.timesValue;
        p.attachedTimerType = d.attachedTimerType;
        for (const auto& item : d.items)
            p.items.push_back({item.itemType, item.itemAmount, sprite(item.productSprite)});
        products.push_back(std::move(p));
    }
}

const StoreManager::Product* StoreManager::GetProductWithId(const std::string& id) const {
    for (const auto& p : products)
        if (p.id == id) return &p;
    std::fprintf(stderr, "UNABLE TO FIND PRODUCT WITH ID: %s\n", id.c_str());
    return nullptr;
}

bool StoreManager::BuyProduct(const Product* product) {
    if (!product) return false;
    auto* timers = TimersManager::instance;
    // Only a check: the use is spent later in CreditProduct, so a purchase the wallet refuses
    // costs none. Without a timers manager, a timed product counts as used up.
    if (!product->attachedTimerType.empty() &&
        (!timers || timers->GetMiscTimerInfo(product->attachedTimerType, "Amount") <= 0))
        return false;
    switch (product->purchaseType) {
        case purchaseType::FREE:
            CreditProduct(product);
            return true;
        case purchaseType::Ad:
            // This only raises the consent screen. Nothing has been credited yet, hence the false.
            WatchRewardedAd(product->id, true);
            return false;
        case purchaseType::Currency:
        case purchaseType::SpecialCurrency:
        case purchaseType::Energy: {
            auto* wallet = CollectionManager::instance;
            // The spend is a negative change: a cost of 5 asks the wallet for -5. It comes before
            // crediting, so a refusal ends the purchase with nothing given.
            if (!wallet || !wallet->ModifyAmount(PurchaseTypeName(product->purchaseType), -product->purchaseCost))
                return false;
            CreditProduct(product);
            return true;
        }
    }
    return false;
}

// Pays one item and returns its text for the record, such as "100 " followed by the item type. An
// unexpected type pays nothing and returns an empty string, which CreditProduct leaves out of the
// record.
std::string StoreManager::CreditLine(const ProductItem& item) {
    const std::string& type = item.itemType;
    // Energy is a wallet balance like coins and gems: an energy pack pays it.
    if (type == DocumentKeys::kCurrency || type == DocumentKeys::kSpecialCurrency ||
        type == DocumentKeys::kExperience || type == DocumentKeys::kEnergy) {
        if (auto* wallet = CollectionManager::instance) wallet->ModifyAmount(type, item.itemAmount);
        return std::to_string(item.itemAmount) + " " + type;
    }
    if (type == "FreeSpinner" || type == "AdSpinner") {
        // The flag is true for "FreeSpinner" and false for "AdSpinner".
        if (auto* spinners = SpinnerManager::instance) spinners->SpinSpinner(type == "FreeSpinner");
        return "spin";
    }
    if (type == "TripleRewards") {
        tripleRewardsCredited.Fire();
        return "tripled rewards";
    }
    std::fprintf(stderr, "Crediting unexpected product item type: %s\n", type.c_str());
    return {};
}

void StoreManager::CreditProduct(const Product* product) {
    if (!product) return;
    if (auto* cloud = CloudManager::instance) {
        // Built in room kept from the last purchase: the key is longer than a short string.
        statKey_.assign("Prod:").append(product->id);
        cloud->AddStat(statKey_, 1, true);
    }
    const bool paidInCurrency =
        product->purchaseType == purchaseType::Currency || product->purchaseType == purchaseType::SpecialCurrency;
    // Energy purchases are paid from the wallet too but play no sound here.
    if (paidInCurrency)
        if (auto* audio = AudioManager::instance) audio->PlayRequestedClip(audio->purchaseSound, 0.6f);
    // The use has to be spent before UpdateStore below, so that a card whose last use this was is
    // rebuilt as unavailable.
    if (!product->attachedTimerType.empty())
        if (auto* timers = TimersManager::instance) timers->ConsumeMiscTimer(product->attachedTimerType);

    // The price starts as the kind's name and gets the cost put in front for wallet kinds: 5 and
    // "SpecialCurrency" become "5 SpecialCurrency", while "FREE" and "Ad" stay bare.
    CreditRecord record{product->id, PurchaseTypeName(product->purchaseType), {}};
    if (product->purchaseType != purchaseType::FREE && product->purchaseType != purchaseType::Ad)
        record.price = std::to_string(product->purchaseCost) + " " + record.price;
    for (const auto& item : product->items)
        if (std::string line = CreditLine(item); !line.empty()) record.credited.push_back(std::move(line));
    credits.push_back(std::move(record));

    UpdateStore();
    // Amount 0 makes the offer show its plain title instead of a missing amount. The argument is
    // the very member that OpenOffersScreen assigns; a string assigned to itself keeps its value.
    if (offerView_.shown) OpenOffersScreen(currentOfferScreenType, 0, true);
}

void StoreManager::HandleCantAfford(int32_t amount, const std::string& currency) {
    ++cantAffordCount;
    lastCantAffordAmount = amount;
    lastCantAffordCurrency = currency;
    OpenOffersScreen(currency, amount, true);
}

// Called twice for one advert: with infoCheck true it stores the id and shows the consent view,
// and with false, from RewardedAdInfoAgree, it asks for the advert itself.
void StoreManager::WatchRewardedAd(const std::string& id, bool infoCheck) {
    if (infoCheck) {
        rewardedAdInfoId = id;
        consentView_ = {true, id};
        consentChanged.Fire();
        return;
    }
    if (auto* ads = AdsManager::instance) ads->ShowRewardedAd(id);
}

void StoreManager::RewardedAdInfoAgree() {
    if (!consentView_.shown) return;  // a late second press of the button
    // Hidden before the advert is requested, so a repeated press finds shown false and returns
    // above.
    consentView_.shown = false;
    consentChanged.Fire();
    std::fprintf(stderr, "Agreeing to watch ad for: %s\n", rewardedAdInfoId.c_str());
    WatchRewardedAd(rewardedAdInfoId, false);
}

// The stored id remains, but RewardedAdInfoAgree ignores it while the view is hidden.
void StoreManager::RewardedAdInfoDisagree() {
    consentView_.shown = false;
    consentChanged.Fire();
}

// An id the catalogue lacks is logged and becomes null, which CreditProduct ignores.
void StoreManager::RewardPlayerForAd(const std::string& productId) { CreditProduct(GetProductWithId(productId)); }
