/*
 * Checks that CollectionManager finds items by id and returns the list for an item type. The
 * fixture holds a small set of definitions with ids repeated across lists, so the search order
 * shows in which item comes back. Results are compared by address, which proves that the manager
 * hands out the items and lists of the definitions themselves and not copies.
 */
#include <gtest/gtest.h>

#include "progression/CollectionManager.h"

using Defs = DefinitionsManager;

namespace {

Defs::Item MakeItem(std::string id, Defs::itemType type, std::string name = "") {
    Defs::Item item;
    item.itemId = std::move(id);
    item.itemType = type;
    item.name = {name, name};
    return item;
}

class CollectionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "shared" and "twice" each appear in two lists under different names, so a wrong search
        // order returns a different item. "retired" exists only among the inactive items.
        defs.characters = {MakeItem("characterDefault0", Defs::itemType::Character),
                           MakeItem("shared", Defs::itemType::Character, "from characters")};
        defs.weapons0 = {MakeItem("pistol", Defs::itemType::Weapon0)};
        defs.weapons1 = {MakeItem("smg", Defs::itemType::Weapon1),
                         MakeItem("twice", Defs::itemType::Weapon1, "weapons1")};
        defs.weapons2 = {MakeItem("shotgun", Defs::itemType::Weapon2)};
        defs.weapons3 = {MakeItem("twice", Defs::itemType::Weapon3, "weapons3"),
                         MakeItem("shared", Defs::itemType::Weapon3, "from weapons3")};
        defs.inactiveItems = {MakeItem("retired", Defs::itemType::Character)};
    }
    // The collection is never handed these definitions; it finds them through
    // DefinitionsManager::instance. They are declared first so that they exist before the
    // collection and are destroyed after it.
    Defs defs;
    CollectionManager collection;
};

}  // namespace

TEST_F(CollectionManagerTest, InstanceIsSetWhileAlive) { EXPECT_EQ(CollectionManager::instance, &collection); }

TEST_F(CollectionManagerTest, GetItemWithIdWalksTheListsInOrder) {
    struct Case {
        std::string id;
        const Defs::Item* expected;
    };
    const Case cases[] = {
        {"characterDefault0", &defs.characters[0]},
        {"pistol", &defs.weapons0[0]},
        {"shotgun", &defs.weapons2[0]},
        {"shared", &defs.characters[1]},  // the characters come before weapons3
        {"twice", &defs.weapons1[1]},     // weapons1 comes before weapons3
        {"retired", nullptr},             // inactive items are never found
        {"Pistol", nullptr},              // exact case
        {"pistol ", nullptr},
        {"", nullptr},
        {"unknown", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(collection.GetItemWithId(c.id), c.expected) << '"' << c.id << '"';
}

TEST_F(CollectionManagerTest, EmptyIdMatchesAnItemWithAnEmptyId) {
    // An empty id is not special: the table above gets null for "" only because no item there has
    // an empty id.
    defs.weapons2.push_back(MakeItem("", Defs::itemType::Weapon2));
    EXPECT_EQ(collection.GetItemWithId(""), &defs.weapons2.back());
}

TEST_F(CollectionManagerTest, LookupSeesChangesToTheLists) {
    // Nothing is cached between calls.
    EXPECT_EQ(collection.GetItemWithId("late"), nullptr);
    // Inserting at the front moves the items already in the list, so pointers taken from weapons3
    // earlier would no longer be valid. The expected address is therefore taken after the
    // insertion.
    defs.weapons3.insert(defs.weapons3.begin(), MakeItem("late", Defs::itemType::Weapon3));
    EXPECT_EQ(collection.GetItemWithId("late"), &defs.weapons3[0]);
}

TEST_F(CollectionManagerTest, GetListWithType) {
    EXPECT_EQ(collection.GetListWithType(Defs::itemType::Character), &defs.characters);
    EXPECT_EQ(collection.GetListWithType(Defs::itemType::Weapon0), &defs.weapons0);
    EXPECT_EQ(collection.GetListWithType(Defs::itemType::Weapon1), &defs.weapons1);
    EXPECT_EQ(collection.GetListWithType(Defs::itemType::Weapon2), &defs.weapons2);
    EXPECT_EQ(collection.GetListWithType(Defs::itemType::Weapon3), &defs.weapons3);
    // Values just past either end of the enum must give null and not a neighbouring list.
    EXPECT_EQ(collection.GetListWithType(static_cast<Defs::itemType>(5)), nullptr);
    EXPECT_EQ(collection.GetListWithType(static_cast<Defs::itemType>(-1)), nullptr);
}

TEST(CollectionManagerNoDefinitionsTest, FindsNothingWithoutDefinitions) {
    CollectionManager collection;
    // This test avoids the fixture because the fixture creates definitions. The assertion stops it
    // early if another test has left an instance behind, since the null results would then prove
    // nothing.
    ASSERT_EQ(DefinitionsManager::instance, nullptr);
    EXPECT_EQ(collection.GetItemWithId("characterDefault0"), nullptr);
    EXPECT_EQ(collection.GetListWithType(DefinitionsManager::itemType::Character), nullptr);
}
