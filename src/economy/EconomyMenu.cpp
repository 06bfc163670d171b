/*
 * Builds the economy's front menu pieces in one pass and connects them to the wallet, the store
 * and the wheel. Counters and flying icons live under one root, the shortcuts under a second one
 * with a lower sort order. The wallet receives pointers to the counters, the icon holder, a
 * default source and a function that makes more icons. After that, button presses go to the store,
 * the wheel or the counter, the wheel's view drives the free spin badge, and Update makes both
 * groups follow the menu's visibility.
 */
#include "economy/EconomyMenu.h"

#include <cmath>

#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "economy/AddAnimScript.h"
#include "economy/CurrencySlot.h"
#include "economy/EconomyLook.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/CollectionManager.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
constexpr Vec2 kCounter{300, 96};
// A counter's icon hangs this far out of its pill's left end; the next pill keeps clear of it.
constexpr float kIconOverhang = 26;
// Clear space between the gem counter's overhanging icon and the coin counter's pill.
constexpr float kCounterGap = 20;
const std::vector<std::string> kStore{"STORE", "KAUPPA"};
const std::vector<std::string> kWheel{"WHEEL", "PYÖRÄ"};

// A small prize wheel for the wheel shortcut.
std::unique_ptr<Sprite> WheelIcon() {
    auto s = std::make_unique<Sprite>();
    s->name = "wheelShortcutIcon";
    s->size = {120, 120};
    // The dark disc has radius 54 and the wedges reach 47, which leaves a rim of 7 around them.
    s->shapes.push_back(S::Circle({0, 0}, 54, S::kOutline));
    const engine::Color colours[] = {S::kCoral, S::kSun, S::kSky, S::kGreen};
    for (int i = 0; i < 8; ++i) {
        engine::Shape wedge;
        wedge.kind = engine::Shape::Kind::Polygon;
        wedge.points.push_back({0, 0});
        // Seven points, 7.5 degrees apart, approximate each 45 degree arc. Wedge 1, for example,
        // runs from 45 to 90 degrees and starts exactly where wedge 0 ends, so no gap shows.
        for (int k = 0; k <= 6; ++k) {
            const float a = (static_cast<float>(i) * 45 + static_cast<float>(k) * 7.5f) * 3.14159265f / 180;
            wedge.points.push_back({std::cos(a) * 47, std::sin(a) * 47});
        }
        // Four colours over eight wedges: neighbours always differ, including wedge 7 beside wedge
        // 0, and opposite wedges match.
        wedge.fill = colours[i % 4];
        s->shapes.push_back(wedge);
    }
    s->shapes.push_back(S::Circle({0, 0}, 12, S::kWhite, 4));
    engine::Shape pin;
    pin.kind = engine::Shape::Kind::Polygon;
    // The pointer's tip at 40 reaches inside the wedge radius of 47, so it is added last to be
    // drawn over the wheel.
    pin.points = {{-12, 62}, {12, 62}, {0, 40}};
    pin.fill = S::kWhite;
    pin.outline = S::kOutline;
    pin.outlineWidth = 4;
    s->shapes.push_back(pin);
    return s;
}

// One flying icon: a group fade on the object, the picture on its first child (which bends).
SceneObject& MakeFlyingIcon(SceneObject& holder) {
    SceneObject& icon = S::Element(holder, "AddAnim", {0.5f, 0.5f}, {58, 58});
    auto& group = icon.AddBehaviour<ui::CanvasGroup>();
    // Neither the group nor the picture takes presses, so an icon in flight does not block the
    // buttons beneath it.
    group.blocksRaycasts = false;
    group.alpha = 0;
    auto& picture = S::Element(icon, "Symbol", {0.5f, 0.5f}, {58, 58}).AddBehaviour<ui::Image>();
    picture.raycastTarget = false;
    picture.preserveAspect = true;
    auto& anim = icon.AddBehaviour<AddAnimScript>();
    anim.canvasGroup = &group;
    anim.symbol = &picture;
    // A new icon starts inactive and fully transparent, so nothing appears in the middle of the
    // screen before its first flight.
    icon.SetActive(false);
    return icon;
}
}  // namespace

EconomyMenu& EconomyMenu::Build(SceneObject& parent, const SceneObject& menu, CollectionManager& wallet,
                                StoreManager& store, SpinnerManager& spinners, const Icons& icons) {
    SceneObject& root = S::BeginScreen(parent, "EconomyMenu", kSortOrder, "EconomyMenuCanvas");
    auto& self = root.AddBehaviour<EconomyMenu>(menu, spinners);
    // Stores the sprite in the menu and returns a plain pointer for the images. The vector may
    // grow and move its unique_ptrs, but the sprites themselves stay where they are, so earlier
    // pointers remain valid.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };
    SceneObject& bar = S::Stretched(root, "Bar");
    self.bar = &bar;
    const Sprite* pill = keep(S::Panel("counterPill", kCounter, 44, S::kOutline.WithAlpha(0.72f), 5, 6));
    const Sprite* plus = keep(EconomyLook::PlusSprite("counterPlus", 64));
    StoreManager* st = &store;

    // Makes one counter. The pill is the press target for the whole counter, while the currency
    // icon and the plus are decoration that lets presses through. The type given here decides
    // which currency's offers a press opens.
    auto counter = [&](const char* name, float x, const Sprite* icon, StoreManager::purchaseType type) {
        SceneObject& o = S::Element(bar, name, {1, 1}, kCounter, {x, -18}, {1, 1});
        auto& back = o.AddBehaviour<ui::Image>();
        back.sprite = pill;
        auto& slot = o.AddBehaviour<CurrencySlot>(type);
        SceneObject& goal = S::Element(o, "Icon", {0, 0.5f}, {96, 96}, {-kIconOverhang, 2}, {0, 0.5f});
        goal.AddBehaviour<ui::Image>().sprite = icon;
        goal.GetBehaviour<ui::Image>()->preserveAspect = true;
        goal.GetBehaviour<ui::Image>()->raycastTarget = false;
        // The same icon that labels the counter is the landing point for its flying icons.
        slot.addAnimGoal = &goal;
        slot.addSound = icons.tick;
        slot.text = &S::Label(S::Stretched(o, "AmountText", 84, 0, 70, 6), "0", 46, true, S::kWhite, S::kOutline);
        auto& add = S::Element(o, "Plus", {1, 0.5f}, {64, 64}, {-12, 2}, {1, 0.5f}).AddBehaviour<ui::Image>();
        add.sprite = plus;
        add.raycastTarget = false;
        auto& button = o.AddBehaviour<ui::Button>();
        button.targetGraphic = &back;
        // The listener outlives this call, so it holds the counter's address by value. Counter and
        // button sit on the same object.
        CurrencySlot* s = &slot;
        button.onClick.AddListener([s] { s->PressSlot(); });
        return &slot;
    };
    self.gems = counter("SpecialCurrencySlot", -30, icons.gem, StoreManager::purchaseType::SpecialCurrency);
    // Works out to -30 - 300 - 26 - 20 = -376: past the gem pill, its overhanging icon and the
    // gap. Changing the pill's width moves this counter along with it.
    self.coins = counter("CurrencySlot", -30 - kCounter.x - kIconOverhang - kCounterGap, icons.coin,
                         StoreManager::purchaseType::Currency);

    // Store and wheel shortcuts down the left edge, under the level display.
    SceneObject& shortcutsRoot =
        S::BeginScreen(parent, "EconomyShortcuts", kShortcutsSortOrder, "EconomyShortcutsCanvas");
    self.shortcuts = &shortcutsRoot;
    SpinnerManager* sp = &spinners;
    // The drawn wheel is only a fallback for when no wheel picture was supplied.
    const Sprite* wheelIcon = icons.wheel ? icons.wheel : keep(WheelIcon());
    // Makes one round shortcut with picture and caption but without an action; the click listener
    // is added by the caller. The disc is the button's graphic, and captions shrink to fit their
    // width in either language.
    auto shortcut = [&](const char* name, float y, const Sprite* icon, const std::vector<std::string>& caption,
                        engine::Color color) -> SceneObject& {
        SceneObject& o = S::Element(shortcutsRoot, name, {0, 0.5f}, {200, 200}, {40, y}, {0, 0.5f});
        auto& disc = o.AddBehaviour<ui::Image>();
        disc.sprite = keep(S::Disc(std::string("shortcut") + name, 170, color, 7, 10));
        auto& pic = S::Element(o, "Icon", {0.5f, 0.5f}, {110, 110}, {-4, 14}).AddBehaviour<ui::Image>();
        pic.sprite = icon;
        pic.preserveAspect = true;
        pic.raycastTarget = false;
        TranslatedText::Set(S::Label(S::Element(o, "Caption", {0.5f, 0}, {220, 50}, {-4, 10}, {0.5f, 0}), "", 36, true,
                                     S::kWhite, S::kOutline),
                            caption)
            .fitToWidth = true;
        auto& button = o.AddBehaviour<ui::Button>();
        button.targetGraphic = &disc;
        return o;
    };
    self.storeButton = &shortcut("StoreButton", 160, icons.store, kStore, S::kOrange);
    // The listeners hold plain pointers to the store and the wheel, so both must outlive these
    // buttons.
    self.storeButton->GetBehaviour<ui::Button>()->onClick.AddListener([st] { st->OpenStore(); });
    self.wheelButton = &shortcut("WheelButton", -70, wheelIcon, kWheel, S::kCoral);
    self.wheelButton->GetBehaviour<ui::Button>()->onClick.AddListener([sp] { sp->OpenSpinnerScreen(false); });
    SceneObject& badge = S::Element(*self.wheelButton, "FreeBadge", {1, 1}, {150, 56}, {40, 0}, {1, 1});
    badge.AddBehaviour<ui::Image>().sprite = keep(S::Panel("freeSpinBadge", {150, 56}, 24, S::kGreen, 5, 5));
    TranslatedText::Set(S::Label(S::Stretched(badge, "Text", 0, 0, 6, 6), "", 30, true, S::kWhite, S::kOutline),
                        EconomyLook::kFree)
        .fitToWidth = true;
    auto& pulse = badge.AddBehaviour<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "Pulse";
    clip.duration = 0.5f;
    clip.loop = true;
    clip.pingPong = true;
    clip.ease = engine::Ease::EaseInOut;
    // Swings between 92 and 108 percent of full size; ping-pong runs the clip back again, so the
    // loop has no jump.
    clip.scale = engine::Tween<Vec2>{{0.92f, 0.92f}, {1.08f, 1.08f}};
    pulse.AddClip(clip);
    pulse.Play("Pulse");
    self.freeSpinBadge = &badge;

    // Flying icons start from the middle of the screen and land on the counters' icons.
    self.addAnimHolder = &S::Stretched(root, "AddAnimHolder");
    // One icon is made up front. The same function is handed to the wallet below, so further icons
    // are built exactly alike.
    MakeFlyingIcon(*self.addAnimHolder);
    SceneObject& source = S::Element(root, "DefaultSource", {0.5f, 0.5f}, {10, 10}, {0, -60});
    // From here on the wallet points at these counters; each counter's destructor takes its own
    // pointer back out.
    wallet.currencySlot = self.coins;
    wallet.specialCurrencySlot = self.gems;
    wallet.addAnimHolder = self.addAnimHolder;
    wallet.defaultSource = &source;
    wallet.addAnimTemplate = MakeFlyingIcon;
    // Counters show the balances as they stand now; later changes glide.
    self.coins->ReceiveInfo(wallet.RequestAmount(DocumentKeys::kCurrency), true, false);
    self.gems->ReceiveInfo(wallet.RequestAmount(DocumentKeys::kSpecialCurrency), true, false);

    self.spinnerSub_ = spinners.viewChanged.Subscribe(
        [&self] { self.freeSpinBadge->SetActive(self.spinners_->view().sideButtonShown); });
    // The subscription reports later changes only, so the badge's first state is set by hand.
    self.freeSpinBadge->SetActive(spinners.view().sideButtonShown);
    return self;
}

void EconomyMenu::Update(float) {
    // Asks about the whole hierarchy, so hiding any parent of the menu hides the counters too.
    const bool shown = menu_->activeInHierarchy();
    // Only the bar is switched, not the root that carries this behaviour, so Update can bring it
    // back. Comparing first avoids a SetActive call on every frame.
    if (bar->activeSelf() != shown) bar->SetActive(shown);
    // The shortcuts need both the menu and showShortcuts, which can therefore be changed at any
    // time and takes effect on the next Update.
    if (shortcuts->activeSelf() != (shown && showShortcuts)) shortcuts->SetActive(shown && showShortcuts);
}
