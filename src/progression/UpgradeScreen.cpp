/*
 * Shows the result of an item upgrade and follows the collection manager's upgrade view. The
 * manager announces changes, ApplyView shows or hides the screen, and ShowUpgrade redraws the item
 * and its stat rows when the view's opens counter has moved. Closing goes back through the
 * manager, by the continue button or the back route, so the view stays the one record of whether
 * the screen is open. Build creates the objects and sprites first and applies the view last,
 * because ApplyView may already need them.
 */
#include "progression/UpgradeScreen.h"

#include <string>

#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "progression/StatElement.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
using S = ScreenStyle;
namespace ui = engine::ui;

namespace {

// Each list holds English first and Finnish second. The inline lists in ShowUpgrade keep the same
// order.
const std::vector<std::string> kTitle{"UPGRADED!", "PARANNETTU!"};
const std::vector<std::string> kStats{"STATS", "OMINAISUUDET"};
const std::vector<std::string> kContinue{"CONTINUE", "JATKA"};

constexpr float kRowSpacing = 14;
// Sizes the holder only; ShowUpgrade makes a row for every stat, however many there are.
constexpr int kRowsShown = 5;

}  // namespace

// The handlers capture this, so their subscriptions are kept as members that last as long as the
// screen.
UpgradeScreen::UpgradeScreen(CollectionManager& collection) : collection_(&collection) {
    subscription_ = collection.upgradeChanged.Subscribe([this] { ApplyView(); });
    languageSubscription_ = SettingsManager::languageChanged.Subscribe([this] {
        Update(0);  // its captions
        ApplyView();
    });
    // Back closes the summary at once, counting or not: the upgrade is already made.
    backSubscription_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return collection_->upgradeView.shown; }, [this] { collection_->CloseUpgradeScreen(); });
}

void UpgradeScreen::ApplyView() {
    const CollectionManager::UpgradeView& view = collection_->upgradeView;
    // Activation comes before ShowUpgrade, so the rows start their effect on a screen that is
    // already switched on.
    object().SetActive(view.shown);
    if (!view.shown) return;
    if (continueButton) continueButton->object().SetActive(view.continueShown);
    // The manager can announce several changes for one upgrade. When opens goes from 0 to 1 the
    // item is drawn; a later call with opens still 1 only toggles the continue button, so the rows
    // do not start counting again.
    if (view.opens != opens_ && view.item) ShowUpgrade(view);
    opens_ = view.opens;
}

// Expects a non-null view.item, which ApplyView checks before the call.
void UpgradeScreen::ShowUpgrade(const CollectionManager::UpgradeView& view) {
    const DefinitionsManager::Item& item = *view.item;
    if (weaponImage) {
        weaponImage->sprite = item.uiSprite;
        auto* rect = weaponImage->object().GetBehaviour<ui::RectTransform>();
        // Replaces the 300 by 300 box from Build with the sprite's own size, so items keep their
        // relative sizes.
        if (rect && item.uiSprite) rect->sizeDelta = item.uiSprite->size * CollectionManager::kPicturePixelsPerUnit;
    }
    // Levels are stored from zero and shown from one: a stored 0 reads "LEVEL 1".
    if (oldLevelText)
        oldLevelText->text = SettingsManager::Translate({"LEVEL ", "TASO "}) + std::to_string(view.oldLevel + 1);
    if (newLevelText)
        newLevelText->text = SettingsManager::Translate({"LEVEL ", "TASO "}) + std::to_string(view.newLevel + 1);
    if (!statsHolder) return;
    // Rows are reused between upgrades. If the last item had five stats and this one has three,
    // the two spare rows stay hidden.
    UtilitiesManager::DisableAllChildren(*statsHolder);
    // Used when no spare row is left. It reads the shared row and track sprites when called, so
    // Build must have set them before any upgrade is shown.
    const engine::Template row = [this](SceneObject& p) -> SceneObject& {
        return StatElement::Build(p, rowSprite_, trackSprite_);
    };
    for (size_t i = 0; i < item.stats.size(); ++i) {
        SceneObject& o = UtilitiesManager::GetOrInstantiateAvailableChild(*statsHolder, row);
        o.SetActive(true);
        const DefinitionsManager::Stat& stat = item.stats[i];
        // The delay staggers the rows: row 0 starts after kUpgradeRowDelay and row 2 two steps
        // later. The level passed is shifted by the stat's own statLevel, so old level 3 with
        // statLevel 1 gives 4.
        if (auto* element = o.GetBehaviour<StatElement>())
            element->UpgradeEffect(
                CollectionManager::kUpgradeRowDelay + CollectionManager::kUpgradeRowStep * static_cast<float>(i),
                view.oldLevel + stat.statLevel, stat);
    }
}

UpgradeScreen& UpgradeScreen::Build(SceneObject& canvasParent, CollectionManager& collection) {
    SceneObject& screen = S::BeginScreen(canvasParent, "UpgradeScreen", kSortOrder, "UpgradeCanvas");
    UpgradeScreen& self = screen.AddBehaviour<UpgradeScreen>(collection);
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };

    const Vec2 panelSize{1440, 920};  // room for continue inside, under the levels
    // The pop-up's own sprites go into the same sprites_ vector, so the screen owns them too.
    const S::PopUp popUp = S::MakePopUp(
        screen, {"upgrade", panelSize, kOpenClip, 0.4f, 0.7f, {760, 150}, {-8, 60}, S::kGreen, 84}, self.sprites_);
    SceneObject& panel = *popUp.panel;
    self.openAnim = popUp.anim;
    self.titleText = popUp.title;

    // The item on a showcase disc, its levels underneath.
    const Vec2 showcase{-400, 50};
    // Rays, disc and picture are created from back to front.
    S::Element(panel, "Rays", {0.5f, 0.5f}, {540, 540}, showcase).AddBehaviour<ui::Image>().sprite =
        keep(S::Rays("upgradeRays", 540, S::kSun.WithAlpha(0.3f)));
    S::Element(panel, "Showcase", {0.5f, 0.5f}, {370, 370}, showcase).AddBehaviour<ui::Image>().sprite =
        keep(S::Disc("upgradeShowcase", 370, S::kSky, 8, 12));
    SceneObject& picture =
        S::Element(panel, "UpgradeScreenWeaponImage", {0.5f, 0.5f}, {300, 300}, showcase + Vec2{-6, 6});
    self.weaponImage = &picture.AddBehaviour<ui::Image>();
    self.weaponImage->preserveAspect = true;

    SceneObject& levels = S::Element(panel, "Levels", {0.5f, 0.5f}, {520, 90}, {-400, -230});
    levels.AddBehaviour<ui::Image>().sprite = keep(S::Panel("upgradeLevels", {520, 90}, 30, S::kPaper, 6, 8));
    self.oldLevelText = &S::Label(S::Element(levels, "UpgradeScreenOldLevelText", {0.5f, 0.5f}, {200, 70}, {-150, 2}),
                                  "", 38, true, S::kOutline.WithAlpha(0.55f));  // set when an item is shown
    S::Element(levels, "Arrow", {0.5f, 0.5f}, {80, 64}, {-8, 2}).AddBehaviour<ui::Image>().sprite =
        keep(S::Arrow("upgradeArrow", {80, 64}, S::kSun));
    self.newLevelText = &S::Label(S::Element(levels, "UpgradeScreennewLevelText", {0.5f, 0.5f}, {200, 70}, {136, 2}),
                                  "", 42, true, S::kGreen, S::kOutline);

    // The stat rows, top down.
    const float rowsHeight = kRowsShown * StatElement::kRowHeight + (kRowsShown - 1) * kRowSpacing;
    // The holder's centre is at y 20, which puts the caption's centre 50 above the holder's top
    // edge. Half of its 60 height leaves a gap of 20.
    SceneObject& caption =
        S::Element(panel, "StatsCaption", {0.5f, 0.5f}, {StatElement::kRowWidth, 60}, {250, rowsHeight / 2 + 70});
    auto& statsCaption = S::Label(caption, "", 40, true, S::kOutline.WithAlpha(0.7f));
    statsCaption.style.hAlign = engine::HAlign::Left;
    SceneObject& holder =
        S::Element(panel, "UpgradeScreenStatsHolder", {0.5f, 0.5f}, {StatElement::kRowWidth, rowsHeight}, {250, 20});
    auto& column = holder.AddBehaviour<ui::VerticalLayoutGroup>();
    column.spacing = kRowSpacing;
    column.childAlignment = ui::ChildAlignment::UpperCenter;

    // Continue, hidden until the rows have counted up.
    SceneObject& cont = S::Element(panel, "UpgradeScreenContinueButton", {0.5f, 0}, {440, 130}, {-8, 36}, {0.5f, 0});
    auto& contImage = cont.AddBehaviour<ui::Image>();
    contImage.sprite = keep(S::Panel("upgradeContinue", {440, 130}, 36, S::kGreen, 8, 12));  // as the level-up screen's
    self.continueButton = &cont.AddBehaviour<ui::Button>();
    self.continueButton->targetGraphic = &contImage;
    self.continueText = &S::Label(S::Stretched(cont, "Label", 0, 0, 12, 12), "", 56, true, S::kWhite, S::kOutline);
    CollectionManager* cm = &collection;
    // Captures the manager rather than the screen, so the manager must outlive the button.
    self.continueButton->onClick.AddListener([cm] {
        if (AudioManager::instance) AudioManager::instance->ClickSound();
        cm->CloseUpgradeScreen();
    });
    cont.SetActive(false);

    self.rowSprite_ = keep(S::Panel("upgradeRow", {StatElement::kRowWidth, StatElement::kRowHeight}, 26, S::kPaper, 5));
    self.trackSprite_ = keep(S::Panel("upgradeTrack", {StatElement::kTrackWidth, 44}, 18, S::kOutline, 0));
    self.statsHolder = &holder;
    self.statsCaption_ = &statsCaption;
    // Update writes to the title, stats caption and continue texts without checking them, so all
    // three must exist by now.
    self.Update(0);
    // Hides the screen, or draws an upgrade the view already holds.
    self.ApplyView();
    return self;
}

void UpgradeScreen::OnEnable() {
    // Build sets openAnim only after adding the behaviour, so the screen can be enabled while it
    // is still null.
    if (openAnim) openAnim->Play(kOpenClip);
}

void UpgradeScreen::Update(float /*dt*/) {
    titleText->text = SettingsManager::Translate(kTitle);
    statsCaption_->text = SettingsManager::Translate(kStats);
    continueText->text = SettingsManager::Translate(kContinue);
}
