/*
 * Builds the talents screen in code and keeps it in step with the TalentsManager's view. Build
 * creates each object and sprite once, then asks the manager for a first refresh. From then on
 * viewChanged leads to ApplyView, which copies the view into the widgets, and teaseStepped leads
 * to ShowStep, which flashes one slot. Presses go the other way: the upgrade, close and back
 * actions only call the manager, and their result returns through the view. Slot i, its decor and
 * view entry i all stand for talent i, so their order must stay the same.
 */
#include "progression/TalentsScreen.h"

#include <cmath>
#include <string>

#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/DefinitionsManager.h"
#include "progression/TalentElement.h"
#include "progression/TalentsManager.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {

constexpr Vec2 kPanelSize{1580, 960};
// Slots are 196 wide and stand kSlotStep = 212 apart, which leaves a gap of 16. The name under a
// slot is 10 wider than the slot, 206, and still fits the step.
constexpr Vec2 kSlotSize{196, 262};
constexpr float kTile = 168;
constexpr float kSlotStep = 212;
constexpr Color kGrey{0.62f, 0.66f, 0.74f, 1};

// Each caption list holds one wording per language, in the same language order, and
// SettingsManager::Translate picks from it. A language added to one list has to be added at the
// same place in the others.
const std::vector<std::string> kTitle{"Talents", "Kyvyt"};
const std::vector<std::string> kUpgrade{"Upgrade", "Päivitä"};
const std::vector<std::string> kLocked{"All talents maxed", "Kaikki huipussaan"};
const std::vector<std::string> kUpgrading{"Upgrading", "Päivitetään"};
const std::vector<std::string> kUpgradesMade{"Upgrades", "Tasot"};
const std::vector<std::string> kUnlocksAfter{"Opens at", "Aukeaa"};  // followed by the upgrades needed

// Part of a circle as a stroke, from `from` to `to` radians.
engine::Shape Arc(float radius, float width, Color color, float from, float to) {
    // The arc is a polyline of 41 points, both ends included. A half ring from AddRing spans pi +
    // 0.4 radians, so each of its 40 segments turns about 5 degrees and reads as a curve.
    engine::Shape s;
    s.kind = engine::Shape::Kind::Line;
    s.width = width;
    s.fill = color;
    constexpr int kPoints = 40;
    for (int i = 0; i <= kPoints; ++i) {
        float a = from + (to - from) * static_cast<float>(i) / kPoints;
        s.points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return s;
}

// A full ring as two overlapping halves: a closed stroke would show a notch where its ends meet.
void AddRing(Sprite& sprite, float radius, float width, Color color) {
    // The first half runs 0.2 radians past each end of the upper half circle and the second does
    // the same below, so the strokes overlap by 0.4 radians at both joins.
    sprite.shapes.push_back(Arc(radius, width, color, -0.2f, engine::kPi + 0.2f));
    sprite.shapes.push_back(Arc(radius, width, color, engine::kPi - 0.2f, 2 * engine::kPi + 0.2f));
}

std::unique_ptr<Sprite> MakeSprite(std::string name, Vec2 size) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = size;
    return s;
}

// A soft star-bright halo behind a slot: what the roulette flashes.
std::unique_ptr<Sprite> Halo() {
    auto s = MakeSprite("talentHalo", {240, 240});
    s->shapes.push_back(S::Circle({0, 0}, 118, S::kSun.WithAlpha(0.25f)));
    s->shapes.push_back(S::Circle({0, 0}, 104, S::kSun.WithAlpha(0.55f)));
    s->shapes.push_back(S::Circle({0, 0}, 94, S::kSun));
    return s;
}

// Eight-pointed burst with sparkles, shown where the roulette lands.
std::unique_ptr<Sprite> Burst() {
    auto s = MakeSprite("talentBurst", {300, 300});
    engine::Shape star;
    star.kind = engine::Shape::Kind::Polygon;
    star.fill = S::kWhite.WithAlpha(0.85f);
    constexpr int kRays = 8;
    for (int i = 0; i < kRays * 2; ++i) {
        // Sixteen points, 22.5 degrees apart, alternate between radius 148 (a ray's tip) and 70
        // (the notch between two rays). The tips stay just inside the 300 x 300 sprite, whose half
        // width is 150.
        float a = engine::kPi * static_cast<float>(i) / kRays;
        float r = i % 2 == 0 ? 148.0f : 70.0f;
        star.points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    s->shapes.push_back(star);
    for (int i = 0; i < 6; ++i) {
        // The half step turns the six sparkles to 30, 90, 150 degrees and so on. At 120 from the
        // centre with radius 12 they reach 132, still inside the sprite.
        float a = 2 * engine::kPi * (static_cast<float>(i) + 0.5f) / 6;
        s->shapes.push_back(S::Circle({120 * std::cos(a), 120 * std::sin(a)}, 12, S::kSun, 4));
    }
    return s;
}

// A rounded bubble with a pointer toward its slot: down from a bubble over the slot, up from one
// under it.
std::unique_ptr<Sprite> Bubble(Vec2 size, bool pointsUp) {
    // The panel is made 28 taller than the box, and then its shapes are shrunk by 28 and moved by
    // 14 to free that strip for the tip. For a 380 x 200 bubble pointing down, the sprite is 228
    // tall, from -114 to 114, and the box ends up between -86 and 114.
    auto s = S::Panel(pointsUp ? "talentInfoBubbleUp" : "talentInfoBubble", size + Vec2{0, 28}, 26, S::kWhite, 6, 8);
    const float side = pointsUp ? -1.0f : 1.0f;  // which way the box moves to make room for the tip
    for (auto& shape : s->shapes) {
        shape.size.y -= 28;
        shape.center.y += 14 * side;
    }
    // The tip starts inside the box and ends outside it. With height 200 and side 1, base is -114
    // + 38 = -76, so the triangle runs from -64 down to -102, past the box's edge at -86 and
    // within the sprite's at -114. For a bubble pointing up, side mirrors these values.
    const float base = side * (-(size.y + 28) / 2 + 28 + 10);
    engine::Shape tip;
    tip.kind = engine::Shape::Kind::Polygon;
    tip.points = {{-24, base + 12 * side}, {24, base + 12 * side}, {0, base - 26 * side}};
    tip.fill = S::kWhite;
    tip.outline = S::kOutline;
    tip.outlineWidth = 6;
    s->shapes.push_back(tip);
    // Covers the seam where the tip meets the box.
    engine::Shape seam;
    seam.kind = engine::Shape::Kind::Rect;
    seam.center = {-4, base + 18 * side};
    seam.size = {44, 14};
    seam.fill = S::kWhite;
    s->shapes.push_back(seam);
    return s;
}

engine::AnimationClip Clip(std::string name, float duration, Vec2 scaleFrom, Vec2 scaleTo, float alphaFrom,
                           float alphaTo, engine::Ease ease = engine::Ease::EaseOut) {
    engine::AnimationClip c;
    c.name = std::move(name);
    c.duration = duration;
    c.ease = ease;
    // Scale and opacity run together over the clip's duration. The clips made in Build fade from 1
    // to 0, so a highlight or burst ends invisible without a separate step to hide it.
    c.scale = engine::Tween<Vec2>{scaleFrom, scaleTo};
    c.opacity = engine::Tween<float>{alphaFrom, alphaTo};
    return c;
}

// An animator whose opacity drives a group fade on its object; starts invisible.
engine::Animator& FadingAnimator(SceneObject& o) {
    // The group fades the object as a whole and lets presses through, so an invisible highlight
    // can't take a press meant for a tile. The callback keeps a plain pointer to the group, which
    // works because group and animator sit on the same object; removing the group alone would
    // leave the pointer dangling.
    auto& group = o.AddBehaviour<ui::CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    auto& anim = o.AddBehaviour<engine::Animator>();
    ui::CanvasGroup* g = &group;
    anim.onOpacity = [g](float a) { g->alpha = a; };
    return anim;
}

}  // namespace

TalentsScreen::TalentsScreen(TalentsManager& manager) : manager_(&manager) {
    // These callbacks use the widget pointers that Build fills in, so the manager must not
    // announce a view before Build is through. The subscriptions are events rather than polling,
    // so a hidden screen still hears that it should open.
    viewSubscription_ = manager.viewChanged.Subscribe([this] { ApplyView(); });
    teaseSubscription_ = manager.teaseStepped.Subscribe([this](const TalentsManager::TeaseStep& s) { ShowStep(s); });
    // A press anywhere but on a talent closes its bubble (a talent's own button toggles it).
    pressSubscription_ = engine::ui::EventSystem::pressed.Subscribe([this](SceneObject* hit) {
        // Walking up the parents makes a press on a tile's badge or padlock count as a press on
        // the tile. Such a press must leave the bubble alone: closed here, it would look closed to
        // the click that follows, which would open it again. A null hit skips the walk and closes
        // the bubble, and so does a press on the bubble itself, since it isn't a child of the
        // tile.
        for (const SceneObject* o = hit; o; o = o->parent())
            for (TalentElement* slot : slots)
                if (slot->slotImage && o == &slot->slotImage->object()) return;
        ShowOnlyBubbleOf(nullptr);
    });
    // Taken even while the roulette holds the screen open, so back never falls through to the menu.
    backSubscription_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return manager_->view.open; }, [this] { manager_->CloseTalentsScreen(); });
}

TalentsScreen& TalentsScreen::Build(SceneObject& canvasParent, TalentsManager& manager) {
    SceneObject& screen = S::BeginScreen(canvasParent, "TalentsScreen", kSortOrder, "TalentsCanvas");
    TalentsScreen& self = screen.AddBehaviour<TalentsScreen>(manager);
    // The screen owns its sprites, while images hold plain pointers to them. Keeping each one
    // behind a unique_ptr means its address stays the same when the vector grows.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };
    TalentsManager* m = &manager;

    // A dim backdrop that also keeps taps off the menus behind.
    screen.AddBehaviour<ui::Image>().color = S::kOutline.WithAlpha(0.6f);

    SceneObject& panel = S::Element(screen, "Panel", {0.5f, 0.5f}, kPanelSize, {0, -10});
    panel.AddBehaviour<ui::Image>().sprite = keep(S::Panel("talentsPanel", kPanelSize, 44, S::kWhite, 8, 16));

    // Header band: the title and how many upgrades are made.
    SceneObject& header = S::Element(panel, "Header", {0.5f, 1}, {1500, 140}, {-8, -34}, {0.5f, 1});
    header.AddBehaviour<ui::Image>().sprite = keep(S::Panel("talentsHeader", {1500, 140}, 32, S::kSky, 6));
    self.titleText = &S::Label(S::Stretched(header, "Title", 48, 0, 700, 0), "", 66, true, S::kWhite, S::kOutline);
    self.titleText->style.hAlign = engine::HAlign::Left;
    {
        // The pill leaves room for the close button. Measured from the panel's centre, the header
        // ends at 742, the pill at 742 - 170 = 572, and the close button begins at 612, a gap of
        // 40.
        SceneObject& pill = S::Element(header, "Progress", {1, 0.5f}, {330, 84}, {-170, 0}, {1, 0.5f});
        pill.AddBehaviour<ui::Image>().sprite =
            keep(S::Panel("talentsProgressPill", {330, 84}, 40, S::kOutline.WithAlpha(0.35f), 0));
        self.progressText =
            &S::Label(S::Stretched(pill, "ProgressText", 12, 0, 12, 0), "", 36, true, S::kWhite, S::kOutline);
    }

    // The slots, in two rows; child i of the holder shows talent i.
    SceneObject& holder = S::Element(panel, "TalentsHolder", {0.5f, 0.5f}, {kSlotStep * kSlotsPerRow, 600}, {-8, 20});
    SceneObject& infoLayer = S::Stretched(panel, "TalentInfos");  // bubbles over every slot
    // The definitions are read once, here, so they must be loaded before the screen is built.
    // Without them the count is 0 and the screen still gets its header, buttons and captions, only
    // no slots.
    const auto* defs = DefinitionsManager::instance;
    const size_t count = defs ? defs->talents.size() : 0;
    const Sprite* halo = keep(Halo());
    const Sprite* burst = keep(Burst());
    const Sprite* tileSprite = keep(S::Disc("talentTile", kTile, S::kPaper, 0, 8));
    const Sprite* gaugeSprite = keep(S::Disc("talentGauge", kTile - 8, S::kWhite, 0));
    auto rim = MakeSprite("talentRim", {kTile - 8, kTile - 8});
    // A stroke 8 wide on radius 76 covers 72 to 80, so the ring's outer edge meets the edge of its
    // 160-wide sprite exactly.
    AddRing(*rim, (kTile - 8) / 2 - 4, 8, S::kOutline);
    const Sprite* rimSprite = keep(std::move(rim));
    const Sprite* badgeSprite = keep(S::Disc("talentLevelBadge", 84, S::kOutline, 0, 6));
    const Sprite* counterSprite = keep(S::Disc("talentLevelCounter", 84, S::kWhite, 5, 6));
    const Sprite* lockBack = keep(S::Disc("talentLockShade", kTile - 8, S::kOutline.WithAlpha(0.55f), 0));
    const Sprite* padlock = keep(S::Padlock("talentPadlock"));
    const Vec2 bubbleSize{380, 200};
    const Sprite* bubbleOver = keep(Bubble(bubbleSize, false));
    const Sprite* bubbleUnder = keep(Bubble(bubbleSize, true));

    for (size_t i = 0; i < count; ++i) {
        const auto& talent = defs->talents[i];
        const int row = static_cast<int>(i) / kSlotsPerRow;
        const int col = static_cast<int>(i) % kSlotsPerRow;
        // The last row may be short and is centred on its own count. With 10 talents, row 1 holds
        // min(7, 10 - 7) = 3, and its columns come out at x = -212, 0 and 212; a full row runs
        // from -636 to 636.
        const int inRow = std::min<int>(kSlotsPerRow, static_cast<int>(count) - row * kSlotsPerRow);
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * kSlotStep;
        // There are two heights only, so the layout has room for 2 x 7 = 14 talents; a third row
        // would fall on the second.
        const float y = row == 0 ? 122.0f : -160.0f;

        SceneObject& slotObj = S::Element(holder, "Talent" + std::to_string(i), {0.5f, 0.5f}, kSlotSize, {x, y});
        auto& slot = slotObj.AddBehaviour<TalentElement>();
        const Vec2 tileAt{0, 38};

        // The highlight is made before the tile so that it lies behind it, and both are centred on
        // tileAt. ShowStep plays one of its two clips: the short one for a passing step, the long
        // one for the landing.
        SceneObject& glow = S::Element(slotObj, "Highlight", {0.5f, 0.5f}, {240, 240}, tileAt);
        glow.AddBehaviour<ui::Image>().sprite = halo;
        auto& stars = FadingAnimator(glow);
        stars.AddClip(Clip(TalentsManager::kTeaseClip, 0.32f, {1.12f, 1.12f}, {0.92f, 0.92f}, 1, 0));
        stars.AddClip(Clip(TalentsManager::kUpgradeClip, 1.6f, {1.3f, 1.3f}, {1, 1}, 1, 0));
        slot.starAnimations = &stars;

        SceneObject& tile = S::Element(slotObj, "Slot", {0.5f, 0.5f}, {kTile, kTile}, tileAt);
        auto& tileImage = tile.AddBehaviour<ui::Image>();
        tileImage.sprite = tileSprite;
        slot.slotImage = &tileImage;
        auto& press = tile.AddBehaviour<ui::Button>();
        press.targetGraphic = &tileImage;
        TalentElement* slotPtr = &slot;
        TalentsScreen* screenPtr = &self;
        press.onClick.AddListener([slotPtr, screenPtr] {
            // One bubble at a time: opening this one closes any other.
            const bool wasOpen = slotPtr->infoHolder->activeSelf();
            screenPtr->ShowOnlyBubbleOf(wasOpen ? slotPtr : nullptr);
            slotPtr->PressThisTalent();
        });

        // Gauge, rim, icon and lock share the offset {-4, 4}, which keeps them concentric on the
        // tile; move them together. Gauge, rim, icon and the lock's shade also ignore raycasts, so
        // a press on them reaches the tile's button.
        SceneObject& gauge = S::Element(tile, "Fill", {0.5f, 0.5f}, {kTile - 8, kTile - 8}, {-4, 4});
        auto& fill = gauge.AddBehaviour<ui::Image>();
        fill.sprite = gaugeSprite;
        fill.color = talent.talentColor.WithAlpha(0.85f);
        fill.fillMethod = ui::FillMethod::Vertical;
        fill.fillAmount = 0;
        fill.raycastTarget = false;
        slot.fillImage = &fill;
        auto& rimImage =
            S::Element(tile, "Rim", {0.5f, 0.5f}, {kTile - 8, kTile - 8}, {-4, 4}).AddBehaviour<ui::Image>();
        rimImage.sprite = rimSprite;
        rimImage.raycastTarget = false;

        auto& icon = S::Element(tile, "Icon", {0.5f, 0.5f}, {104, 104}, {-4, 4}).AddBehaviour<ui::Image>();
        icon.sprite = talent.talentImage;
        icon.preserveAspect = true;
        icon.raycastTarget = false;
        slot.itemImage = &icon;

        SlotDecor decor;
        SceneObject& lock = S::Element(tile, "Lock", {0.5f, 0.5f}, {kTile - 8, kTile - 8}, {-4, 4});
        lock.AddBehaviour<ui::Image>().sprite = lockBack;
        lock.GetBehaviour<ui::Image>()->raycastTarget = false;
        S::Element(lock, "Padlock", {0.5f, 0.5f}, {64, 72}, {0, 18}).AddBehaviour<ui::Image>().sprite = padlock;
        decor.lockText = &S::Label(S::Element(lock, "Requirement", {0.5f, 0.5f}, {156, 40}, {0, -40}), "", 26, true,
                                   S::kWhite, S::kOutline);
        decor.lockText->fitToWidth = true;
        decor.lockText->minFitScale = 0.5f;
        decor.lock = &lock;

        // The badge and the counter below have the same size and place, and ApplyView never shows
        // both at once. The factor 0.55 darkens the talent's colour and leaves its alpha alone.
        SceneObject& badge = S::Element(tile, "LevelBadge", {1, 0}, {84, 84}, {4, -2}, {0.7f, 0.3f});
        badge.AddBehaviour<ui::Image>().sprite = badgeSprite;
        badge.GetBehaviour<ui::Image>()->color = talent.talentColor * Color{0.55f, 0.55f, 0.55f, 1};
        slot.levelAmountText = &S::Label(S::Element(badge, "LevelAmount", {0.5f, 0.5f}, {76, 40}, {-3, 11}), "", 32,
                                         true, S::kWhite, S::kOutline);
        slot.levelText =
            &S::Label(S::Element(badge, "Level", {0.5f, 0.5f}, {76, 22}, {-3, -17}), "", 18, true, S::kSun);
        decor.levelBadge = &badge;
        // An open talent not yet levelled still says how far it can go.
        SceneObject& counterDisc = S::Element(tile, "Counter", {1, 0}, {84, 84}, {4, -2}, {0.7f, 0.3f});
        counterDisc.AddBehaviour<ui::Image>().sprite = counterSprite;
        // ApplyView shows or hides the counter's disc through this text's parent, so the text must
        // stay a direct child of the disc.
        decor.counter = &S::Label(S::Element(counterDisc, "CounterText", {0.5f, 0.5f}, {70, 40}, {-3, 2}), "", 28, true,
                                  S::kOutline);
        decor.counter->fitToWidth = true;

        // The name gets its translations attached here because neither ApplyView nor ApplyCaptions
        // writes it, unlike the bubble's name and description.
        slot.nameText = &TranslatedText::Set(
            S::Label(S::Element(slotObj, "Name", {0.5f, 0}, {kSlotSize.x + 10, 48}, {0, 6}, {0.5f, 0}), "", 25, true,
                     S::kOutline),
            talent.name);
        slot.nameText->fitToWidth = true;

        SceneObject& effect = S::Element(slotObj, "UpgradeEffect", {0.5f, 0.5f}, {300, 300}, tileAt);
        effect.AddBehaviour<ui::Image>().sprite = burst;
        effect.GetBehaviour<ui::Image>()->raycastTarget = false;
        FadingAnimator(effect).AddClip(
            Clip(TalentElement::kUpgradeEffectClip, 0.9f, {0.5f, 0.5f}, {1.35f, 1.35f}, 1, 0));
        // The burst stays inactive until ShowStep reports a landing through PlayUpgradeEffect; a
        // view with hideEffects set switches it off again.
        effect.SetActive(false);
        slot.upgradeEffect = &effect;

        // The bubble sits in the layer above all slots: over a lower row's tile, under a top row's,
        // so it never covers the header.
        const Vec2 slotCentre{x - 8, 20 + y};
        const bool under = row == 0;
        const Vec2 tileEdge{0, under ? tileAt.y - kTile / 2 - 8 : tileAt.y + kTile / 2 + 8};
        SceneObject& info = S::Element(infoLayer, "Info" + std::to_string(i), {0.5f, 0.5f}, bubbleSize + Vec2{0, 28},
                                       slotCentre + tileEdge, {0.5f, under ? 1.0f : 0.0f});
        info.AddBehaviour<ui::Image>().sprite = under ? bubbleUnder : bubbleOver;
        // In a bubble under its slot the texts move down by the tip's 28, so the name starts at
        // -46 instead of -18 and the description at -96 instead of -68.
        const float boxTop = under ? -28.0f : 0.0f;  // the tip takes the top of a bubble under its slot
        slot.infoName =
            &S::Label(S::Element(info, "InfoName", {0.5f, 1}, {bubbleSize.x - 40, 50}, {-4, boxTop - 18}, {0.5f, 1}),
                      SettingsManager::Translate(talent.name), 32, true, S::kOutline);
        slot.infoName->fitToWidth = true;  // the name grows a level ("... LVL 3")
        auto& desc =
            S::Label(S::Element(info, "InfoDesc", {0.5f, 1}, {bubbleSize.x - 44, 120}, {-4, boxTop - 68}, {0.5f, 1}),
                     SettingsManager::Translate(talent.desc), 25, false, S::kOutline.WithAlpha(0.8f));
        desc.style.wrap = true;
        desc.style.vAlign = engine::VAlign::Top;
        slot.infoDesc = &desc;
        info.SetActive(false);
        slot.infoHolder = &info;

        // Both lists grow together: ApplyView bounds its loop by slots and uses the same index for
        // decor_.
        self.slots.push_back(&slot);
        self.decor_.push_back(decor);
    }

    // The upgrade button, the locked one in its place, and the upgrading indicator.
    const Vec2 buttonSize{560, 140};
    // The upgrade button, the locked one and the busy sign share this size and place. ApplyView
    // activates the one that matches the view's UpgradeState, so they take turns in one spot.
    const Vec2 buttonAt{-8, 40};
    SceneObject& upgrade = S::Element(panel, "UpgradeButton", {0.5f, 0}, buttonSize, buttonAt, {0.5f, 0});
    auto& upgradeImage = upgrade.AddBehaviour<ui::Image>();
    self.upgradeImage_ = &upgradeImage;
    upgradeImage.sprite = keep(S::Panel("talentsUpgradeButton", buttonSize, 40, S::kGreen, 8, 12));
    self.upgradeCaption = &S::Label(S::Element(upgrade, "Caption", {0.5f, 1}, {500, 60}, {-6, -14}, {0.5f, 1}), "", 50,
                                    true, S::kWhite, S::kOutline);
    SceneObject& price = S::Element(upgrade, "Price", {0.5f, 0}, {300, 52}, {-6, 24}, {0.5f, 0});
    price.AddBehaviour<ui::Image>().sprite =
        keep(S::Panel("talentsPricePill", {300, 52}, 26, S::kOutline.WithAlpha(0.3f), 0));
    self.upgradePriceText = &S::Label(S::Stretched(price, "PriceText"), "", 40, true, S::kSun, S::kOutline);
    auto& upgradeButton = upgrade.AddBehaviour<ui::Button>();
    upgradeButton.targetGraphic = &upgradeImage;
    upgradeButton.onClick.AddListener([m] { m->UpgradeTalent(); });
    self.upgradeButtonButton = &upgradeButton;

    SceneObject& locked = S::Element(panel, "UpgradeLocked", {0.5f, 0}, buttonSize, buttonAt, {0.5f, 0});
    locked.AddBehaviour<ui::Image>().sprite = keep(S::Panel("talentsLockedButton", buttonSize, 40, kGrey, 8, 12));
    self.lockedCaption = &S::Label(S::Stretched(locked, "Caption", 20, 0, 28, 8), "", 40, true, S::kWhite, S::kOutline);
    locked.SetActive(false);

    SceneObject& busy = S::Element(panel, "Upgrading", {0.5f, 0}, buttonSize, buttonAt, {0.5f, 0});
    busy.AddBehaviour<ui::Image>().sprite = keep(S::Panel("talentsUpgrading", buttonSize, 40, S::kSun, 8, 12));
    self.upgradingCaption =
        &S::Label(S::Element(busy, "Caption", {0.5f, 0.5f}, {400, 64}, {-6, 22}), "", 46, true, S::kWhite, S::kOutline);
    S::BusyDots(busy, "Dots", {0.5f, 0.5f}, {-6, -36}, keep(S::Disc("talentsDot", 30, S::kWhite, 5)), 30, 50);
    busy.SetActive(false);

    // Close, over the header's right end.
    // Inside the header band's right end, not hanging over its edge.
    SceneObject& close = S::Element(panel, "CloseButton", {1, 1}, {116, 116}, {-120, -104});
    auto& closeImage = close.AddBehaviour<ui::Image>();
    closeImage.sprite = keep(S::Disc("talentsClose", 116, S::kCoral, 7, 8));
    S::Label(S::Stretched(close, "Label", 0, 0, 6, 6), "X", 60, true, S::kWhite, S::kOutline);
    auto& closeButton = close.AddBehaviour<ui::Button>();
    closeButton.targetGraphic = &closeImage;
    closeButton.onClick.AddListener([m] { m->CloseTalentsScreen(); });
    self.closeButton = &closeButton;

    self.upgradeButton = &upgrade;
    self.upgradeLocked = &locked;
    self.upgrading = &busy;
    // The order matters. The slot count has to be known before the manager can run a roulette over
    // these slots, and the refresh comes last because ApplyView uses each widget pointer set
    // above. The forced refresh sets the gauges without animating them.
    manager.SetSlotCount(static_cast<int32_t>(self.slots.size()));
    manager.UpdateTalentsScreen(true);
    return self;
}

// Runs each frame from Update as well as after each view change, so a new language shows without
// an event of its own. The progress line reads like "Upgrades 3/40".
void TalentsScreen::ApplyCaptions() {
    titleText->text = SettingsManager::Translate(kTitle);
    upgradeCaption->text = SettingsManager::Translate(kUpgrade);
    lockedCaption->text = SettingsManager::Translate(kLocked);
    upgradingCaption->text = SettingsManager::Translate(kUpgrading);
    const auto& view = manager_->view;
    progressText->text = SettingsManager::Translate(kUpgradesMade) + " " + std::to_string(view.upgradesMade) + "/" +
                         std::to_string(view.upgradesTotal);
}

void TalentsScreen::ApplyView() {
    const TalentsManager::View& view = manager_->view;
    object().SetActive(view.open);
    upgradeButton->SetActive(view.upgrade == TalentsManager::UpgradeState::Button);
    upgradeLocked->SetActive(view.upgrade == TalentsManager::UpgradeState::Locked);
    upgrading->SetActive(view.upgrade == TalentsManager::UpgradeState::Upgrading);
    upgradePriceText->text = view.price;
    // Stops at the shorter list, so a view with fewer entries than there are slots leaves the
    // remaining slots as they were.
    for (size_t i = 0; i < slots.size() && i < view.slots.size(); ++i) {
        TalentElement& slot = *slots[i];
        const TalentsManager::SlotView& v = view.slots[i];
        slot.itemImage->sprite = v.image;
        slot.itemImage->SetEnabled(true);
        slot.infoName->text = v.infoName;
        slot.infoDesc->text = v.infoDesc;
        slot.levelAmountText->text = v.levelAmount;
        slot.levelText->text = v.levelLabel;
        slot.SetTargetFill(v.fill, view.force);
        // The two flags can only hide. When they are unset, a burst that is playing or a bubble
        // the player opened survives the refresh.
        if (view.hideEffects) slot.upgradeEffect->SetActive(false);
        if (view.hideInfos) slot.infoHolder->SetActive(false);
        const bool hasLevel = !v.levelAmount.empty();
        decor_[i].levelBadge->SetActive(hasLevel);
        // Locked until enough upgrades are made; the level already earned shows through.
        const bool locked = v.countRequirement > view.upgradesMade && !hasLevel;
        decor_[i].lock->SetActive(locked);
        // The lock's wording is set only here, so it takes on a new language with the next view
        // change and not through ApplyCaptions.
        decor_[i].lockText->text = SettingsManager::Translate(kUnlocksAfter) + " " + std::to_string(v.countRequirement);
        decor_[i].counter->object().parent()->SetActive(!hasLevel && !locked);
        decor_[i].counter->text = std::to_string(v.level) + "/" + std::to_string(v.maxLevel);
    }
    ApplyCaptions();
}

void TalentsScreen::ShowStep(const TalentsManager::TeaseStep& step) {
    // The test for a negative index must come first, since -1 cast to size_t would become a huge
    // number. A step for a talent without a slot is dropped.
    if (step.talentIndex < 0 || static_cast<size_t>(step.talentIndex) >= slots.size()) return;
    TalentElement& slot = *slots[static_cast<size_t>(step.talentIndex)];
    // Stopping first lets the clip start from its beginning when the roulette returns to a slot
    // whose last flash hasn't faded yet.
    slot.starAnimations->Stop();
    if (!step.landed) {
        slot.starAnimations->Play(TalentsManager::kTeaseClip);
        return;
    }
    slot.starAnimations->Play(TalentsManager::kUpgradeClip);
    slot.PlayUpgradeEffect();
    // Without showInfo the bubbles are left as they are; a landing doesn't close one that is open.
    if (step.showInfo) ShowOnlyBubbleOf(&slot);
}

void TalentsScreen::ShowOnlyBubbleOf(TalentElement* shown) {
    // A null `shown` equals no slot, so the same loop closes them all.
    for (TalentElement* slot : slots)
        if (slot->infoHolder) slot->infoHolder->SetActive(slot == shown);
}

void TalentsScreen::Update(float /*dt*/) {
    ApplyCaptions();
    // The button shows whether the coins pay for it; a press without them still opens the offers.
    const bool affordable = manager_->CanAffordNextUpgrade();
    upgradeImage_->color = affordable ? Color::White() : Color{0.6f, 0.62f, 0.66f, 1};
    upgradePriceText->style.color = affordable ? S::kSun : S::kCoral;
}
