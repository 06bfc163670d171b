/*
 * Builds the wheel screen once and afterwards only switches and fills what it built. Build makes
 * the widgets, keeps pointers to those that change, subscribes to the manager and calls Redraw;
 * from then on viewChanged runs Redraw, which reads the view and remembers just the last landing
 * it showed. Presses go the other way, straight to the manager, whose next event brings the result
 * back. The timers manager has its own subscription, which rewrites the countdown alone.
 */
#include "economy/SpinnerScreen.h"

#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "economy/EconomyLook.h"
#include "economy/PriceSlot.h"
#include "economy/SpinnerManager.h"
#include "economy/SpinnerScript.h"
#include "economy/SpinnerSectionScript.h"
#include "economy/TimersManager.h"
#include "economy/WheelGraphic.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/UtilitiesManager.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
// These lists hold English first and Finnish second.
const std::vector<std::string> kSpin{"SPIN", "PYÖRITÄ"};
const std::vector<std::string> kYouWon{"You won", "Voitit"};
const std::vector<std::string> kGoodLuck{"Good luck!", "Onnea!"};
// The counts are plain text and do not follow the timers' amounts.
const std::vector<std::string> kRules{"One free spin every day, three more every hour with a video",
                                      "Yksi ilmainen pyöritys päivässä, kolme lisää tunnissa videolla"};
constexpr Vec2 kPanel{1500, 800};

}  // namespace

// Both callbacks read manager_, so the manager must outlive the screen.
SpinnerScreen::SpinnerScreen(SpinnerManager& manager) : manager_(&manager) {
    // While the wheel turns the screen stays, as its close button does, but the press is taken.
    backSub_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return manager_->view().screenShown; }, [this] { manager_->CloseSpinnerScreen(); });
}

// Redraw expects the widget pointers it uses to be set, so the subscriptions and the first Redraw
// come after the whole tree is built.
SpinnerScreen& SpinnerScreen::Build(SceneObject& parent, SpinnerManager& manager) {
    SceneObject& screen = S::BeginScreen(parent, "SpinnerScreen", kSortOrder, "SpinnerCanvas");
    auto& self = screen.AddBehaviour<SpinnerScreen>(manager);
    // The images hold plain pointers, so the sprites live in the screen's sprites_; held by
    // unique_ptr, they stay in place when the vector grows.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };
    screen.AddBehaviour<ui::Image>().color = S::kOutline.WithAlpha(0.75f);
    SceneObject& panel = S::Element(screen, "Panel", {0.5f, 0.5f}, kPanel, {0, -90});
    panel.AddBehaviour<ui::Image>().sprite = keep(S::Panel("wheelPanel", kPanel, 48, S::kPaper, 8, 16));
    SceneObject& ribbon = S::Element(panel, "Ribbon", {1, 1}, {600, 130}, {-140, 62}, {1, 1});
    ribbon.AddBehaviour<ui::Image>().sprite = keep(S::Panel("wheelRibbon", {640, 130}, 36, S::kOrange, 8, 12));
    TranslatedText::Set(S::Label(S::Stretched(ribbon, "Title", 0, 0, 12, 12), "", 76, true, S::kWhite, S::kOutline),
                        EconomyLook::kPrizeWheel);

    // The wheel, over a burst of rays.
    auto& rays = S::Element(panel, "Rays", {0, 0.5f}, {900, 900}, {440, -30}).AddBehaviour<ui::Image>();
    // The rays have the wheel's anchor and offset, so both share a centre, and they take no
    // presses.
    rays.sprite = keep(S::Rays("wheelRays", 900, S::kSun.WithAlpha(0.28f)));
    rays.raycastTarget = false;
    SceneObject& wheelObj = S::Element(panel, "Wheel", {0, 0.5f}, {680, 680}, {440, -30});
    self.wheel = &wheelObj.AddBehaviour<WheelGraphic>(true);
    // One drawn section for each entry of the reward list; Redraw pairs them by index.
    self.wheel->Build(SpinnerScript::kSections);

    // Right column: the prize banner, the spin button or the countdown.
    SceneObject& side = S::Element(panel, "Side", {1, 0.5f}, {560, 700}, {-360, -20});
    self.jackpotText = &S::Label(S::Element(side, "Jackpot", {0.5f, 1}, {620, 80}, {0, -10}, {0.5f, 1}), "", 54, true,
                                 S::kSun, S::kOutline);
    TranslatedText::Set(S::Label(S::Element(side, "Rules", {0.5f, 1}, {620, 100}, {0, -92}, {0.5f, 1}), "", 32, false,
                                 S::kOutline.WithAlpha(0.8f)),
                        kRules)
        .style.wrap = true;
    SceneObject& banner = S::Element(side, "PrizeBanner", {0.5f, 1}, {520, 200}, {0, -210}, {0.5f, 1});
    banner.AddBehaviour<ui::Image>().sprite = keep(S::Panel("wheelPrize", {520, 200}, 40, S::kWhite, 7, 10));
    TranslatedText::Set(
        S::Label(S::Element(banner, "Caption", {0.5f, 1}, {480, 60}, {-4, -16}, {0.5f, 1}), "", 40, true, S::kOutline),
        kYouWon);
    self.prizeText = &S::Label(S::Element(banner, "Prize", {0.5f, 0}, {480, 100}, {-4, 24}, {0.5f, 0}), "", 72, true,
                               S::kSun, S::kOutline);
    // Hidden until Redraw sees a new landing.
    banner.SetActive(false);
    self.prizeBanner = &banner;

    // The object is kept rather than the text, since Redraw switches the whole caption. It shares
    // the lower part of the column with the spin button and the countdown.
    self.goodLuck =
        &TranslatedText::Set(S::Label(S::Element(side, "GoodLuck", {0.5f, 0}, {560, 120}, {0, 80}, {0.5f, 0}), "", 70,
                                      true, S::kCoral, S::kOutline),
                             kGoodLuck)
             .object();
    SceneObject& spin = S::Element(side, "SpinButton", {0.5f, 0}, {500, 250}, {0, 20}, {0.5f, 0});
    auto& spinImage = spin.AddBehaviour<ui::Image>();
    spinImage.sprite = keep(S::Panel("wheelSpinButton", {500, 250}, 56, S::kGreen, 8, 14));
    TranslatedText::Set(S::Label(S::Element(spin, "Caption", {0.5f, 1}, {460, 110}, {-6, -24}, {0.5f, 1}), "", 92, true,
                                 S::kWhite, S::kOutline),
                        kSpin);
    SceneObject& price = S::Element(spin, "Price", {0.5f, 0}, {380, 80}, {-6, 34}, {0.5f, 0});
    // Only the free and ad parts are set: CurrentOffer uses no other kind of price, and UpdateSlot
    // skips the parts left null.
    auto& slot = price.AddBehaviour<PriceSlot>();
    const Sprite* pill = keep(S::Panel("wheelPricePill", {380, 80}, 36, S::kOutline.WithAlpha(0.3f), 0));
    // Makes one stretched part of the price. The two overlap, and UpdateSlot shows the one for the
    // price kind. The shared pill takes no press, leaving it to the button around it.
    auto pricePart = [&](const char* name, const std::vector<std::string>& caption) -> SceneObject& {
        SceneObject& part = S::Stretched(price, name);
        part.AddBehaviour<ui::Image>().sprite = pill;
        part.GetBehaviour<ui::Image>()->raycastTarget = false;
        TranslatedText::Set(S::Label(S::Stretched(part, "Text"), "", 40, true, S::kSun, S::kOutline), caption)
            .fitToWidth = true;
        return part;
    };
    slot.free = &pricePart("Free", EconomyLook::kFree);
    slot.ad = &pricePart("Ad", EconomyLook::kWatchAnAd);
    self.priceSlot = &slot;
    auto& spinButton = spin.AddBehaviour<ui::Button>();
    spinButton.targetGraphic = &spinImage;
    SpinnerManager* m = &manager;
    spinButton.onClick.AddListener([m] { m->PressSpin(); });
    self.spinButton = &spin;
    self.spinButtonButton = &spinButton;

    // The same size and place as the spin button, so one replaces the other without moving the
    // column.
    SceneObject& cooldown = S::Element(side, "OnCooldown", {0.5f, 0}, {500, 250}, {0, 20}, {0.5f, 0});
    cooldown.AddBehaviour<ui::Image>().sprite =
        keep(S::Panel("wheelCooldown", {500, 250}, 56, engine::Color{0.62f, 0.66f, 0.74f, 1}, 8, 14));
    TranslatedText::Set(S::Label(S::Element(cooldown, "Caption", {0.5f, 1}, {460, 70}, {-6, -34}, {0.5f, 1}), "", 44,
                                 true, S::kWhite, S::kOutline),
                        EconomyLook::kNextSpin)
        .fitToWidth = true;
    self.timerText = &S::Label(S::Element(cooldown, "Timer", {0.5f, 0}, {460, 100}, {-6, 44}, {0.5f, 0}), "", 70, true,
                               S::kWhite, S::kOutline);
    self.onCooldown = &cooldown;

    // Kept as a Button because Redraw turns its presses off during a spin; CloseSpinnerScreen
    // refuses then as well.
    self.exitButton =
        EconomyLook::CloseButton(panel, keep(EconomyLook::CloseSprite("wheelClose")), {1, 1}, {30, 30}, [m] {
            m->CloseSpinnerScreen();
        }).GetBehaviour<ui::Button>();

    // The manager makes its wheels on its first UpdateSpinner, which may come later than this, so
    // Redraw sets the model.
    self.wheel->model = nullptr;
    self.spinnerSub_ = manager.viewChanged.Subscribe([&self] { self.Redraw(); });
    // A timer change needs only the countdown text, so it does not go through Redraw.
    if (TimersManager::instance)
        self.timersSub_ = TimersManager::instance->viewChanged.Subscribe(
            [&self] { self.timerText->text = TimersManager::instance->view().spinnerScreenSpinnerTimerText; });
    // Also hides the new screen when the view does not show it.
    self.Redraw();
    return self;
}

void SpinnerScreen::Redraw() {
    const auto& v = manager_->view();
    object().SetActive(v.screenShown);
    wheel->model = manager_->spinnerScreenSpinner;
    // Stops at the shorter of the two, so the empty reward list before the first UpdateSpinner
    // changes nothing.
    for (size_t i = 0; i < v.rewards.size() && i < wheel->sections.size(); ++i)
        wheel->sections[i]->UpdateThisSectionVisuals(v.rewards[i]);
    // While exitEnabled is false both are hidden; otherwise available picks one, so the two never
    // overlap.
    spinButton->SetActive(v.spinButton.available && v.exitEnabled);
    onCooldown->SetActive(!v.spinButton.available && v.exitEnabled);
    priceSlot->UpdateSlot(v.spinButton.price);
    const bool turning = manager_->spinnerScreenSpinner && manager_->spinnerScreenSpinner->spinning;
    goodLuck->SetActive(!v.exitEnabled && turning);
    exitButton->SetInteractable(v.exitEnabled);
    jackpotText->text = v.jackpotText;
    if (TimersManager::instance) timerText->text = TimersManager::instance->view().spinnerScreenSpinnerTimerText;
    // Redraw runs for many reasons, so a landing is recognised by its count: with 1 in the view
    // and 0 seen the win plays once, and the next Redraw finds 1 and 1.
    if (v.landings != landingsSeen_) {
        landingsSeen_ = v.landings;
        // The section is -1 until the first draw.
        if (v.winningSection >= 0 && static_cast<size_t>(v.winningSection) < wheel->sections.size()) {
            wheel->sections[static_cast<size_t>(v.winningSection)]->PlayWinAnim();
            const auto& r = v.rewards[static_cast<size_t>(v.winningSection)];
            // Experience is written as XP; for other types the text symbol follows the amount.
            prizeText->text =
                UtilitiesManager::HandleBigNumbers(r.rewardAmount, true) + " " +
                (r.rewardType == DocumentKeys::kExperience ? "XP" : UtilitiesManager::GetTextSymbol(r.rewardType));
            prizeBanner->SetActive(true);
        }
    }
    // The banner stays until the next spin starts.
    if (!v.exitEnabled && manager_->spinnerScreenSpinner && manager_->spinnerScreenSpinner->spinning)
        prizeBanner->SetActive(false);
}
