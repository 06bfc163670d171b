/*
 * Lists the weapons of the four slots in columns, each with its level and an upgrade button. Build
 * lays out the rows once and leaves their level and price texts empty; Refresh fills them from the
 * collection manager. Refresh runs on opening, after a press on an upgrade button, and from Update
 * when the coin balance differs from the one last shown. The rows point into the definitions
 * manager's item lists, so those lists must stay in place as long as the screen does.
 */
#include "progression/WeaponListScreen.h"

#include <string>

#include "account/DocumentKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;

namespace {
constexpr Vec2 kPanel{1760, 960};
constexpr float kColumn = 420, kRow = 108;
// In the same order as the weapon lists in Build. A new slot needs a title, a list and a higher
// loop limit together.
const char* const kSlotTitles[4] = {"START", "STREAK 2+", "STREAK 5+", "STREAK 8+"};
}  // namespace

WeaponListScreen& WeaponListScreen::Build(SceneObject& canvasParent) {
    // Sort order 39 keeps the list under the upgrade screen, which uses 41 and opens from here.
    SceneObject& canvas = ScreenStyle::CanvasFor(canvasParent, "WeaponListCanvas", 39);
    SceneObject& screen = ScreenStyle::Stretched(canvas, "WeaponListScreen");
    auto& self = screen.AddBehaviour<WeaponListScreen>();
    Image& dim = screen.AddBehaviour<Image>();  // takes every press outside the panel
    dim.color = {0.04f, 0.05f, 0.1f, 0.75f};

    SceneObject& panel = ScreenStyle::Element(screen, "Panel", {0.5f, 0.5f}, kPanel);
    self.panel = &panel;
    // The reference is to the sprite on the heap, not to the vector's slot, so it stays valid when
    // later sprites make sprites_ grow.
    auto& panelSprite =
        *self.sprites_.emplace_back(ScreenStyle::Panel("weaponListPanel", kPanel, 40, ScreenStyle::kWhite, 6, 10));
    panel.AddBehaviour<Image>().sprite = &panelSprite;
    ScreenStyle::Label(ScreenStyle::Element(panel, "Title", {0.5f, 1}, {900, 90}, {0, -60}), "UPGRADES", 64, true,
                       ScreenStyle::kSky, ScreenStyle::kOutline);

    // One row sprite and one button sprite are shared by all rows.
    auto& rowSprite = *self.sprites_.emplace_back(
        ScreenStyle::Panel("weaponRow", {kColumn - 20, kRow - 12}, 20, ScreenStyle::kPaper, 4));
    auto& buttonSprite =
        *self.sprites_.emplace_back(ScreenStyle::Panel("weaponUpgrade", {124, 66}, 18, ScreenStyle::kGreen, 4, 4));
    auto& closeSprite =
        *self.sprites_.emplace_back(ScreenStyle::Disc("weaponListClose", 96, ScreenStyle::kCoral, 5, 4));

    // Dereferenced without a check, so the definitions manager must exist before Build is called.
    const auto& defs = *DefinitionsManager::instance;
    const std::vector<DefinitionsManager::Item>* lists[4] = {&defs.weapons0, &defs.weapons1, &defs.weapons2,
                                                             &defs.weapons3};
    for (int slot = 0; slot < 4; ++slot) {
        // Centres four columns on the panel: x is -630, -210, 210 and 630. The outer edges lie at
        // 840, inside the panel's half width of 880.
        const float x = -1.5f * kColumn + static_cast<float>(slot) * kColumn;
        ScreenStyle::Label(
            ScreenStyle::Element(panel, "Slot" + std::to_string(slot), {0.5f, 1}, {kColumn, 50}, {x, -140}),
            kSlotTitles[slot], 32, true, ScreenStyle::kOutline);
        float y = -215;
        // Bound by reference, because the row and the click handler keep the item's address.
        for (const auto& item : *lists[slot]) {
            // Rows are measured down from the panel's top edge. They start at -215 and step by
            // 108, so the seventh is at -863; an eighth at -971 would pass the limit of -900.
            // Items after the seventh get no row.
            if (y < -kPanel.y + 60) break;
            SceneObject& row = ScreenStyle::Element(panel, item.itemId, {0.5f, 1}, {kColumn - 20, kRow - 12}, {x, y});
            Image& back = row.AddBehaviour<Image>();
            back.sprite = &rowSprite;
            // The row's background and icon take no presses, so only the upgrade button responds.
            back.raycastTarget = false;
            SceneObject& icon = ScreenStyle::Element(row, "Icon", {0, 0.5f}, {80, 80}, {50, 0});
            Image& iconImage = icon.AddBehaviour<Image>();
            iconImage.sprite = item.uiSprite;
            iconImage.preserveAspect = true;
            iconImage.raycastTarget = false;
            ScreenStyle::Label(ScreenStyle::Element(row, "Name", {0, 0.5f}, {160, 40}, {176, 16}), item.name, 23, true,
                               ScreenStyle::kOutline);
            Row r;
            r.item = &item;
            r.level = &ScreenStyle::Label(ScreenStyle::Element(row, "Level", {0, 0.5f}, {160, 32}, {176, -20}), "", 22,
                                          false, ScreenStyle::kOutline);
            SceneObject& buttonObj = ScreenStyle::Element(row, "Upgrade", {1, 0.5f}, {124, 66}, {-72, 0});
            buttonObj.AddBehaviour<Image>().sprite = &buttonSprite;
            r.button = &buttonObj.AddBehaviour<Button>();
            r.price = &ScreenStyle::Label(ScreenStyle::Stretched(buttonObj, "Price"), "", 24, true, ScreenStyle::kWhite,
                                          ScreenStyle::kOutline);
            // Captured as plain pointers, since the local Row is copied into rows_ and gone by the
            // time of a click.
            const DefinitionsManager::Item* target = &item;
            WeaponListScreen* owner = &self;
            // Refreshes whether or not the upgrade went through, so level, price and button match
            // the manager's state straight away.
            r.button->onClick.AddListener([owner, target] {
                if (CollectionManager::instance) CollectionManager::instance->UpgradeItem(target);
                owner->Refresh();
            });
            self.rows_.push_back(r);
            y -= kRow;
        }
    }

    SceneObject& close = ScreenStyle::Element(panel, "Close", {1, 1}, {96, 96}, {-20, -20}, {1, 1});
    close.AddBehaviour<Image>().sprite = &closeSprite;
    ScreenStyle::Label(ScreenStyle::Stretched(close, "X"), "X", 48, true, ScreenStyle::kWhite, ScreenStyle::kOutline);
    WeaponListScreen* owner = &self;
    close.AddBehaviour<Button>().onClick.AddListener([owner] { owner->Close(); });

    // Starts hidden; Open is what shows it.
    screen.SetActive(false);
    return self;
}

void WeaponListScreen::Open() {
    object().SetActive(true);
    // Build left the texts empty, and levels may have changed while the list was hidden, so it
    // does not wait for a change in coins.
    Refresh();
}

void WeaponListScreen::Close() { object().SetActive(false); }

void WeaponListScreen::Update(float) {
    // Coins change behind the list (a level reward, a purchase): keep the buttons honest.
    const int32_t coins =
        CollectionManager::instance ? CollectionManager::instance->RequestAmount(DocumentKeys::kCurrency) : 0;
    // shownCoins_ starts at -1, which differs from any balance of zero or more.
    if (coins != shownCoins_) Refresh();
}

// Does nothing without a collection manager, and shownCoins_ then keeps its old value.
void WeaponListScreen::Refresh() {
    CollectionManager* cm = CollectionManager::instance;
    if (!cm) return;
    shownCoins_ = cm->RequestAmount(DocumentKeys::kCurrency);
    for (const Row& r : rows_) {
        const int32_t level = cm->ReadInventory(r.item, "Level");
        const int32_t top = cm->GetItemMaxPotentialLevel(r.item);
        const bool club = r.item->tier == CollectionManager::kClubTier;
        const bool unlocked = cm->IsItemUnlocked(r.item);
        // Both numbers are stored from zero: level 2 with a top of 9 reads "LEVEL 3 / 10".
        r.level->text = club ? "CLUB" : "LEVEL " + std::to_string(level + 1) + " / " + std::to_string(top + 1);
        // The lock is tested first, so a locked item shows its required level even when it belongs
        // to the club tier.
        if (!unlocked) {
            r.price->text = "LV " + std::to_string(r.item->unlockLevelRequirement);
            // Club items cannot be upgraded here, so they share the disabled "MAX" button with
            // fully upgraded ones.
            r.button->SetInteractable(false);
        } else if (club || cm->IsItemAbsolutelyMaxed(r.item)) {
            r.price->text = "MAX";
            r.button->SetInteractable(false);
        } else {
            const int32_t price = cm->GetUpgradePrice(r.item);
            r.price->text = "<sprite=0>" + UtilitiesManager::HandleBigNumbers(price, false);
            // Compared with the balance read at the start of this refresh. A price equal to the
            // balance can still be bought.
            r.button->SetInteractable(price <= shownCoins_);
        }
    }
}
