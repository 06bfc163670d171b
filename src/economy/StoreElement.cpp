/*
 * Builds a store card once as an empty shell and lets Show fill it from a product's view, so a
 * card can be used again for another product. Build keeps pointers to the changing parts and fixes
 * the order of the children under multipleItems, which Show addresses by index. Show also stores
 * the product that BuyThisElement later hands to the store manager. The sprites come from a Look,
 * which owns them and must outlive the cards built with it.
 */
#include "economy/StoreElement.h"

#include "account/TranslatedText.h"

#include <algorithm>
#include <cmath>

#include "account/SettingsManager.h"
#include "economy/EconomyLook.h"
#include "economy/PriceSlot.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
constexpr Color kGrey{0.62f, 0.66f, 0.74f, 1};
constexpr Vec2 kPriceSize{250, 86};
constexpr float kSlotWidth = 120;             // an item line's column on a card with two lines
constexpr float kSlotSpace = 4;               // between the amounts of neighbouring lines
constexpr float kBackSize = 92;               // the round background of a line's picture, at most
constexpr float kJoinerGap = 3;               // between a "+" joiner and the backgrounds beside it
// Kept as a ratio so the margin scales: a background of 60 holds a picture of about 45.7.
constexpr float kPictureInBack = 70.0f / 92;  // a line's picture inside its background
const std::vector<std::string> kWatch{"Watch", "Katso"};

std::unique_ptr<Sprite> PlayIcon() {
    auto s = std::make_unique<Sprite>();
    s->name = "storePlayIcon";
    s->size = {60, 60};
    // The disc comes first so that the triangle lies on it.
    s->shapes.push_back(S::Circle({0, 0}, 27, S::kWhite, 5));
    engine::Shape tri;
    tri.kind = engine::Shape::Kind::Polygon;
    tri.points = {{-8, 13}, {14, 0}, {-8, -13}};
    tri.fill = S::kSky;
    s->shapes.push_back(tri);
    return s;
}

std::unique_ptr<Sprite> Plus() {
    auto s = std::make_unique<Sprite>();
    s->name = "storePlus";
    s->size = {40, 40};
    // One rounded bar, added twice with a quarter turn between.
    for (float rot : {0.0f, 90.0f}) {
        engine::Shape bar;
        bar.kind = engine::Shape::Kind::Rect;
        bar.size = {32, 10};
        bar.corner = 5;
        bar.rotation = rot;
        bar.fill = S::kOutline;
        s->shapes.push_back(bar);
    }
    return s;
}

// The pill sprite is white and takes its colour here, so one sprite serves the differently
// coloured price parts. It lets presses through to the card's button.
SceneObject& PricePart(SceneObject& parent, const char* name, const Sprite* pill, Color color) {
    SceneObject& part = S::Stretched(parent, name);
    auto& image = part.AddBehaviour<ui::Image>();
    image.sprite = pill;
    image.color = color;
    image.raycastTarget = false;
    return part;
}
}  // namespace

// The card, ribbon, badge and pill are white so that each image can tint them. owned holds the
// sprites, and the other members only point to them.
std::unique_ptr<StoreElement::Look> StoreElement::Look::Make() {
    auto look = std::make_unique<Look>();
    auto keep = [&look](std::unique_ptr<Sprite> s) {
        look->owned.push_back(std::move(s));
        return look->owned.back().get();
    };
    look->card = keep(S::Panel("storeCard", kSize, 36, S::kWhite, 7, 12));
    look->ribbon = keep(S::Panel("storeRibbon", {150, 56}, 22, S::kWhite, 5, 6));
    look->badge = keep(S::Disc("storeBadge", 110, S::kWhite, 6, 6));
    look->pricePill = keep(S::Panel("storePricePill", kPriceSize, 30, S::kWhite, 6, 8));
    look->plus = keep(Plus());
    look->play = keep(PlayIcon());
    look->glow = keep(S::Rays("storeGlow", 260, S::kSun.WithAlpha(0.35f)));
    return look;
}

StoreElement& StoreElement::Build(SceneObject& group, const Look& look) {
    SceneObject& card = S::Element(group, "StoreElement", {0.5f, 0.5f}, kSize);
    StoreElement& self = card.AddBehaviour<StoreElement>();
    // One image serves as the card's face and as the button's target, so the press belongs to the
    // whole card.
    auto& background = card.AddBehaviour<ui::Image>();
    background.sprite = look.card;
    self.slotImage = &background;
    self.defaultSlotImage = look.card;
    auto& press = card.AddBehaviour<ui::Button>();
    press.targetGraphic = &background;
    StoreElement* me = &self;
    press.onClick.AddListener([me] { me->BuyThisElement(); });

    // The picture of a single-item card over a soft glow.
    SceneObject& single = S::Element(card, "SingleItem", {0.5f, 0.5f}, {260, 220}, {-4, 26});
    auto& glow = S::Stretched(single, "Glow").AddBehaviour<ui::Image>();
    glow.sprite = look.glow;
    glow.preserveAspect = true;
    glow.raycastTarget = false;
    auto& picture = S::Element(single, "ItemImage", {0.5f, 0.5f}, {190, 190}).AddBehaviour<ui::Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    self.itemImage = &picture;
    self.singleItem = &single;

    // Up to three item lines: slots 0, 2, 4 with "+" joiners 1 and 3 between them.
    SceneObject& multiple = S::Element(card, "MultipleItems", {0.5f, 0.5f}, {280, 200}, {-4, 20});
    // The order of the children is a contract with Show: line i is child 2 * i, and the joiner
    // before it is 2 * i - 1. Inside a slot, 0 is the background, 1 the picture and 2 the amount.
    for (int i = 0; i < 5; ++i) {
        if (i % 2 == 1) {
            auto& joiner =
                S::Element(multiple, "Joiner" + std::to_string(i), {0.5f, 0.5f}, {34, 34}).AddBehaviour<ui::Image>();
            joiner.sprite = look.plus;
            joiner.raycastTarget = false;
            continue;
        }
        SceneObject& slot = S::Element(multiple, "Slot" + std::to_string(i), {0.5f, 0.5f}, {kSlotWidth, 150});
        auto& back = S::Element(slot, "Back", {0.5f, 0.5f}, {kBackSize, kBackSize}, {0, 22}).AddBehaviour<ui::Image>();
        back.sprite = look.badge;
        back.color = S::kPaper;
        back.raycastTarget = false;
        auto& icon = S::Element(slot, "Picture", {0.5f, 0.5f}, Vec2{kBackSize, kBackSize} * kPictureInBack, {-2, 24})
                         .AddBehaviour<ui::Image>();
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        // Each amount shrinks to the width of its own slot, so three lines do not run together.
        S::Label(S::Element(slot, "Amount", {0.5f, 0.5f}, {kSlotWidth, 44}, {0, -46}), "", 26, true, S::kOutline)
            .fitToWidth = true;
    }
    self.multipleItems = &multiple;

    // Name and amount lie almost on the same strip at the top; nameShown and amountShown in the
    // view decide which appears.
    self.nameText =
        &S::Label(S::Element(card, "Name", {0.5f, 1}, {270, 60}, {-4, -22}, {0.5f, 1}), "", 34, true, S::kOutline);
    self.nameText->fitToWidth = true;
    self.amountText = &S::Label(S::Element(card, "Amount", {0.5f, 1}, {270, 64}, {-4, -20}, {0.5f, 1}), "", 46, true,
                                S::kWhite, S::kOutline);
    self.descText = &S::Label(S::Element(card, "Desc", {0.5f, 0}, {260, 40}, {-4, 126}, {0.5f, 0}), "", 26, false,
                              S::kOutline.WithAlpha(0.75f));

    // Savings ribbon across the top right corner, value badge at the top left.
    SceneObject& savings = S::Element(card, "Savings", {1, 1}, {150, 56}, {22, 14}, {1, 1});
    auto& ribbon = savings.AddBehaviour<ui::Image>();
    // The savings, value and new tags share this one sprite and differ by tint.
    ribbon.sprite = look.ribbon;
    ribbon.color = S::kCoral;
    ribbon.raycastTarget = false;
    self.savingsText =
        &S::Label(S::Stretched(savings, "SavingsText", 6, 4, 10, 10), "", 28, true, S::kWhite, S::kOutline);
    self.savingsText->fitToWidth = true;
    self.savingsHolder = &savings;
    // The value pill sits just over the price.
    SceneObject& value = S::Element(card, "ExtraValue", {0.5f, 0}, {170, 44}, {-4, 116}, {0.5f, 0});
    auto& badge = value.AddBehaviour<ui::Image>();
    badge.sprite = look.ribbon;
    badge.color = S::kSun;
    badge.raycastTarget = false;
    self.extraValueText = &S::Label(S::Stretched(value, "ExtraValueText", 4, 2, 10, 8), "", 26, true, S::kOutline);
    self.extraValueHolder = &value;

    SceneObject& info = S::Element(card, "ExtraInfo", {0.5f, 0}, {240, 40}, {-4, 100}, {0.5f, 0});
    self.extraInfoText = &S::Label(info, "", 24, false, S::kOutline);
    // Starts hidden, and Show hides and clears it again.
    info.SetActive(false);
    self.extraInfoHolder = &info;
    SceneObject& tag = S::Element(card, "NewTag", {0, 1}, {100, 48}, {8, -8}, {0, 1});
    tag.AddBehaviour<ui::Image>().sprite = look.ribbon;
    tag.GetBehaviour<ui::Image>()->color = S::kGreen;
    TranslatedText::Set(S::Label(S::Stretched(tag, "NewText", 0, 0, 6, 6), "", 26, true, S::kWhite, S::kOutline),
                        {"NEW", "UUSI"});
    tag.SetActive(false);
    self.newTag = &tag;

    // The price along the bottom edge.
    SceneObject& price = S::Element(card, "Price", {0.5f, 0}, kPriceSize, {-4, 24}, {0.5f, 0});
    // The free, advert and normal parts fill the same rectangle; PriceSlot::UpdateSlot shows the
    // one for the price kind.
    auto& slot = price.AddBehaviour<PriceSlot>();
    SceneObject& freePart = PricePart(price, "Free", look.pricePill, S::kGreen);
    TranslatedText::Set(S::Label(S::Stretched(freePart, "FreeText", 0, 0, 8, 8), "", 40, true, S::kWhite, S::kOutline),
                        EconomyLook::kFree);
    SceneObject& adPart = PricePart(price, "Ad", look.pricePill, S::kSky);
    auto& play = S::Element(adPart, "Play", {0, 0.5f}, {60, 60}, {20, 4}, {0, 0.5f}).AddBehaviour<ui::Image>();
    play.sprite = look.play;
    play.raycastTarget = false;
    TranslatedText::Set(S::Label(S::Stretched(adPart, "AdText", 70, 0, 8, 8), "", 38, true, S::kWhite, S::kOutline),
                        kWatch);
    // Both pills lie under one price text, so only the colour behind it changes with
    // affordability.
    SceneObject& normal = S::Stretched(price, "Normal");
    SceneObject& affordable = PricePart(normal, "Affordable", look.pricePill, S::kGreen);
    SceneObject& tooDear = PricePart(normal, "NotAffordable", look.pricePill, kGrey);
    (void)affordable;
    slot.normalPriceText =
        &S::Label(S::Stretched(normal, "PriceText", 0, 0, 8, 8), "", 40, true, S::kWhite, S::kOutline);
    slot.free = &freePart;
    slot.ad = &adPart;
    slot.normal = &normal;
    slot.linkedAffordableHolder = &affordable;
    slot.notAffordableHolder = &tooDear;
    self.priceSlot = &slot;
    return self;
}

// Replaces what an earlier product left on the card. The card is on while it is filled, and the
// last line decides whether it stays so.
void StoreElement::Show(const StoreManager::CardView& card) {
    object().SetActive(true);
    extraInfoHolder->SetActive(false);
    newTag->SetActive(false);
    extraInfoText->text.clear();
    // Without a sprite of its own the product gets the plain card; the tint applies to either.
    slotImage->sprite = card.slotSprite ? card.slotSprite : defaultSlotImage;
    slotImage->color = card.slotTint;

    singleItem->SetActive(card.singleItem);
    multipleItems->SetActive(!card.singleItem);
    // The large amount text is written only for a single item; several lines carry their amounts
    // in their slots.
    if (card.singleItem) {
        itemImage->sprite = card.itemImage;
        amountText->text = card.amountText;
    } else {
        // All the slots and joiners go off first, so a card with two lines shows nothing left from
        // one with three.
        for (size_t i = 0; i < multipleItems->childCount(); ++i) multipleItems->child(i)->SetActive(false);
        const size_t n = card.lines.size();
        // At 90, three slots span 2 * 90 + 86 = 266 of the holder's 280; at 120 they would not
        // fit.
        const float step = n >= 3 ? 90.0f : 120.0f;
        // The round backgrounds leave room for the "+" between them, so it is never hidden.
        const float joinerSize = n >= 3 ? 24.0f : 34.0f;
        // Three lines give 90 - 24 - 6 = 60 and two give 120 - 34 - 6 = 80, both under kBackSize.
        const float backSize = std::min(kBackSize, step - joinerSize - 2 * kJoinerGap);
        for (size_t i = 0; i < n && i < 3; ++i) {
            // Centres the row: two lines lie at -60 and 60, three at -90, 0 and 90.
            const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * step;
            SceneObject* slot = multipleItems->child(2 * i);
            slot->SetActive(true);
            auto* place = slot->GetBehaviour<engine::ui::RectTransform>();
            place->anchoredPosition = {x, 0};
            // A slot, and the amount under it, is no wider than the step to the next one.
            place->sizeDelta.x = std::min(kSlotWidth, step - kSlotSpace);
            slot->child(2)->GetBehaviour<engine::ui::RectTransform>()->sizeDelta.x = place->sizeDelta.x;
            slot->child(0)->GetBehaviour<engine::ui::RectTransform>()->sizeDelta = {backSize, backSize};
            slot->child(1)->GetBehaviour<engine::ui::RectTransform>()->sizeDelta =
                Vec2{backSize, backSize} * kPictureInBack;
            slot->child(1)->GetBehaviour<ui::Image>()->sprite = card.lines[i].sprite;
            slot->child(2)->GetBehaviour<ui::Text>()->text = card.lines[i].amountText;
            if (i > 0) {
                SceneObject* joiner = multipleItems->child(2 * i - 1);
                joiner->SetActive(true);
                auto* joinerPlace = joiner->GetBehaviour<engine::ui::RectTransform>();
                // Halfway back to the previous slot, at the height of the backgrounds: -45 and 45
                // with three lines.
                joinerPlace->anchoredPosition = {x - step / 2, 22};
                joinerPlace->sizeDelta = {joinerSize, joinerSize};
            }
        }
    }
    nameText->text = card.nameText;
    nameText->SetEnabled(card.nameShown);
    amountText->SetEnabled(card.amountShown);
    descText->SetEnabled(card.descShown);
    // An empty description leaves the earlier text in place; descShown alone decides whether it is
    // seen.
    if (!card.descText.empty()) descText->text = card.descText;
    savingsText->text = card.savingsText;
    savingsHolder->SetActive(card.savingsShown);
    extraValueHolder->SetActive(card.extraValueShown);
    extraValueText->text = card.extraValueText;
    // Read by BuyThisElement, so a press buys what the card shows now.
    thisProduct = card.product;
    priceSlot->UpdateSlot(card.price);
    object().SetActive(card.available);
}

void StoreElement::BuyThisElement() {
    // A second call in the same frame neither clicks nor buys, so one press cannot count twice.
    if (lastPressFrame_ == engine::Time::frameCount) return;
    lastPressFrame_ = engine::Time::frameCount;
    if (auto* audio = AudioManager::instance) audio->ClickSound();
    newTag->SetActive(false);
    // Without a product or a store manager the press still clicks but buys nothing.
    if (thisProduct && StoreManager::instance) StoreManager::instance->BuyProduct(thisProduct);
}
