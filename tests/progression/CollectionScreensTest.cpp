/*
 * Checks the item collection screen, its cards, the layered character figure and the loadout panel
 * against the state of the game. The tests write experience, coins, streaks and inventory to the
 * cloud, open or refresh a screen, then read the visible parts of its elements. State has to be
 * written before the screen is opened or updated, since that is when the cards take it in. Two
 * tests also render their screen to an image.
 */
#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "account/DocumentKeys.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/ClassTab.h"
#include "progression/ItemCollectionScreen.h"
#include "progression/ItemElement.h"
#include "progression/LevelManager.h"
#include "progression/LoadoutPanel.h"
#include "progression/StatElement.h"
#include "progression/UiCharacter.h"
#include "ui/PartImage.h"
#include "ui/ScreenStyle.h"

#include <algorithm>

using levelstest::LevelScreensTest;
using Item = DefinitionsManager::Item;
using itemType = DefinitionsManager::itemType;
using S = ScreenStyle;

namespace {

class CollectionScreensTest : public LevelScreensTest {
protected:
    // Finds the lowest experience that reaches the level by counting up from zero, so it needs no
    // copy of the level thresholds. A level that can't be reached would keep the loop running. The
    // ASSERT leaves only this helper, and the calling test goes on.
    void SetLevel(int32_t level) {
        int32_t xp = 0;
        while (game.levels->GetLevelWithXp(xp) < level) ++xp;
        game.cloud->Write(DocumentKeys::kExperience, Value(xp));
        ASSERT_EQ(game.levels->GetPlayerLevel(), level);
    }
    const Item* Find(const std::string& id) { return game.collection->GetItemWithId(id); }
    // Cards are reused and relinked when a list is shown, so a card is looked up by its item's id
    // each time and not by position. When nothing matches, the test is marked as failed and null
    // is returned, which callers must check before using the card.
    ItemElement* CardOf(const ItemCollectionScreen& screen, const std::string& id) {
        for (ItemElement* c : screen.ShownCards())
            if (c->linkedItem() && c->linkedItem()->itemId == id) return c;
        ADD_FAILURE() << "no card for " << id;
        return nullptr;
    }
    // Null counts as hidden. Only the object's own flag is read, so an active object under an
    // inactive parent still counts as shown.
    static bool Shown(const engine::SceneObject* o) { return o && o->activeSelf(); }
};

TEST_F(CollectionScreensTest, CardsShowEveryStateOfTheirItem) {
    LoadAuthoredContent();
    auto& screens = game.scene.root().CreateChild("Screens");
    auto& screen = ItemCollectionScreen::Build(screens, *game.collection);
    auto* cm = game.collection;

    using Look = ItemElement::PriceLook;
    struct Case {
        const char* name;
        const char* item;
        int32_t playerLevel, bestStreak, itemLevel, coins;  // item level -1: the item was never held
        bool locked, equipped, upgrade, flash, maxed, club, stats;
        const char* levelText;
        const char* sentence;  // the lock's sentence, "" when not locked
        Look price;            // how the upgrade price reads, where the upgrade button shows
    };
    // Stored levels start at 0 while the text starts at 1, so level 2 of a three-level weapon
    // reads "LEVEL 3 / 3" and is maxed. The rows with 250 and 249 coins sit on either side of the
    // first upgrade price. The flash depends on coins alone: the locked weapon with 1000000 coins
    // still flashes, although its price reads as Locked. In rows without an upgrade button the
    // last column is not compared.
    const Case cases[] = {
        {"a weapon needing level 5 at level 4", "w1Hornet", 4, 0, 0, 0, true, false, true, false, false, false, true,
         "LEVEL 1 / 4", "Reach level 5", Look::Locked},
        {"locked, however many coins", "w1Hornet", 4, 0, 0, 1000000, true, false, true, true, false, false, true,
         "LEVEL 1 / 4", "Reach level 5", Look::Locked},
        {"the same weapon at level 5", "w1Hornet", 5, 0, 0, 0, false, false, true, false, false, false, true,
         "LEVEL 1 / 4", "", Look::TooFewCoins},
        {"a tier-1 upgrade with 250 coins flashes", "w1Hornet", 5, 0, 0, 250, false, false, true, true, false, false,
         true, "LEVEL 1 / 4", "", Look::Affordable},
        {"with 249 coins only the button", "w1Hornet", 5, 0, 0, 249, false, false, true, false, false, false, true,
         "LEVEL 1 / 4", "", Look::TooFewCoins},
        {"the first weapon is equipped for a fresh class", "w0PeaShooter", 1, 0, 0, 0, false, true, true, false, false,
         false, true, "LEVEL 1 / 3", "", Look::TooFewCoins},
        {"a starting weapon at its top level", "w0Popper", 1, 0, 2, 1000000, false, false, false, false, true, false,
         true, "LEVEL 3 / 3", "", Look::Affordable},
        {"a club weapon", "w0Club", 1, 0, 0, 1000000, false, false, false, false, false, true, true, "", "",
         Look::Affordable},
        {"a club weapon never held reads no MAXED", "w0Club", 1, 0, -1, 0, false, false, false, false, false, true,
         true, "", "", Look::TooFewCoins},
        {"a character needing a streak of 10, best 10", "charPirate", 1, 10, 0, 0, false, false, false, false, false,
         false, true, "", "", Look::TooFewCoins},
        {"the same character with a best of 9", "charPirate", 1, 9, 0, 0, true, false, false, false, false, false, true,
         "", "Get 10 kills in a row", Look::Locked},
    };
    for (const Case& c : cases) {
        const Item* item = Find(c.item);
        ASSERT_NE(item, nullptr) << c.name;
        SetLevel(c.playerLevel);
        // The streak must replace the stored one and not add to it or keep the larger: the row
        // with a best of 9 comes after the row with 10 and still expects a lock.
        game.cloud->AddStat(std::string(DocumentKeys::kStatLongestStreak), c.bestStreak, false);
        game.cloud->Write(DocumentKeys::kCurrency, Value(c.coins));
        // The inventory is built afresh for each row, so no level leaks in from the row before.
        // For -1 it stays empty, which is how an item that was never held is stored.
        Value inventory = Value::object();
        if (c.itemLevel >= 0)
            inventory[std::string(DefinitionsManager::ItemTypeName(item->itemType))][item->itemId] =
                Value{{"Amount", 1}, {"Level", c.itemLevel}};
        game.cloud->Write(DocumentKeys::kInventory, inventory);
        // Opening the list comes after all the writes, so the card reflects this row's level,
        // streak, coins and inventory.
        cm->OpenItemCollection(item->itemType);
        ItemElement* card = CardOf(screen, c.item);
        ASSERT_NE(card, nullptr) << c.name;
        EXPECT_EQ(Shown(card->lockedHolder), c.locked) << c.name;
        // A locked card is also drawn smaller, and the scale sits on the parent of the lock. Cards
        // are reused between rows, so the full size has to be put back once the item is open.
        EXPECT_FLOAT_EQ(card->lockedHolder->parent()->localScale().x, c.locked ? 0.9f : 1.0f) << c.name;
        if (c.locked) {
            // Characters in this table are locked by a streak and weapons by a level. Each kind
            // has its own text element, so the sentence is read from the one that applies.
            const bool character = item->itemType == itemType::Character;
            EXPECT_EQ(Shown(card->lockedByStreak), character) << c.name;
            EXPECT_EQ((character ? card->lockedStreakReqText2 : card->lockedLevelReqText2)->text, c.sentence) << c.name;
        }
        EXPECT_EQ(Shown(card->equippedButton), c.equipped) << c.name;
        EXPECT_EQ(Shown(card->equipButton), !c.equipped) << c.name;
        EXPECT_EQ(Shown(card->upgradeButton), c.upgrade) << c.name;
        EXPECT_EQ(Shown(card->upgradeCanAffordFlash), c.flash) << c.name;
        EXPECT_EQ(Shown(card->maxedButton), c.maxed) << c.name;
        if (c.upgrade) {
            // Too few coins and not unlocked yet must not read alike.
            EXPECT_EQ(card->priceLook(), c.price) << c.name;
            EXPECT_EQ(Shown(card->upgradeLockedMark), c.price == Look::Locked) << c.name;
            // The sprite tag at the start of the price text is dropped only for the Locked look,
            // and the coral colour is used only for too few coins. Together they keep the three
            // looks apart.
            EXPECT_EQ(card->upgradePriceSlot->text.find("<sprite=0>") == 0, c.price != Look::Locked) << c.name;
            EXPECT_EQ(card->upgradePriceSlot->style.color == S::kCoral, c.price == Look::TooFewCoins) << c.name;
        }
        EXPECT_EQ(Shown(card->clubSymbol), c.club) << c.name;
        EXPECT_FALSE(Shown(card->purchaseButton)) << c.name;
        EXPECT_EQ(card->levelText->text, c.levelText) << c.name;
        EXPECT_EQ(Shown(card->characterHolder), item->itemType == itemType::Character) << c.name;
        // Stat rows: the entry plus the item level, the next level's bar only with an upgrade.
        const StatElement* row = card->statsGroup.front();
        ASSERT_FALSE(item->stats.empty()) << c.name;
        // A level of -1 counts as 0 here, so an item that was never held shows its plain entry.
        // The bar is a share of 15: an amount of 3 gives a scale of 0.2.
        const int32_t amount = item->stats[0].statLevel + std::max(0, c.itemLevel);
        EXPECT_EQ(row->statAmountText->text, std::to_string(amount)) << c.name;
        EXPECT_FLOAT_EQ(row->barToScale->localScale().x, static_cast<float>(amount) / 15) << c.name;
        EXPECT_EQ(Shown(row->upgradeBarToScale), c.upgrade) << c.name;
        // The element for the item's last stat must sit in a visible parent, which shows that
        // enough of the stat group is switched on for all its entries.
        EXPECT_EQ(Shown(card->statsGroup[item->stats.size() - 1]->object().parent()), true) << c.name;
    }
    // One list with a club card, the equipped first weapon, a maxed one and locked ones.
    SetLevel(1);
    game.cloud->Write(DocumentKeys::kInventory, Value{{"Weapon0", {{"w0Popper", {{"Amount", 1}, {"Level", 2}}}}}});
    // The item is marked as new before the list opens, so that its card is built with the tag
    // showing.
    game.notiBalls->HandleNewItems(Find("w0Revolver"), true);
    cm->OpenWeaponCollection(0);
    EXPECT_TRUE(Shown(CardOf(screen, "w0Popper")->maxedButton));
    EXPECT_TRUE(Shown(CardOf(screen, "w0Revolver")->newTag));
    Render(screen.object(), "collection-cards.png");
}

TEST_F(CollectionScreensTest, ALockedCardOnlyClearsItsNewTagAndAnOpenCardEquips) {
    LoadAuthoredContent();
    auto& screens = game.scene.root().CreateChild("Screens");
    auto& screen = ItemCollectionScreen::Build(screens, *game.collection);
    // The hornet needs level 5, so level 4 keeps it locked for the first half of the test.
    SetLevel(4);
    const Item* hornet = Find("w1Hornet");
    game.notiBalls->HandleNewItems(hornet, true);
    game.collection->OpenWeaponCollection(1);
    ItemElement* card = CardOf(screen, "w1Hornet");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Shown(card->newTag));
    // Pressing a locked card equips nothing, but it does clear the new mark, both in the stored
    // state and on the card that is already open.
    card->EquipThis();
    EXPECT_FALSE(game.collection->IsItemEquipped(hornet, 0));
    EXPECT_FALSE(game.notiBalls->IsEntryItemNew(hornet));
    EXPECT_FALSE(Shown(card->newTag));

    SetLevel(5);
    // Raising the level alone is not relied on to change an open card. The list is updated first,
    // and the card is then looked up again because its item link may have changed.
    game.collection->UpdateItemCollection(itemType::Weapon1);
    CardOf(screen, "w1Hornet")->EquipThis();
    EXPECT_TRUE(game.collection->IsItemEquipped(hornet, 0));
    // The list was rebuilt by the equip: the card says so.
    EXPECT_TRUE(Shown(CardOf(screen, "w1Hornet")->equippedButton));
    // The list must show one equipped weapon at a time: the buzzer, another weapon of the same
    // list, must not be marked as equipped as well.
    EXPECT_FALSE(Shown(CardOf(screen, "w1Buzzer")->equippedButton));
    EXPECT_EQ(screen.itemSelectionTitleText->text, "Choose 2 killstreak weapon");
    game.collection->CloseItemCollection();
    EXPECT_FALSE(screen.itemSelectionScreen->activeSelf());
}

TEST_F(CollectionScreensTest, ClubCardsLeadTheListTheLastDefinedFirst) {
    auto& screens = game.scene.root().CreateChild("Screens");
    auto& screen = ItemCollectionScreen::Build(screens, *game.collection);
    // The two weapons given 6 where the others have 0, 1 or 2 are the club ones. They stand
    // between the others, so the expected order shows both that they move to the front and that
    // they are reversed there, while a, b and c keep their order.
    game.defs->weapons2 = {
        levelstest::Weapon("a", itemType::Weapon2, 0, 1), levelstest::Weapon("clubA", itemType::Weapon2, 6, 1),
        levelstest::Weapon("b", itemType::Weapon2, 1, 1), levelstest::Weapon("clubB", itemType::Weapon2, 6, 1),
        levelstest::Weapon("c", itemType::Weapon2, 2, 1)};
    for (int pass = 0; pass < 2; ++pass) {  // reopening reuses the cards in the same order
        game.collection->OpenWeaponCollection(2);
        std::vector<std::string> order;
        for (ItemElement* card : screen.ShownCards()) order.push_back(card->linkedItem()->itemId);
        EXPECT_EQ(order, (std::vector<std::string>{"clubB", "clubA", "a", "b", "c"})) << "pass " << pass;
    }
    // Two openings of five items leave five children, not ten, so the second opening made no new
    // cards.
    EXPECT_EQ(screen.itemSelectinGroup->childCount(), 5u);
    game.collection->OpenWeaponCollection(0);  // a shorter list hides the cards it does not need
    // ShownCards leaves out the spare cards that stay in the group after a longer list was shown.
    EXPECT_EQ(screen.ShownCards().size(), game.defs->weapons0.size());
}

TEST_F(CollectionScreensTest, LayeredCharacterEmptiesMissingPartsAndOutlinesOnce) {
    LoadAuthoredContent();
    auto& holder = game.scene.root().CreateChild("Holder");
    auto& figure = UiCharacter::Build(holder, "Figure", false);
    auto& stroke = UiCharacter::Build(holder, "Stroke", true);
    const Item* brawler = Find("charBrawler");  // wears gloves
    const Item* rookie = Find("characterDefault0");
    ASSERT_TRUE(brawler && rookie);
    // The rookie must have no glove in his atlas, otherwise the step from brawler to rookie would
    // not test the clearing of a part.
    ASSERT_EQ(rookie->connectedUiAtlas.count("Glove"), 0u);
    // The brawler is drawn first to put a glove on the figure. Drawing the rookie must then
    // replace it with the empty sprite instead of leaving the old glove in place.
    figure.UpdateVisuals(brawler);
    EXPECT_EQ(figure.rightGloveImage->sprite, brawler->connectedUiAtlas.at("Glove"));
    figure.UpdateVisuals(rookie);
    EXPECT_EQ(figure.rightGloveImage->sprite, utilities->emptySprite);
    EXPECT_EQ(figure.leftGloveImage->sprite, utilities->emptySprite);
    EXPECT_EQ(figure.headImage->sprite, rookie->connectedUiAtlas.at("Head"));
    // A character without a head keeps the head drawn before.
    Item headless = *rookie;
    headless.connectedUiAtlas.erase("Head");
    figure.UpdateVisuals(&headless);
    EXPECT_EQ(figure.headImage->sprite, rookie->connectedUiAtlas.at("Head"));
    // Skin parts take the skin colour; the outlined copy is all dark silhouettes, outlined once.
    EXPECT_EQ(figure.headImage->color, rookie->skinColor);
    EXPECT_FALSE(figure.allSkinColorImages().empty());
    // The outlined copy is updated twice on purpose. If each update added its offset again, the
    // parts would end up beyond kOutlineOffset.
    stroke.UpdateVisuals(brawler);
    stroke.UpdateVisuals(rookie);
    EXPECT_TRUE(stroke.addedOutlines());
    for (const PartImage* p : stroke.allCharacterImages()) {
        EXPECT_TRUE(p->silhouette);
        EXPECT_FLOAT_EQ(p->outlineOffset, UiCharacter::kOutlineOffset);
    }
    EXPECT_EQ(stroke.rightShirt0image->color, (engine::Color{0, 0, 0, 1}));
}

TEST_F(CollectionScreensTest, ClassTabsAndTheLoadoutFollowTheSelectedClass) {
    LoadAuthoredContent();
    auto& section = game.scene.root().CreateChild("Section");
    auto& panel = LoadoutPanel::Build(section, *game.collection, game.notiBalls);
    auto* cm = game.collection;
    ASSERT_EQ(panel.tabs.size(), 4u);
    EXPECT_EQ(cm->classCount, 4);
    EXPECT_EQ(panel.tabs[0]->tabNumberText->text, "1");
    EXPECT_EQ(panel.tabs[3]->tabNumberText->text, "4");

    const Item* popper = Find("w0Popper");
    const Item* scout = Find("characterDefault1");
    // Pressing the tab goes through the same path as a player's press, and has to change the
    // manager's selected class as well as the tab colours.
    panel.tabs[2]->PressTab();
    EXPECT_EQ(cm->GetSelectedClassIndex(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel.tabs[static_cast<size_t>(i)]->tabImage->color,
                  i == 2 ? panel.tabs[0]->tabColorSelected : panel.tabs[0]->tabColorUnselected)
            << "tab " << i;
    // Nothing here tells the panel to refresh. It has to follow the manager by itself, both for an
    // equipped item and for the later change of class.
    cm->EquipItem(popper);
    cm->EquipItem(scout);
    EXPECT_EQ(panel.selectedWeaponImages[0]->sprite, popper->uiSprite);
    EXPECT_EQ(panel.characterName->text, scout->name[0]);
    EXPECT_EQ(panel.menuCharacter->headImage->sprite, scout->connectedUiAtlas.at("Head"));

    // Class 1 has no weapon of its own yet, so the panel falls back to the first weapon of the
    // list, while the scout equipped under class 2 stays.
    cm->SelectClass(1);  // the weapons are per class, the character is shared
    EXPECT_EQ(panel.selectedWeaponImages[0]->sprite, game.defs->weapons0.front().uiSprite);
    EXPECT_EQ(panel.characterName->text, scout->name[0]);
    EXPECT_TRUE(panel.tabs[1]->tabUnlocked->activeSelf());
    EXPECT_FALSE(panel.tabs[1]->tabLocked->activeSelf());
    Render(panel.object(), "loadout.png");
}

}  // namespace
