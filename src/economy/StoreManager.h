#pragma once
// The store: the product catalogue and the one path every product is bought and credited by
// (wheel spins, advert products, coin and energy packs, the run's tripling). It also owns the
// store screen's, the offer screen's and the advert consent screen's state; those screens draw
// themselves from the views below whenever the matching event fires.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/GameContent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
struct Sprite;
}

class StoreManager : public engine::Behaviour {
public:
    static StoreManager* instance;

    enum class purchaseType { FREE, Ad, Currency, SpecialCurrency, Energy };
    // The enumeration name, which for the three currencies is also the wallet key that pays.
    static const char* PurchaseTypeName(purchaseType type);
    static bool ParsePurchaseType(std::string_view name, purchaseType& out);

    struct ProductItem {
        std::string itemType;
        int32_t itemAmount = 0;
        const engine::Sprite* productSprite = nullptr;
    };
    struct Product {
        std::string id;
        std::vector<std::string> name;  // translation lists (English, Finnish)
        bool displayName = true;
        std::vector<std::string> description;
        bool displayDesc = false;
        const engine::Sprite* productSprite = nullptr;
        const engine::Sprite* slotSprite = nullptr;  // none: the card's default background
        engine::Color slotColor = engine::Color::Clear();
        StoreManager::purchaseType purchaseType = StoreManager::purchaseType::FREE;
        int32_t purchaseCost = 0;
        int32_t savingsPercentage = 0;
        int32_t timesValue = 0;
        std::string attachedTimerType;
        std::vector<ProductItem> items;
    };

    // A price as a PriceSlot shows it.
    struct PriceView {
        purchaseType shownKind = purchaseType::FREE;  // a currency price of 0 shows as FREE
        std::string normalPriceText;                  // "1 200 <sprite=1>"
        bool affordable = false;
    };
    // One product card as BuildElements fills it.
    struct CardView {
        const Product* product = nullptr;
        bool available = true;                       // false: the attached timer is used up and the card is hidden
        const engine::Sprite* slotSprite = nullptr;  // none: the default background
        engine::Color slotTint = engine::Color::White();
        bool singleItem = true;
        const engine::Sprite* itemImage = nullptr;
        std::string amountText;
        struct Line {
            const engine::Sprite* sprite = nullptr;
            std::string amountText;
        };
        std::vector<Line> lines;  // multi-item cards: slots 0, 2, 4 with joiners before 2 and 4
        std::string nameText;
        bool nameShown = true;
        bool amountShown = false;
        std::string descText;
        bool descShown = false;
        std::string savingsText;
        bool savingsShown = false;
        std::string extraValueText;
        bool extraValueShown = false;
        PriceView price;
    };

    struct StoreView {
        bool shown = false;
        std::vector<CardView> coins;  // the coins section, in card order
        int rebuilds = 0;
    };
    struct OfferView {
        bool shown = false;
        std::string currency;  // the wallet key the screen shows
        std::string title;
        std::vector<CardView> cards;
    };
    struct ConsentView {
        bool shown = false;
        std::string productId;
    };

    // What one crediting gave, for the run's summary.
    struct CreditRecord {
        std::string productId;
        std::string price;  // "FREE", "Ad", or "5 SpecialCurrency"
        std::vector<std::string> credited;
    };

    StoreManager();
    ~StoreManager() override;

    // The catalogue from the content, pictures looked up by name.
    void LoadCatalogue(const std::vector<StoreProductData>& data,
                       const std::function<const engine::Sprite*(const std::string&)>& lookup);

    // First product with this id; none is logged "UNABLE TO FIND PRODUCT WITH ID: ".
    const Product* GetProductWithId(const std::string& id) const;
    // True when the product was credited at once. Timer gate, then the price by its kind.
    bool BuyProduct(const Product* product);
    // Gives the product's lines (and spends its timer use).
    void CreditProduct(const Product* product);
    // The wallet refused a spend of `amount` (negative) in `currency`: the offer screen opens.
    void HandleCantAfford(int32_t amount, const std::string& currency);

    void OpenStore();
    void CloseStore();
    bool IsStoreOpen() const { return storeView_.shown; }
    // Rebuilds the store's view whole and tells the screen.
    void UpdateStore();
    // One card per id that the catalogue holds, in order.
    std::vector<CardView> BuildElements(const std::vector<std::string>& ids) const;
    // The same into `cards`, whose texts keep their room: a rebuild after an advert allocates nothing.
    void BuildElements(const std::vector<std::string>& ids, std::vector<CardView>& cards) const;
    // The price display of a card or a button.
    static PriceView UpdateSlot(purchaseType type, int32_t purchaseCost);
    static void UpdateSlot(PriceView& v, purchaseType type, int32_t purchaseCost);
    void SubLoaded();

    void OpenOffersScreen(const std::string& missingCurrency, int32_t amount, bool addToStackedOffers);
    void CloseOfferScreen();
    void ForceCloseOffferScreen();
    std::string currentOfferScreenType;

    // Advert-paid products: the consent screen first (infoCheck), then the advert.
    void WatchRewardedAd(const std::string& id, bool infoCheck);
    void RewardedAdInfoAgree();
    void RewardedAdInfoDisagree();
    void RewardPlayerForAd(const std::string& productId);
    std::string rewardedAdInfoId;

    const StoreView& storeView() const { return storeView_; }
    const OfferView& offerView() const { return offerView_; }
    const ConsentView& consentView() const { return consentView_; }
    engine::Event<> storeChanged;
    engine::Event<> offerChanged;
    engine::Event<> consentChanged;
    // A "TripleRewards" line was credited: the match pays the run twice more.
    engine::Event<> tripleRewardsCredited;

    std::vector<Product> products;
    std::vector<CreditRecord> credits;  // room for kCreditRoom from the start
    static constexpr size_t kCreditRoom = 256;
    int subLoadedCount = 0;
    int cantAffordCount = 0;
    int32_t lastCantAffordAmount = 0;
    std::string lastCantAffordCurrency;

    // Card order of the store's coins section and of the offer screen per currency.
    static const std::vector<std::string> kCoinsSection;
    static const std::vector<std::string>* OfferProducts(const std::string& currency);

private:
    // Fills the offer's title and cards for offerView_.currency and offerAmount_.
    void ShowOffer();
    int32_t offerAmount_ = 0;
    engine::Subscription languageSub_;
    // Writes every field of `c` for `product`.
    void FillCard(CardView& c, const Product& product) const;
    std::string CreditLine(const ProductItem& item);
    std::string statKey_;  // "Prod:<id>", the purchase's count in the player's stats

    StoreView storeView_;
    OfferView offerView_;
    ConsentView consentView_;
};
