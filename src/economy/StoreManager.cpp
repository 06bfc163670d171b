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
