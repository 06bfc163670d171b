/*
 * Builds the store's object tree once and afterwards only refreshes it from what the two managers
 * publish. Build attaches the behaviour, keeps raw pointers to the parts that change, subscribes
 * to the managers' events and runs the first Redraw. Redraw then copies the store view into pooled
 * cards and the spinner view into the wheel panel, and may be repeated at will. The constructor
 * leaves the part pointers null, so Redraw and Cards need a finished Build. Clicks change nothing
 * here directly: they call a manager.
 */
#include "economy/StoreScreen.h"

#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "economy/EconomyLook.h"
#include "economy/PriceSlot.h"
#include "economy/SpinnerManager.h"
#include "economy/SpinnerScript.h"
#include "economy/SpinnerSectionScript.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "economy/WheelGraphic.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
const std::vector<std::string> kTitle{"Store", "Kauppa"};
const std::vector<std::string> kCoins{"Coins", "Kolikot"};
const std::vector<std::string> kSpinNow{"Spin now", "Pyöritä nyt"};
constexpr Vec2 kWheelPanel{500, 900};
// Texts in the wheel panel keep this far from its sides (the outline and some air).
constexpr float kPanelInset = 40;
constexpr Vec2 kCardStep{330, 440};

std::unique_ptr<Sprite> Backdrop() {
    // Diagonal stripes over the sky colour.
    auto s = std::make_unique<Sprite>();
    s->name = "storeBackdrop";
    s->size = {1920, 1080};
    engine::Shape base;
    base.kind = engine::Shape::Kind::Rect;
    base.size = {1920, 1080};
    base.fill = engine::Color{0.2f, 0.42f, 0.82f, 1};
    s->shapes.push_back(base);
    // Each stripe is 100 wide in a step of 200 and leans 700 to the right over the full height, so
    // the range has to overshoot both sides. At i = -4 the top edge spans -1060 to -960 and just
    // touches the left side; at i = 10 the bottom edge starts at 1040, past the right side.
    for (int i = -8; i < 12; ++i) {
        engine::Shape stripe;
        stripe.kind = engine::Shape::Kind::Polygon;
        const float x = static_cast<float>(i) * 200;
        stripe.points = {{x - 960, -540}, {x - 860, -540}, {x - 860 + 700, 540}, {x - 960 + 700, 540}};
        stripe.fill = S::kWhite.WithAlpha(0.05f);
        s->shapes.push_back(stripe);
    }
    return s;
}
}  // namespace

StoreScreen::StoreScreen(StoreManager& store, SpinnerManager* spinners)
    : store_(&store), spinners_(spinners), look_(StoreElement::Look::Make()) {
    // Going back closes the store only while it is open. The callbacks capture this, so they are
    // usable only as long as the screen lives.
    backSub_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return store_->IsStoreOpen(); }, [this] { store_->CloseStore(); });
}

// spinners may be null: the wheel panel is still built, but its button does nothing and Redraw
// leaves the panel as built. A TimersManager has to exist before this call for the countdown to
// follow each tick, because that subscription is made only here.
StoreScreen& StoreScreen::Build(SceneObject& parent, StoreManager& store, SpinnerManager* spinners) {
    SceneObject& screen = S::BeginScreen(parent, "StoreScreen", kSortOrder, "StoreCanvas");
    auto& self = screen.AddBehaviour<StoreScreen>(store, spinners);
    // Images get bare pointers, so the screen owns the sprites. Each sprite is its own heap
    // object, which keeps the returned pointer valid when the vector grows.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };
    screen.AddBehaviour<ui::Image>().sprite = keep(Backdrop());
    StoreManager* st = &store;

    // Title bar.
    SceneObject& header = S::Element(screen, "Header", {0, 1}, {460, 120}, {170, -14}, {0, 1});
    header.AddBehaviour<ui::Image>().sprite = keep(S::Panel("storeHeader", {560, 120}, 36, S::kOrange, 8, 12));
    TranslatedText::Set(S::Label(S::Stretched(header, "Title", 0, 0, 12, 12), "", 72, true, S::kWhite, S::kOutline),
                        kTitle);
    EconomyLook::CloseButton(screen, keep(EconomyLook::CloseSprite("storeClose")), {0, 1}, {36, -20},
                             [st] { st->CloseStore(); });

    // The wheel panel on the left.
    SceneObject& wheelPanel = S::Element(screen, "WheelPanel", {0, 0.5f}, kWheelPanel, {90, -70}, {0, 0.5f});
    wheelPanel.AddBehaviour<ui::Image>().sprite = keep(S::Panel("storeWheelPanel", kWheelPanel, 44, S::kPaper, 8, 14));
    SceneObject& ribbon = S::Element(wheelPanel, "Ribbon", {0.5f, 1}, {420, 96}, {0, 40}, {0.5f, 1});
    ribbon.AddBehaviour<ui::Image>().sprite = keep(S::Panel("storeWheelRibbon", {420, 96}, 30, S::kCoral, 7, 10));
    TranslatedText::Set(S::Label(S::Stretched(ribbon, "Title", 0, 0, 10, 10), "", 50, true, S::kWhite, S::kOutline),
                        EconomyLook::kPrizeWheel);
    SceneObject& wheelObj = S::Element(wheelPanel, "StoreWheel", {0.5f, 1}, {420, 420}, {-6, -90}, {0.5f, 1});
    self.storeWheel = &wheelObj.AddBehaviour<WheelGraphic>(false);
    self.storeWheel->Build(SpinnerScript::kSections);
    self.storeSpinnerJackpotText = &S::Label(
        S::Element(wheelPanel, "Jackpot", {0.5f, 1}, {kWheelPanel.x - 2 * kPanelInset, 70}, {-6, -530}, {0.5f, 1}), "",
        44, true, S::kOutline);
    self.storeSpinnerJackpotText->fitToWidth = true;

    SpinnerManager* sp = spinners;
    SceneObject& offer = S::Element(wheelPanel, "SpinOffer", {0.5f, 0}, {420, 200}, {-6, 50}, {0.5f, 0});
    auto& offerImage = offer.AddBehaviour<ui::Image>();
    offerImage.sprite = keep(S::Panel("storeSpinOffer", {420, 200}, 48, S::kGreen, 8, 12));
    TranslatedText::Set(S::Label(S::Element(offer, "Caption", {0.5f, 1}, {400, 80}, {-6, -20}, {0.5f, 1}), "", 58, true,
                                 S::kWhite, S::kOutline),
                        kSpinNow);
    SceneObject& price = S::Element(offer, "Price", {0.5f, 0}, {320, 70}, {-6, 30}, {0.5f, 0});
    auto& slot = price.AddBehaviour<PriceSlot>();
    const Sprite* pill = keep(S::Panel("storeSpinPrice", {320, 70}, 32, S::kOutline.WithAlpha(0.3f), 0));
    // Both captions stretch over the same price box and share one pill sprite. The slot gets
    // pointers to both, and Redraw passes it the current price.
    auto part = [&](const char* name, const std::vector<std::string>& caption) -> SceneObject* {
        SceneObject& p = S::Stretched(price, name);
        p.AddBehaviour<ui::Image>().sprite = pill;
        // The pill lies over the offer's button and must not catch the clicks meant for it.
        p.GetBehaviour<ui::Image>()->raycastTarget = false;
        TranslatedText::Set(S::Label(S::Stretched(p, "Text"), "", 36, true, S::kSun, S::kOutline), caption).fitToWidth =
            true;
        return &p;
    };
    slot.free = part("Free", EconomyLook::kFree);
    slot.ad = part("Ad", EconomyLook::kWatchAnAd);
    auto& offerButton = offer.AddBehaviour<ui::Button>();
    offerButton.targetGraphic = &offerImage;
    offerButton.onClick.AddListener([sp] {
        if (sp) sp->OpenSpinnerScreen(false);
    });
    self.storeSpinnerPriceSlot = &slot;
    self.storeSpinnerPriceHolder = &offer;

    // Same size, anchor and offset as the offer, so the two swap in place when Redraw shows one
    // and hides the other.
    SceneObject& cooldown = S::Element(wheelPanel, "Cooldown", {0.5f, 0}, {420, 200}, {-6, 50}, {0.5f, 0});
    cooldown.AddBehaviour<ui::Image>().sprite =
        keep(S::Panel("storeSpinCooldown", {420, 200}, 48, engine::Color{0.62f, 0.66f, 0.74f, 1}, 8, 12));
    TranslatedText::Set(S::Label(S::Element(cooldown, "Caption", {0.5f, 1}, {400, 70}, {-6, -24}, {0.5f, 1}), "", 40,
                                 true, S::kWhite, S::kOutline),
                        EconomyLook::kNextSpin)
        .fitToWidth = true;
    self.storeSpinnerTimerText = &S::Label(S::Element(cooldown, "Timer", {0.5f, 0}, {400, 90}, {-6, 34}, {0.5f, 0}), "",
                                           60, true, S::kWhite, S::kOutline);
    self.storeSpinnerCooldownHolder = &cooldown;

    // The coins section on the right.
    SceneObject& coins =
        S::Element(screen, "CoinsSection", {1, 0.5f}, {kCardStep.x * kCardsPerRow + 40, 960}, {-50, -70}, {1, 0.5f});
    auto& caption = TranslatedText::Set(S::Label(S::Element(coins, "Caption", {0, 1}, {600, 70}, {24, 0}, {0, 1}), "",
                                                 54, true, S::kWhite, S::kOutline),
                                        kCoins);
    caption.style.hAlign = engine::HAlign::Left;
    self.coinsContentGroup =
        &S::Element(coins, "CoinsContentGroup", {0.5f, 1}, {kCardStep.x * kCardsPerRow, 880}, {0, -80}, {0.5f, 1});

    self.storeSub_ = store.storeChanged.Subscribe([&self] { self.Redraw(); });
    if (spinners) self.spinnerSub_ = spinners->viewChanged.Subscribe([&self] { self.Redraw(); });
    // A tick changes only the countdown, so this handler sets one label instead of redrawing the
    // cards once a second.
    if (TimersManager::instance)
        self.timersSub_ = TimersManager::instance->viewChanged.Subscribe(
            [&self] { self.storeSpinnerTimerText->text = TimersManager::instance->view().storeSpinnerTimerText; });
    // Has to come last, since it uses the part pointers set above; it also gives the screen its
    // initial visibility.
    self.Redraw();
    return self;
}

// Hidden spares stay in the group, so the child's own active flag decides what is listed, whether
// or not the screen itself is shown.
std::vector<StoreElement*> StoreScreen::Cards() const {
    std::vector<StoreElement*> out;
    for (size_t i = 0; i < coinsContentGroup->childCount(); ++i)
        if (coinsContentGroup->child(i)->activeSelf())
            out.push_back(coinsContentGroup->child(i)->GetBehaviour<StoreElement>());
    return out;
}

// The drawing goes on even when the view says hidden, so a change made while the store is closed
// still reaches the cards and the wheel.
void StoreScreen::Redraw() {
    const auto& v = store_->storeView();
    object().SetActive(v.shown);
    // Cards are reused in order; a card per product, the rest hidden.
    const auto& cards = v.coins;
    SceneObject& group = *coinsContentGroup;
    while (group.childCount() < cards.size()) StoreElement::Build(group, *look_);
    // Counts the cards placed so far and falls behind i once a card stays inactive after Show.
    // With five products and the second inactive, the fifth finds shown = 3, so it goes to row 1,
    // column 0, at (-330, -440), and the grid has no hole.
    int shown = 0;
    for (size_t i = 0; i < group.childCount(); ++i) {
        SceneObject* child = group.child(i);
        if (i >= cards.size()) {
            child->SetActive(false);
            continue;
        }
        auto* card = child->GetBehaviour<StoreElement>();
        card->Show(cards[i]);
        if (!child->activeSelf()) continue;
        const int row = shown / kCardsPerRow, col = shown % kCardsPerRow;
        // Subtracting 1 centres three columns at -330, 0 and 330; another kCardsPerRow needs
        // another middle column here.
        child->GetBehaviour<ui::RectTransform>()->Place(
            {0.5f, 1}, StoreElement::kSize,
            {(static_cast<float>(col) - 1) * kCardStep.x, -static_cast<float>(row) * kCardStep.y}, {0.5f, 1});
        ++shown;
    }

    if (!spinners_) return;
    const auto& sv = spinners_->view();
    // The wheel reads the angle from this model at each paint, so it turns without a Redraw.
    storeWheel->model = spinners_->storeSpinner;
    // Stops at the shorter list: surplus rewards are ignored, and sections without a reward keep
    // their last look.
    for (size_t i = 0; i < sv.rewards.size() && i < storeWheel->sections.size(); ++i)
        storeWheel->sections[i]->UpdateThisSectionVisuals(sv.rewards[i]);
    storeSpinnerJackpotText->text = sv.jackpotText;
    storeSpinnerPriceHolder->SetActive(sv.storePanel.available);
    storeSpinnerCooldownHolder->SetActive(!sv.storePanel.available);
    storeSpinnerPriceSlot->UpdateSlot(sv.storePanel.price);
    if (TimersManager::instance) storeSpinnerTimerText->text = TimersManager::instance->view().storeSpinnerTimerText;
}
