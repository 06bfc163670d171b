/*
 * Builds the loadout panel and redraws it from the collection manager's menuView. The panel holds
 * no selection of its own: a press on the character button or a weapon slot goes to the manager,
 * and one on a class tab goes to its ClassTab. Changes come back through menuItemsChanged, which
 * redraws the character and weapons, and classTabsChanged, which redraws the tabs. Build must have
 * filled the widget pointers before either event fires, since the redraw methods use them
 * unchecked.
 */
#include "progression/LoadoutPanel.h"

#include <string>

#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/UtilitiesManager.h"
#include "progression/ClassTab.h"
#include "progression/CollectionManager.h"
#include "progression/NotiBall.h"
#include "progression/UiCharacter.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using itemType = DefinitionsManager::itemType;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
constexpr Vec2 kCharacterCard{540, 720};
constexpr Vec2 kSlot{470, 250};
constexpr Vec2 kTab{120, 100};
// Indexed by weapon slot, 0 to 3, so the order here must follow the slots.
const std::vector<std::string> kSlotCaptions[4] = {{"START", "ALUSSA"},
                                                   {"2 KILL STREAK", "2 TAPON PUTKI"},
                                                   {"5 KILL STREAK", "5 TAPON PUTKI"},
                                                   {"8 KILL STREAK", "8 TAPON PUTKI"}};
const std::vector<std::string> kChange{"CHANGE", "VAIHDA"};
const std::vector<std::string> kChangeHint{"CHANGE  >", "VAIHDA  >"};
constexpr Color kDim{0.36f, 0.4f, 0.5f, 1};
}  // namespace

LoadoutPanel::LoadoutPanel(CollectionManager& manager) : manager_(&manager) {
    itemsSub_ = manager.menuItemsChanged.Subscribe([this] { RedrawItems(); });
    tabsSub_ = manager.classTabsChanged.Subscribe([this] { RedrawTabs(); });
    // Weapon and character names are translated while drawing, so a language change has to redraw
    // them. Fixed captions are set through TranslatedText instead.
    languageSub_ = SettingsManager::languageChanged.Subscribe([this] { RedrawItems(); });
}

LoadoutPanel& LoadoutPanel::Build(SceneObject& parent, CollectionManager& manager, NotiBallsManager* badges) {
    SceneObject& root = S::Element(parent, "LoadoutPanel", {0.5f, 0.5f}, {1640, 760}, {0, -10});
    auto& self = root.AddBehaviour<LoadoutPanel>(manager);
    // The panel owns the sprites, while images hold plain pointers. Growth of the vector moves the
    // unique_ptrs but not the sprites, so one face can be shared by several tabs or slots.
    auto keep = [&self](std::unique_ptr<engine::Sprite> s) { return self.sprites_.emplace_back(std::move(s)).get(); };
    CollectionManager* m = &manager;
    using Badge = NotiBallsManager::Badge;

    // The character, on its own card at the left.
    SceneObject& card = S::Element(root, "CharacterCard", {0, 0.5f}, kCharacterCard, {0, 0}, {0, 0.5f});
    card.AddBehaviour<ui::Image>().sprite =
        keep(S::Panel("loadoutCharacterCard", kCharacterCard, 40, S::kWhite, 7, 12));
    SceneObject& podium = S::Element(card, "Podium", {0.5f, 0.5f}, {420, 110}, {-6, -140});
    podium.AddBehaviour<ui::Image>().sprite = keep(S::Disc("loadoutPodium", 420, S::kSky.WithAlpha(0.35f), 0));
    SceneObject& figure = S::Element(card, "Figure", {0.5f, 0.5f}, UiCharacter::kSize, {-6, 56});
    // Scaling the common parent keeps the character and its outlined copy the same size and
    // aligned.
    figure.SetLocalScale({kCharacterScale, kCharacterScale});
    // Built first so that it lies behind menuCharacter.
    self.menuCharacterStroke = &UiCharacter::Build(figure, "menuCharacterStroke", true);
    self.menuCharacter = &UiCharacter::Build(figure, "menuCharacter", false);
    self.characterName =
        &S::Label(S::Element(card, "Name", {0.5f, 1}, {480, 70}, {-6, -46}), "", 44, true, S::kOutline);
    self.characterName->fitToWidth = true;
    SceneObject& change = S::Element(card, "ChangeCharacter", {0.5f, 0}, {300, 100}, {-6, 74});
    change.AddBehaviour<ui::Image>().sprite = keep(S::Panel("loadoutChange", {300, 100}, 28, S::kGreen, 6, 6));
    TranslatedText::Set(S::Label(S::Stretched(change, "Caption", 0, 0, 10, 10), "", 40, true, S::kWhite, S::kOutline),
                        kChange)
        .fitToWidth = true;
    change.AddBehaviour<ui::Button>().onClick.AddListener([m] { m->OpenCharacterCollection(); });
    self.changeCharacterButton = &change;
    if (badges) NotiBall::Build(change, *badges, Badge::newCharactersNotiBall, {1, 1}, {-6, -6});

    // The class tabs along the top of the weapons.
    SceneObject& classes = S::Element(root, "Classes", {1, 1}, {980, kTab.y}, {-60, -10}, {1, 1});
    TranslatedText::Set(S::Label(S::Element(classes, "Caption", {0, 0.5f}, {220, kTab.y}, {0, 0}, {0, 0.5f}), "", 48,
                                 true, S::kWhite, S::kOutline, engine::HAlign::Left),
                        {"CLASS", "LUOKKA"})
        .fitToWidth = true;
    SceneObject& group = S::Element(classes, "classesTabsGroup", {0, 0.5f}, {4 * 140.0f, kTab.y}, {230, 0}, {0, 0.5f});
    self.classesTabsGroup = &group;
    const engine::Sprite* tabFace = keep(S::Panel("loadoutClassTab", kTab, 26, S::kWhite, 6, 6));
    for (int i = 0; i < kClasses; ++i) {
        // Tabs are 120 wide at steps of 140, which leaves gaps of 20. Half a tab is added because
        // the position is the tab's centre: tab 0 is centred at 60 and tab 3 at 480, ending at 540
        // inside the group's 560.
        SceneObject& o = S::Element(group, "ClassTab" + std::to_string(i), {0, 0.5f}, kTab,
                                    {140.0f * static_cast<float>(i) + kTab.x / 2, 0});
        auto& tab = o.AddBehaviour<ClassTab>();
        tab.tabImage = &o.AddBehaviour<ui::Image>();
        tab.tabImage->sprite = tabFace;
        // Every tab gets both faces, a number for unlocked and a dash for locked, and ClassTab
        // receives pointers to both.
        tab.tabUnlocked = &S::Stretched(o, "Unlocked");
        tab.tabNumberText = &S::Label(S::Stretched(*tab.tabUnlocked, "Number", 0, 0, 6, 6), "", 52, true, S::kOutline);
        tab.tabLocked = &S::Stretched(o, "Locked");
        S::Label(*tab.tabLocked, "-", 52, true, kDim);
        ClassTab* t = &tab;
        o.AddBehaviour<ui::Button>().onClick.AddListener([t] { t->PressTab(); });
        self.tabs.push_back(&tab);
    }
    // Set before UpdateMenuItems at the end, so the manager already knows the number of classes
    // when it refreshes.
    manager.classCount = kClasses;

    // The four weapon slots in two rows.
    const engine::Sprite* slotFace = keep(S::Panel("loadoutSlot", kSlot, 34, S::kWhite, 7, 10));
    for (int k = 0; k < 4; ++k) {
        // Centres measured from the panel's top right corner. Slot 0 lies at (-805, -285), slot 1
        // at (-295, -285) and slot 2 at (-805, -575), so both gaps are 40. The left column starts
        // at 1640 - 1040 = 600, clear of the 540 wide character card, and the top row at 160,
        // under the tabs that end at 110.
        const Vec2 at{-kSlot.x / 2 - (k % 2 == 0 ? 570.0f : 60.0f), -kSlot.y / 2 - (k < 2 ? 160.0f : 450.0f)};
        SceneObject& slot = S::Element(root, "WeaponSlot" + std::to_string(k), {1, 1}, kSlot, at);
        slot.AddBehaviour<ui::Image>().sprite = slotFace;
        SceneObject& frame = S::Element(slot, "Frame", {0, 0.5f}, {160, 192}, {26, 0}, {0, 0.5f});
        self.selectedWeaponFrames[static_cast<size_t>(k)] = &frame.AddBehaviour<ui::Image>();
        // Frame and icon ignore the pointer so that a press on them reaches the slot's own button.
        self.selectedWeaponFrames[static_cast<size_t>(k)]->raycastTarget = false;
        SceneObject& icon = S::Element(frame, "Icon", {0.5f, 0.5f}, {130, 130}, {0, 8});
        auto& image = icon.AddBehaviour<ui::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        self.selectedWeaponImages[static_cast<size_t>(k)] = &image;
        TranslatedText::Set(S::Label(S::Element(slot, "Caption", {0, 1}, {250, 50}, {204, -40}, {0, 0.5f}), "", 24,
                                     true, kDim, Color::Clear(), engine::HAlign::Left),
                            kSlotCaptions[k])
            .fitToWidth = true;
        // One line that shrinks to the slot: the long names are single words in Finnish.
        auto& name = S::Label(S::Element(slot, "Name", {0, 0.5f}, {250, 90}, {204, -6}, {0, 0.5f}), "", 34, true,
                              S::kOutline, Color::Clear(), engine::HAlign::Left);
        name.fitToWidth = true;
        self.selectedWeaponNames[static_cast<size_t>(k)] = &name;
        TranslatedText::Set(S::Label(S::Element(slot, "Hint", {0, 0}, {250, 40}, {204, 44}, {0, 0.5f}), "", 26, true,
                                     S::kSky, Color::Clear(), engine::HAlign::Left),
                            kChangeHint)
            .fitToWidth = true;
        const int32_t slotIndex = k;
        // The manager is given the slot number counted from 0, unlike the item type used for the
        // badge below, which counts weapons from 1.
        slot.AddBehaviour<ui::Button>().onClick.AddListener([m, slotIndex] { m->OpenWeaponCollection(slotIndex); });
        self.weaponButtons[static_cast<size_t>(k)] = &slot;
        if (badges) {
            // Item type k + 1 belongs to slot k, the same shift as in menuView.selected, where
            // entry 0 is the character.
            NotiBall::Build(slot, *badges, NotiBallsManager::NewItemsBadge(static_cast<itemType>(k + 1)), {1, 1},
                            {-8, -8});
            // The badge is found by adding the slot number to the first upgrade badge, so those
            // four enumerators must stay consecutive and in slot order. It sits 64 to the left of
            // the new-items badge, so that both can show at once.
            NotiBall::Build(slot, *badges, static_cast<Badge>(static_cast<int>(Badge::upgradeWeapon0notiBall) + k),
                            {1, 1}, {-72, -8}, true);
        }
    }
    // Comes last because the handlers this may set off write to the widgets created above.
    manager.UpdateMenuItems();
    return self;
}

void LoadoutPanel::RedrawItems() {
    const auto& view = manager_->menuView;
    const auto* utilities = UtilitiesManager::instance;
    for (size_t k = 0; k < 4; ++k) {
        // An empty slot is a null entry: it loses its picture and name but keeps the frame of tier
        // 0.
        const DefinitionsManager::Item* weapon = view.selected[k + 1];
        selectedWeaponImages[k]->sprite = weapon ? weapon->uiSprite : nullptr;
        selectedWeaponNames[k]->text = weapon ? SettingsManager::Translate(weapon->name) : "";
        // Clamped before the cast, since a negative tier would turn into a huge size_t. Tier -1
        // thus uses frame 0, while a tier beyond the end of tierSlots gets no frame sprite.
        const size_t tier = weapon ? static_cast<size_t>(std::max(0, weapon->tier)) : 0;
        selectedWeaponFrames[k]->sprite =
            utilities && tier < utilities->tierSlots.size() ? utilities->tierSlots[tier] : nullptr;
    }
    const DefinitionsManager::Item* character = view.selected[0];
    // Both copies must get the same character, or the outline would not match the figure.
    menuCharacter->UpdateVisuals(character);
    menuCharacterStroke->UpdateVisuals(character);
    characterName->text = character ? SettingsManager::Translate(character->name) : "";
}

void LoadoutPanel::RedrawTabs() {
    const auto& view = manager_->menuView;
    // Each tab is told its own index and the selected class, so a change of class updates the old
    // and the new tab alike.
    for (size_t i = 0; i < tabs.size(); ++i) tabs[i]->Redraw(static_cast<int>(i), view.selectedClass);
}
