/*
 * Builds an item card and fills it from the item's definition and the player's progress. Build
 * makes the widgets for all states once, side by side; UpdateVisuals then picks which of them
 * show, so one card can be reused for another item. UpdateVisuals also stores linkedItem_, which
 * the button handlers pass to CollectionManager after checking the lock. The handlers don't redraw
 * prices, levels or buttons themselves; those change only when UpdateVisuals runs again.
 */
#include "progression/ItemElement.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/LevelManager.h"
#include "progression/NotiBallsManager.h"
#include "progression/StatElement.h"
#include "progression/UiCharacter.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
using Item = DefinitionsManager::Item;
using itemType = DefinitionsManager::itemType;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
constexpr Vec2 kButton{172, 92};
constexpr Vec2 kFrame{260, 312};
constexpr float kRowHeight = 44;
constexpr Color kGrey{0.62f, 0.66f, 0.74f, 1};
// The face of an upgrade that cannot be bought now, as the talents' upgrade button dims.
constexpr Color kDimmedFace{0.6f, 0.62f, 0.66f, 1};

// Card sprites are shared by every card and live as long as the program.
const Sprite& Kept(const std::string& key, const std::function<std::unique_ptr<Sprite>()>& make) {
    // The key alone identifies a sprite: `make` runs on the first request and is ignored for that
    // key afterwards, so two different looks need two different keys. The map owns the sprites
    // through unique_ptr, so returned references stay valid as it grows.
    static std::map<std::string, std::unique_ptr<Sprite>> kept;
    auto& slot = kept[key];
    if (!slot) slot = make();
    return *slot;
}

// The name is the cache key, so the colour counts only the first time a name is used.
const Sprite& ButtonFace(const char* name, Color face) {
    return Kept(name, [&] { return S::Panel(name, kButton, 24, face, 5, 6); });
}

const Sprite& Check() {
    return Kept("cardCheck", [] {
        auto s = S::Disc("cardCheck", 64, S::kGreen, 5, 3);
        engine::Shape tick;
        tick.kind = engine::Shape::Kind::Line;
        tick.points = {{-14, 0}, {-4, -11}, {15, 11}};
        tick.width = 8;
        tick.fill = S::kWhite;
        s->shapes.push_back(tick);
        return s;
    });
}

const Sprite& Star() {
    return Kept("cardClubStar", [] {
        auto s = std::make_unique<Sprite>();
        s->name = "cardClubStar";
        s->size = {80, 80};
        engine::Shape star;
        star.kind = engine::Shape::Kind::Polygon;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees (0.6283 radians) apart, starting from a quarter turn so that
            // a tip points straight up. Even points lie at radius 36 and odd ones at 16, which
            // gives five tips: i = 0 is at about (0, 36), i = 1 at about (-9.4, 12.9).
            const float a = 1.5708f + static_cast<float>(i) * 0.6283f;
            const float r = i % 2 == 0 ? 36.0f : 16.0f;
            star.points.push_back({r * std::cos(a), r * std::sin(a)});
        }
        star.fill = S::kSun;
        star.outline = S::kOutline;
        star.outlineWidth = 5;
        s->shapes.push_back(star);
        return s;
    });
}

const Sprite& Padlock() {
    return Kept("cardPadlock", [] { return S::Padlock("cardPadlock"); });
}

// For pictures that must not catch taps, so that a press reaches whatever lies beneath. The sprite
// is not owned here and may be null, as for the frame and the item picture, which UpdateVisuals
// sets later.
ui::Image& Picture(SceneObject& o, const Sprite* sprite, Color color = Color::White()) {
    auto& image = o.AddBehaviour<ui::Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// A card button with its caption; returns the button object.
SceneObject& CardButton(SceneObject& card, const std::string& name, const Sprite& face, Vec2 at,
                        const std::vector<std::string>& caption, ui::Text** label, std::function<void()> onClick) {
    SceneObject& o = S::Element(card, name, {0.5f, 0}, kButton, at);
    // Added directly rather than through Picture, which would turn off raycastTarget and leave the
    // button with nothing to press.
    o.AddBehaviour<ui::Image>().sprite = &face;
    auto& button = o.AddBehaviour<ui::Button>();
    button.onClick.AddListener(std::move(onClick));
    ui::Text& text = S::Label(S::Stretched(o, "Caption", 6, 0, 12, 10), "", 30, true, S::kWhite, S::kOutline);
    // An empty caption leaves the label blank for the caller, who gets it through `label`: the
    // upgrade and purchase buttons write their prices there.
    if (!caption.empty()) TranslatedText::Set(text, caption).fitToWidth = true;
    if (label) *label = &text;
    return o;
}

// A stat row: the name and amount on a line, the bar under them.
StatElement& StatRow(SceneObject& holder, int i) {
    // Rows are placed by their centres below 10 units of padding: row 0 at -32, row 1 at -76, row
    // 4 at -208. Row 4 therefore ends at -230, which leaves 10 units free in the 240 high holder.
    SceneObject& row = S::Element(holder, "Stat" + std::to_string(i), {0.5f, 1}, {336, kRowHeight},
                                  {0, -10 - kRowHeight * (static_cast<float>(i) + 0.5f)});
    auto& stat = row.AddBehaviour<StatElement>();
    stat.statNameText = &S::Label(S::Element(row, "Name", {0, 1}, {250, 26}, {0, 0}, {0, 1}), "", 20, true, S::kWhite,
                                  Color::Clear(), engine::HAlign::Left);
    stat.statNameText->fitToWidth = true;
    SceneObject& track = S::Element(row, "Track", {0, 0}, {232, 14}, {0, 4}, {0, 0});
    Picture(track, &Kept("cardTrack", [] { return S::Panel("cardTrack", {232, 14}, 6, S::kOutline, 0); }));
    // Added before Bar so that it lies behind it, and only the part longer than Bar is seen as the
    // preview. Both have their pivot on the left edge, so scaling x fills them from left to right.
    SceneObject& next = S::Element(track, "Next", {0, 0.5f}, {232, 14}, {0, 0}, {0, 0.5f});
    Picture(next, &Kept("cardBarNext", [] { return S::Panel("cardBarNext", {232, 14}, 6, S::kMint, 0); }));
    stat.upgradeBarToScale = &next;
    SceneObject& bar = S::Element(track, "Bar", {0, 0.5f}, {232, 14}, {0, 0}, {0, 0.5f});
    Picture(bar, &Kept("cardBar", [] { return S::Panel("cardBar", {232, 14}, 6, S::kSun, 0); }));
    stat.barToScale = &bar;
    stat.statAmountText = &S::Label(S::Element(row, "Amount", {1, 0.5f}, {56, kRowHeight}, {0, 0}, {1, 0.5f}), "", 28,
                                    true, S::kWhite, Color::Clear(), engine::HAlign::Right);
    stat.plusOneText = &S::Label(S::Element(row, "PlusOne", {1, 0}, {48, 24}, {-58, -1}, {1, 0}), "+1", 20, true,
                                 S::kMint, Color::Clear(), engine::HAlign::Right);
    return stat;
}

// Accepts null and skips SetActive when the state already matches, so repeated updates don't
// toggle objects for nothing.
void Show(SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

void Click() {
    if (AudioManager* audio = AudioManager::instance) audio->PlayRequestedClip(audio->clickSound, 0.75f);
}
}  // namespace

ItemElement& ItemElement::Build(SceneObject& group) {
    // The list lays out the card's root; what the card draws sits in `Card`, which the lock
    // shrinks about its centre.
    SceneObject& root = S::Element(group, "ItemElement", {0, 0.5f}, kSize);
    ItemElement& self = root.AddBehaviour<ItemElement>();
    SceneObject& card = S::Stretched(root, "Card");
    self.card_ = &card;
    card.AddBehaviour<ui::Image>().sprite =
        &Kept("cardBack", [] { return S::Panel("cardBack", kSize, 36, S::kWhite, 6, 10); });
    // The button handlers capture the card itself. The buttons are descendants of the root that
    // carries it, so they belong to the same object tree.
    ItemElement* me = &self;

    self.nameText = &S::Label(S::Element(card, "Name", {0.5f, 1}, {360, 60}, {-4, -46}), "", 34, true, S::kOutline);
    self.nameText->fitToWidth = true;

    SceneObject& frame = S::Element(card, "Frame", {0.5f, 1}, kFrame, {-4, -246});
    self.slotImage = &Picture(frame, nullptr);
    SceneObject& icon = S::Element(frame, "ItemImage", {0.5f, 0.5f}, {210, 210}, {0, 10});
    self.itemImage = &Picture(icon, nullptr);
    self.itemImage->preserveAspect = true;
    SceneObject& characters = S::Element(frame, "CharacterHolder", {0.5f, 0.5f}, UiCharacter::kSize, {0, 4});
    characters.SetLocalScale({kCharacterScale, kCharacterScale});
    self.characterHolder = &characters;
    // Added before the character so that it lies behind it. Both get the same item in
    // UpdateVisuals and have to stay in step.
    self.strokeCharacter = &UiCharacter::Build(characters, "StrokeCharacter", true);
    self.character = &UiCharacter::Build(characters, "Character", false);

    SceneObject& tag = S::Element(frame, "NewTag", {0, 1}, {112, 52}, {6, -2});
    Picture(tag, &Kept("cardNew", [] { return S::Panel("cardNew", {112, 52}, 18, S::kCoral, 5, 4); }));
    TranslatedText::Set(S::Label(S::Stretched(tag, "Text", 0, 0, 6, 6), "", 28, true, S::kWhite, S::kOutline),
                        {"NEW", "UUSI"})
        .fitToWidth = true;
    self.newTag = &tag;
    // Low enough on the frame's corner to stay clear of the name above it.
    SceneObject& club = S::Element(frame, "ClubSymbol", {1, 1}, {80, 80}, {-4, -30});
    Picture(club, &Star());
    self.clubSymbol = &club;
    SceneObject& mark = S::Element(frame, "Equipped", {1, 0}, {64, 64}, {-2, 6});
    Picture(mark, &Check());
    self.equipped = &mark;

    self.levelText = &S::Label(S::Element(card, "Level", {0.5f, 1}, {360, 44}, {-4, -432}), "", 30, true, S::kOutline);

    // The height is 20 + 5 * 44 = 240: 10 units of padding above and below the rows that StatRow
    // places. Changing kStatRows changes this box but not the fixed positions of the card's other
    // parts.
    const Vec2 statsSize{356, 20 + kStatRows * kRowHeight};
    SceneObject& stats = S::Element(card, "StatsHolder", {0.5f, 1}, statsSize, {-4, -462}, {0.5f, 1});
    self.statsHolder = &stats;
    self.statsBaseImage =
        &Picture(stats, &Kept("cardStats", [statsSize] { return S::Panel("cardStats", statsSize, 20, S::kWhite, 4); }));
    for (int i = 0; i < kStatRows; ++i) self.statsGroup.push_back(&StatRow(stats, i));

    // Shares its centre with the upgrade button and is 28 units larger both ways, 200 by 120
    // against 172 by 92, so a rim of 14 units glows around the button. It is added first to lie
    // behind it.
    SceneObject& flash = S::Element(card, "UpgradeCanAffordFlash", {0.5f, 0}, kButton + Vec2{28, 28}, {92, 64});
    Picture(flash, &Kept("cardFlash", [] { return S::Panel("cardFlash", kButton + Vec2{28, 28}, 34, S::kSun, 0); }));
    // Update drives this group's alpha to make the flash breathe.
    flash.AddBehaviour<ui::CanvasGroup>().blocksRaycasts = false;
    self.upgradeCanAffordFlash = &flash;

    // Shares its place with the equipped button, and UpdateVisuals shows exactly one of the two.
    // The upgrade, maxed and purchase buttons share the place on the right in the same way, so no
    // two of those may be shown together.
    self.equipButton = &CardButton(card, "EquipButton", ButtonFace("cardEquip", S::kGreen), {-92, 64},
                                   {"EQUIP", "VALITSE"}, nullptr, [me] { me->EquipThis(); });
    self.equippedButton = &CardButton(card, "EquippedButton", ButtonFace("cardEquipped", kGrey), {-92, 64},
                                      {"EQUIPPED", "VALITTU"}, nullptr, [me] { me->EquipThis(); });
    if (auto* caption = self.equippedButton->GetBehaviourInChildren<ui::Text>()) caption->style.fontSize = 24;
    self.upgradeButton = &CardButton(card, "UpgradeButton", ButtonFace("cardUpgrade", S::kOrange), {92, 64}, {},
                                     &self.upgradePriceSlot, [me] { me->UpgradeThis(); });
    SceneObject& priceLock = S::Element(*self.upgradeButton, "LockedMark", {0, 0.5f}, {30, 34}, {30, 3});
    Picture(priceLock, &Padlock());
    self.upgradeLockedMark = &priceLock;
    // The empty handler makes this a label in the shape of a button: pressing it does nothing.
    self.maxedButton = &CardButton(card, "MaxedButton", ButtonFace("cardMaxed", S::kSun), {92, 64}, {"MAXED", "TÄYSI"},
                                   nullptr, [] {});
    self.purchaseButton = &CardButton(card, "PurchaseButton", ButtonFace("cardPurchase", S::kSky), {92, 64}, {},
                                      &self.purchasePriceSlot, [me] { me->PurchaseThis(); });
    self.bottomAmount = &S::Element(card, "BottomAmount", {0.5f, 0}, {300, 40}, {0, 8});
    S::Label(*self.bottomAmount, "", 26, true, S::kOutline);

    // The lock covers the whole card and keeps its buttons from being pressed.
    SceneObject& lock = S::Stretched(card, "LockedHolder", 4, 4, 10, 14);
    Picture(lock, &Kept("cardLock", [] {
                return S::Panel("cardLock", kSize - Vec2{14, 18}, 32, S::kOutline.WithAlpha(0.72f), 0);
            }));
    // Picture has just turned this off. Without it, taps would pass through the lock to the
    // buttons underneath.
    lock.GetBehaviour<ui::Image>()->raycastTarget = true;
    self.lockedHolder = &lock;
    Picture(S::Element(lock, "Padlock", {0.5f, 0.5f}, {110, 122}, {0, 120}), &Padlock());
    // Builds one lock page of caption, number and sentence, handing the two changing texts back
    // through the pointers. Both pages cover the same area, so UpdateVisuals has to show just one
    // of them.
    auto lockPart = [&](const char* name, const std::vector<std::string>& caption, ui::Text** number,
                        ui::Text** sentence) {
        SceneObject& part = S::Stretched(lock, name);
        TranslatedText::Set(
            S::Label(S::Element(part, "Caption", {0.5f, 0.5f}, {340, 40}, {0, -80}), "", 28, true, kGrey), caption)
            .fitToWidth = true;
        *number = &S::Label(S::Element(part, "Number", {0.5f, 0.5f}, {340, 110}, {0, -150}), "", 96, true, S::kSun,
                            S::kOutline);
        *sentence =
            &S::Label(S::Element(part, "Sentence", {0.5f, 0.5f}, {340, 90}, {0, -245}), "", 30, true, S::kWhite);
        (*sentence)->style.wrap = true;
        return &part;
    };
    self.lockedBylevel =
        lockPart("LockedByLevel", {"LEVEL", "TASO"}, &self.lockedLevelReqText, &self.lockedLevelReqText2);
    self.lockedByStreak = lockPart("LockedByStreak", {"KILL STREAK", "TAPPOPUTKI"}, &self.lockedStreakReqText,
                                   &self.lockedStreakReqText2);
    return self;
}

// A null item or a missing CollectionManager leaves the card as it was, including the linkedItem_
// of its previous item. Otherwise the optional parts are set or reset on each run, because the
// card may have shown another kind of item before.
void ItemElement::UpdateVisuals(const Item* item) {
    CollectionManager* cm = CollectionManager::instance;
    if (!item || !cm) return;
    const bool isCharacter = item->itemType == itemType::Character;
    const bool club = item->tier == CollectionManager::kClubTier;
    const int32_t coins = cm->RequestAmount(DocumentKeys::kCurrency);
    Show(characterHolder, isCharacter);

    // Characters unlock by the longest kill streak and other items by player level. A missing
    // manager counts as 0 progress, so any item with a requirement of 1 or more then shows as
    // locked.
    const int32_t progress =
        isCharacter
            ? (CloudManager::instance ? CloudManager::instance->GetStat(std::string(DocumentKeys::kStatLongestStreak))
                                      : 0)
            : (LevelManager::instance ? LevelManager::instance->GetPlayerLevel() : 0);
    // Meeting the requirement exactly is enough: with a requirement of 5, progress 4 is locked and
    // progress 5 is open.
    const bool locked = progress < item->unlockLevelRequirement;
    card_->SetLocalScale(locked ? Vec2{kLockedScale, kLockedScale} : Vec2{1, 1});
    Show(lockedHolder, locked);
    // Chosen whether or not the card is locked; as children of lockedHolder, the pages can only be
    // seen while it is shown.
    Show(lockedByStreak, isCharacter);
    Show(lockedBylevel, !isCharacter);
    const std::string requirement = std::to_string(item->unlockLevelRequirement);
    lockedLevelReqText->text = lockedStreakReqText->text = requirement;
    lockedLevelReqText2->text = SettingsManager::Translate({"Reach level ", "Saavuta taso "}) + requirement;
    lockedStreakReqText2->text = SettingsManager::Translate({"Get ", "Tee "}) + requirement +
                                 SettingsManager::Translate({" kills in a row", " tappoa putkeen"});

    const bool isEquipped = cm->IsItemEquipped(item, cm->selectedClassCached);
    // These parts start hidden and are turned on further down only where they apply. Characters
    // skip that block, so without the reset a card reused from a weapon would keep the weapon's
    // buttons.
    Show(upgradeCanAffordFlash, false);
    Show(equipButton, !isEquipped);
    Show(equippedButton, isEquipped);
    Show(equipped, isEquipped);
    Show(purchaseButton, false);
    Show(upgradeButton, false);
    Show(maxedButton, false);
    itemImage->SetEnabled(true);
    // The handlers and RemoveFromNew act on this pointer, not on a copy, so the item must outlive
    // its use by the card.
    linkedItem_ = item;
    Show(newTag, NotiBallsManager::instance && NotiBallsManager::instance->IsEntryItemNew(item));

    itemImage->sprite = item->uiSprite;
    nameText->text = SettingsManager::Translate(item->name);
    const auto* utilities = UtilitiesManager::instance;
    // Negative tiers use entry 0. A tier past the end of a table gets no frame sprite and the
    // outline colour: with 4 entries, that starts at tier 4.
    const size_t tier = static_cast<size_t>(std::max(0, item->tier));
    slotImage->sprite = utilities && tier < utilities->tierSlots.size() ? utilities->tierSlots[tier] : nullptr;
    const Color dark =
        utilities && tier < utilities->tierDarkColors.size() ? utilities->tierDarkColors[tier] : S::kOutline;
    statsBaseImage->color = dark;
    levelText->color = dark;
    Show(bottomAmount, false);

    // Levels are stored from 0 but shown from 1: a stored level of 2 with a highest level of 9
    // reads "LEVEL 3 / 10".
    const int32_t level = cm->ReadInventory(item, "Level");
    levelText->text = SettingsManager::Translate({"LEVEL ", "TASO "}) + std::to_string(level + 1) + " / " +
                      std::to_string(cm->GetItemMaxPotentialLevel(item) + 1);

    const bool maxed = cm->IsItemAbsolutelyMaxed(item);
    const bool upgradable = !isCharacter && !maxed;
    // Three outcomes for items other than characters: not maxed shows the upgrade button, maxed
    // shows the maxed button, and a maxed club item shows neither. Coins equal to the price are
    // enough for the flash.
    if (!isCharacter) {
        Show(upgradeButton, upgradable);
        Show(maxedButton, maxed && !club);
        Show(upgradeCanAffordFlash, upgradable && coins >= cm->GetUpgradePrice(item));
    }
    // Alone at the bottom (characters, club items) the equip button takes the middle.
    const float equipX = upgradeButton->activeSelf() || maxedButton->activeSelf() ? -92 : 0;
    // Has to follow the block above, because the position depends on which right-hand button ended
    // up shown. Both equip buttons move although only one is visible, so swapping them causes no
    // jump.
    for (SceneObject* b : {equipButton, equippedButton})
        b->GetBehaviour<ui::RectTransform>()->anchoredPosition.x = equipX;

    // All rows are hidden first, then one is shown for each stat. Stats beyond the fifth have no
    // row and are left out.
    for (StatElement* row : statsGroup) Show(&row->object(), false);
    for (size_t i = 0; i < item->stats.size() && i < statsGroup.size(); ++i) {
        StatElement& row = *statsGroup[i];
        // Each item level adds one point to every stat: a base of 3 at stored level 2 gives 5. The
        // preview bar is then drawn for 6, which matches the "+1" text.
        const int32_t amount = item->stats[i].statLevel + level;
        row.statAmountText->text = std::to_string(amount);
        TranslatedText::Set(*row.statNameText, DefinitionsManager::StatTypeLabel(item->stats[i].statType));
        Show(&row.object(), true);
        // A scale of 1 is the full 232 units of the track, reached when the amount equals
        // kFullBarPoints. The cast keeps the division from being cut to a whole number.
        row.barToScale->SetLocalScale({static_cast<float>(amount) / StatElement::kFullBarPoints, 1});
        row.upgradeBarToScale->SetLocalScale({static_cast<float>(amount + 1) / StatElement::kFullBarPoints, 1});
        Show(row.upgradeBarToScale, upgradable);
        Show(&row.plusOneText->object(), upgradable);
    }
    Show(statsHolder, !item->stats.empty());

    // Runs for characters too, although their upgrade button is hidden, so priceLook_ is set for
    // whichever item the card holds.
    ShowPrice(cm->GetUpgradePrice(item), locked, coins);
    purchasePriceSlot->text = "<sprite=1>" + UtilitiesManager::HandleBigNumbers(cm->GetItemPurchasePrice(item), false);

    // Must come after the general setup, as it undoes parts of it: the layered character replaces
    // the flat picture, and the level line goes blank.
    if (isCharacter) {
        strokeCharacter->UpdateVisuals(item);
        character->UpdateVisuals(item);
        itemImage->SetEnabled(false);
        levelText->text = "";
    }
    if (club) levelText->text = "";
    Show(clubSymbol, club);
}

void ItemElement::ShowPrice(int32_t price, bool locked, int32_t coins) {
    // The lock wins over the coins. For a price of 100, a locked item reads Locked even with 500
    // coins; unlocked, 99 coins give TooFewCoins and 100 give Affordable.
    priceLook_ = locked ? PriceLook::Locked : coins < price ? PriceLook::TooFewCoins : PriceLook::Affordable;
    const std::string amount = UtilitiesManager::HandleBigNumbers(price, false);
    // Locked, the padlock takes the coin's place: coins alone would not open it.
    upgradePriceSlot->text = priceLook_ == PriceLook::Locked ? amount : "<sprite=0>" + amount;
    upgradePriceSlot->style.color = priceLook_ == PriceLook::TooFewCoins ? S::kCoral : S::kWhite;
    Show(upgradeLockedMark, priceLook_ == PriceLook::Locked);
    // Dimming is only a look: UpgradeThis doesn't read priceLook_, so pressing a dimmed button on
    // an unlocked card still calls UpgradeItem.
    if (auto* face = upgradeButton->GetBehaviour<ui::Image>())
        face->color = priceLook_ == PriceLook::Affordable ? Color::White() : kDimmedFace;
}

void ItemElement::Update(float dt) {
    // The affordable upgrade breathes so it catches the eye.
    if (!upgradeCanAffordFlash || !upgradeCanAffordFlash->activeSelf()) return;
    // The clock runs only while the flash is shown. The alpha swings between 0.1 and 1.0, and with
    // dt in seconds one breath takes about 1.26 seconds (2 pi / 5).
    flashClock_ += dt;
    if (auto* group = upgradeCanAffordFlash->GetBehaviour<ui::CanvasGroup>())
        group->alpha = 0.55f + 0.45f * std::sin(flashClock_ * 5.0f);
}

void ItemElement::PressThis() { RemoveFromNew(); }

// Serves both the equip and the equipped button, so EquipItem can receive an item that is already
// equipped. On a locked card nothing is equipped, but the new tag still goes and the click still
// sounds.
void ItemElement::EquipThis() {
    if (!lockedHolder->activeSelf() && CollectionManager::instance) CollectionManager::instance->EquipItem(linkedItem_);
    RemoveFromNew();
    Click();
}

// The lock is read from lockedHolder, so it is as fresh as the last UpdateVisuals. The price isn't
// checked here; UpgradeItem is called whatever the coins.
void ItemElement::UpgradeThis() {
    if (!lockedHolder->activeSelf() && CollectionManager::instance)
        CollectionManager::instance->UpgradeItem(linkedItem_);
    RemoveFromNew();
    Click();
}

// Unlike equipping and upgrading, it doesn't call RemoveFromNew itself.
void ItemElement::PurchaseThis() {
    if (!lockedHolder->activeSelf() && CollectionManager::instance)
        CollectionManager::instance->PurchaseItem(linkedItem_);
    Click();
}

// The visible tag serves as the "still new" flag. Once it is hidden, further taps return early and
// HandleNewItems isn't called again until an update shows the tag anew.
void ItemElement::RemoveFromNew() {
    if (!newTag || !newTag->activeSelf()) return;
    newTag->SetActive(false);
    if (NotiBallsManager::instance) NotiBallsManager::instance->HandleNewItems(linkedItem_, false);
}
