#pragma once
// The store. Only the hooks the wallet and the start-up call exist so far; the catalogue, the
// store screen and the offer screen come with their own features.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class StoreManager : public engine::Behaviour {
public:
    static StoreManager* instance;

    StoreManager();
    ~StoreManager() override;

    // A product of the store. The catalogue and its prices come with the store feature.
    struct Product {
        std::string productId;
    };

    // The product with this id; logs and gives none when the catalogue has no such product.
    const Product* GetProductWithId(const std::string& id) const;
    // Buys and credits a product; none does nothing. With no catalogue yet nothing is sold.
    void BuyProduct(const Product* product);

    std::vector<Product> products;

    // Called once the player document has loaded (the store is rebuilt there later).
    void SubLoaded();
    // A spend of `amount` (negative) in `currency` was refused by the wallet.
    void HandleCantAfford(int32_t amount, const std::string& currency);

    int subLoadedCount = 0;
    // The last refused spend, until the offer screen takes it over.
    int cantAffordCount = 0;
    int32_t lastCantAffordAmount = 0;
    std::string lastCantAffordCurrency;
};
