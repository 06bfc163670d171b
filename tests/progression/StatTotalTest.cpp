/*
 * Checks that a stat total adds the level of each entry of the wanted stat and, when a level
 * callback is given, the item's level once per such entry.
 */
#include "progression/StatTotal.h"

#include <gtest/gtest.h>

#include <map>

using Item = DefinitionsManager::Item;
using statType = DefinitionsManager::statType;

namespace {

Item WithStats(std::vector<DefinitionsManager::Stat> stats) {
    Item item;
    item.stats = std::move(stats);
    return item;
}

}  // namespace

TEST(StatTotalTest, EachMatchingEntryCountsItsLevelAndTheItemsLevel) {
    const Item twice = WithStats({{statType::FireRate, 2}, {statType::Range, 5}, {statType::FireRate, 1}});
    const Item once = WithStats({{statType::FireRate, 4}});
    const Item none = WithStats({{statType::Velocity, 9}});
    // Keyed by address, so at() throws if the callback is handed a copy of an item.
    const std::map<const Item*, int32_t> levels{{&twice, 3}, {&once, 1}, {&none, 7}};
    int asked = 0;
    const StatTotal::LevelOf levelOf = [&](const Item& i) {
        ++asked;
        return levels.at(&i);
    };

    // "twice" has entries 2 and 1, giving 3, and its level 3 counts for both: 3 + 2 * 3 = 9.
    const struct {
        std::vector<const Item*> items;
        bool levelled;
        int32_t total;
    } cases[] = {
        {{&twice}, false, 3},
        {{&twice}, true, 3 + 2 * 3},
        {{&twice, &once, &none}, true, 3 + 2 * 3 + 4 + 1},
        {{nullptr, &once}, true, 4 + 1},
        {{}, true, 0},
    };
    for (const auto& c : cases) {
        asked = 0;
        EXPECT_EQ(StatTotal::Sum(statType::FireRate, c.items, c.levelled ? levelOf : StatTotal::LevelOf{}), c.total);
        size_t real = 0;
        // Null items are never asked, but "none" is, even without a matching entry.
        for (const Item* i : c.items) real += i != nullptr;
        EXPECT_EQ(asked, c.levelled ? static_cast<int>(real) : 0) << "the level is asked once per item";
    }
}
