#pragma once
// Reads and checks the store's catalogue (store.json) into its product records.
#include <set>
#include <string>
#include <vector>

#include "content/ContentContext.h"
#include "content/GameContent.h"

std::vector<StoreProductData> LoadStoreCatalogue(const content_detail::Ctx& ctx, const nlohmann::json& doc,
                                                 const std::set<std::string>& spriteNames);
