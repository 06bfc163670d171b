#include "economy/StoreManager.h"

#include <cstdio>

StoreManager* StoreManager::instance = nullptr;

StoreManager::StoreManager() { instance = this; }

StoreManager::~StoreManager() {
    if (instance == this) instance = nullptr;
}

void StoreManager::SubLoaded() { ++subLoadedCount; }

void StoreManager::HandleCantAfford(int32_t amount, const std::string& currency) {
    // The offer screen for this currency and amount opens here once it exists.
    ++cantAffordCount;
    lastCantAffordAmount = amount;
    lastCantAffordCurrency = currency;
    std::fprintf(stderr, "Can't afford %d %s\n", amount, currency.c_str());
}

const StoreManager::Product* StoreManager::GetProductWithId(const std::string& id) const {
    for (const auto& p : products)
        if (p.productId == id) return &p;
    std::fprintf(stderr, "UNABLE TO FIND PRODUCT WITH ID: %s\n", id.c_str());
    return nullptr;
}

void StoreManager::BuyProduct(const Product* product) {
    if (!product) return;
    // Pricing and crediting arrive with the store's catalogue.
    std::fprintf(stderr, "StoreManager: %s cannot be sold yet\n", product->productId.c_str());
}
