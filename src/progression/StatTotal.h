#pragma once
// The one sum behind every stat total, the local player's and the bots': each of the items' stat
// entries of one type counts its stat level plus that item's level (once per matching entry).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "progression/DefinitionsManager.h"

struct StatTotal {
    // The level an item adds to each of its matching entries.
    using LevelOf = std::function<int32_t(const DefinitionsManager::Item&)>;

    // Null items count nothing; `levelOf` is asked once per item. Without `levelOf` levels are 0.
    static int32_t Sum(DefinitionsManager::statType type, const std::vector<const DefinitionsManager::Item*>& items,
                       const LevelOf& levelOf = {});
    // The same over a list written in place, with no list built on the heap (bots' totals at each spawn).
    static int32_t Sum(DefinitionsManager::statType type, std::initializer_list<const DefinitionsManager::Item*> items,
                       const LevelOf& levelOf = {});
};
