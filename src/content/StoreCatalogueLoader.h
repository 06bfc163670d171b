#pragma once
// Reads and checks the store's catalogue (store.json) into its product records.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentEntry.h"
#include "content/GameContent.h"

std::vector<StoreProductData> LoadStoreCatalogue(const ContentEntry& ctx, const nlohmann::json& doc,
                                                 const std::set<std::string>& spriteNames);
