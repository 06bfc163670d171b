/*
 * Draws the level manager's newLevelView as a pop-up and hands a continue or back press to
 * ContinueFromNewLevel. Build creates the widgets and sprites, keeps pointers to them in the
 * behaviour, then draws once. After that, newLevelChanged runs ApplyView, which shows or hides the
 * screen and refills it when the view's counter has moved. The screen neither queues levels nor
 * pays rewards: the manager steps to the next level, and the result comes back through the same
 * event.
 */
#include "progression/LevelUpScreen.h"

#include <cmath>
#include <string>

#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/UtilitiesManager.h"
#include "progression/LevelManager.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
using S = ScreenStyle;
namespace ui = engine::ui;

namespace {

// Both languages stand in the same order in each list, English then Finnish, because Translate
// receives the whole list.
const std::vector<std::string> kTitle{"LEVEL UP!", "TASO NOUSI!"};
const std::vector<std::string> kRewards{"REWARDS", "PALKINNOT"};
const std::vector<std::string> kContinue{"CONTINUE", "JATKA"};

constexpr Vec2 kCardSize{210, 250};

// A five-pointed star with a dark rim and a shadow: the new level's badge.
std::unique_ptr<Sprite> Star(float size) {
    // Ten corners, 36 degrees apart and starting straight up, alternate between an outer and an
    // inner radius. For size 320 the tips lie at 150.4 and the notches at 86.4, so the tips stay
    // inside the half size of 160 with room for the rim.
    auto s = std::make_unique<Sprite>();
    s->name = "newLevelStar";
    s->size = {size, size};
    auto points = [size](Vec2 offset, float scale) {
        std::vector<Vec2> p;
        for (int i = 0; i < 10; ++i) {
            const float r = (i % 2 == 0 ? size * 0.47f : size * 0.27f) * scale;
            const float a = engine::kPi / 2 + static_cast<float>(i) * engine::kPi / 5;
            p.push_back(Vec2{std::cos(a) * r, std::sin(a) * r} + offset);
        }
        return p;
    };
    engine::Shape shadow;
    shadow.kind = engine::Shape::Kind::Polygon;
    shadow.points = points({7, -9}, 1);
    shadow.fill = S::kOutline.WithAlpha(0.35f);
    s->shapes.push_back(shadow);
    engine::Shape star = shadow;
    star.points = points({0, 0}, 1);
    star.fill = S::kSun;
    star.outline = S::kOutline;
    star.outlineWidth = 9;
    s->shapes.push_back(star);
    // Copied from the shadow, not from the star, so that it takes over the polygon kind without
    // the 9 wide outline.
    engine::Shape inner = shadow;
    inner.points = points({0, -4}, 0.62f);
    inner.fill = S::kOrange.WithAlpha(0.45f);
    s->shapes.push_back(inner);
    return s;
}

}  // namespace

// The handlers are attached before Build has filled the widget pointers. ApplyView checks the ones
// it uses, but Update reads its three directly, so Update may run only once Build has set them.
LevelUpScreen::LevelUpScreen(LevelManager& levels) : levels_(&levels) {
    subscription_ = levels.newLevelChanged.Subscribe([this] { ApplyView(); });
    languageSubscription_ = SettingsManager::languageChanged.Subscribe([this] {
        Update(0);  // its captions
        ApplyView();
    });
    // Back is the continue button: the rewards are already paid when the screen shows.
    backSubscription_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return levels_->newLevelView.shown; }, [this] { levels_->ContinueFromNewLevel(); });
}

void LevelUpScreen::ApplyView() {
    const LevelManager::NewLevelView& view = levels_->newLevelView;
    object().SetActive(view.shown);
    // The counter decides whether to refill, not the level. With showing 2 already drawn, a
    // language change gets no further than this line, so the clip does not restart and the cards
    // stay. Hiding also stops here without touching shows_, and the next showing passes because
    // its count is higher.
    if (!view.shown || view.shows == shows_) return;
    shows_ = view.shows;
    if (oldLevelText) oldLevelText->text = std::to_string(view.oldLevel);
    if (newLevelText) newLevelText->text = std::to_string(view.newLevel);
    if (anim) {
        // Continue can be pressed while the clip still runs for the previous level, so it is
        // stopped first to start over.
        anim->Stop();
        anim->Play(LevelManager::kNewLevelClip);
    }
    if (!rewardsGroup) return;
    // Cards are reused between levels. All are hidden first, and activating a card inside the loop
    // marks it as taken before the next lookup. A level with three rewards after one with two thus
    // needs one new card, and surplus cards stay hidden.
    UtilitiesManager::DisableAllChildren(*rewardsGroup);
    const UtilitiesManager* utilities = UtilitiesManager::instance;
    const engine::Template card = [this](SceneObject& p) -> SceneObject& { return MakeRewardCard(p); };
    for (const LevelManager::Reward& reward : view.rewards) {
        SceneObject& o = UtilitiesManager::GetOrInstantiateAvailableChild(*rewardsGroup, card);
        o.SetActive(true);
        RewardElement* element = o.GetBehaviour<RewardElement>();
        if (!element) continue;
        if (element->amountText) element->amountText->text = std::to_string(reward.amount);
        if (!element->itemImage) continue;
        // An "Item" reward must carry its item, which is read here directly. Other types get a
        // picture chosen by type and amount.
        if (reward.type == "Item")
            element->itemImage->sprite = reward.item->uiSprite;
        else if (utilities)
            element->itemImage->sprite = utilities->ReturnSprite(reward.type, reward.amount);
    }
}

// The template ApplyView uses when the row has no spare card. It fills the pointers in
// RewardElement that ApplyView writes through. The slot and mark sprites are shared by the cards
// and owned by the screen, so Build must have made them before a first card is needed.
SceneObject& LevelUpScreen::MakeRewardCard(SceneObject& parent) const {
    SceneObject& card = S::Element(parent, "RewardElement", {0.5f, 0.5f}, kCardSize);
    auto& element = card.AddBehaviour<RewardElement>();
    auto& slot = card.AddBehaviour<ui::Image>();
    slot.sprite = cardSprite_;
    element.slotImage = &slot;

    SceneObject& picture = S::Element(card, "ItemImage", {0.5f, 1}, {150, 150}, {-4, -22}, {0.5f, 1});
    auto& image = picture.AddBehaviour<ui::Image>();
    image.preserveAspect = true;
    element.itemImage = &image;

    // The picture covers 22 to 172 below the card's top and the amount 166 to 232, so the number
    // overlaps the picture's lowest 6 units. It is created later to lie on top.
    SceneObject& amount = S::Element(card, "AmountText", {0.5f, 0}, {190, 66}, {-4, 18}, {0.5f, 0});
    element.amountText = &S::Label(amount, "0", 50, true, S::kWhite, S::kOutline);

    SceneObject& attention = S::Element(card, "Attention", {1, 1}, {62, 62}, {-14, -8});
    attention.AddBehaviour<ui::Image>().sprite = attentionSprite_;
    S::Label(S::Stretched(attention, "Mark", 0, 0, 3, 3), "!", 40, true, S::kWhite, S::kOutline);
    attention.SetActive(false);
    element.attention = &attention;
    return card;
}

LevelUpScreen& LevelUpScreen::Build(SceneObject& canvasParent, LevelManager& levels) {
    SceneObject& screen = S::BeginScreen(canvasParent, "NewLevelScreen", kSortOrder, "LevelUpCanvas");
    LevelUpScreen& self = screen.AddBehaviour<LevelUpScreen>(levels);
    // Gives the screen ownership and returns a plain pointer for the images. The vector may grow
    // and move its unique_ptrs, but the sprites themselves stay where they are, so earlier
    // pointers remain valid.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };

    const Vec2 panelSize{1180, 960};  // room for continue inside, under the cards
    // The pop-in clip gets the name kNewLevelClip here, the same one ApplyView plays. The two must
    // agree.
    const S::PopUp popUp = S::MakePopUp(screen,
                                        {"newLevel",
                                         panelSize,
                                         std::string(LevelManager::kNewLevelClip),
                                         kPopInSeconds,
                                         0.6f,
                                         {760, 150},
                                         {-8, 60},
                                         S::kOrange,
                                         84},
                                        self.sprites_);
    SceneObject& panel = *popUp.panel;
    self.anim = popUp.anim;
    self.titleText = popUp.title;

    // Previous level -> new level.
    // Just wider than the star, so they stay between the ribbon and the rewards caption.
    SceneObject& rays = S::Element(panel, "Rays", {0.5f, 1}, {400, 400}, {110, -310});
    rays.AddBehaviour<ui::Image>().sprite = keep(S::Rays("newLevelRays", 400, S::kSun.WithAlpha(0.28f)));
    SceneObject& oldBadge = S::Element(panel, "OldLevelBadge", {0.5f, 1}, {170, 170}, {-240, -310});
    oldBadge.AddBehaviour<ui::Image>().sprite = keep(S::Disc("newLevelOld", 170, S::kPaper, 8, 10));
    self.oldLevelText = &S::Label(S::Stretched(oldBadge, "NewLevelOldLevel", 0, 0, 10, 10), "0", 74, true,
                                  S::kOutline.WithAlpha(0.55f));
    SceneObject& arrow = S::Element(panel, "Arrow", {0.5f, 1}, {120, 100}, {-60, -310});
    arrow.AddBehaviour<ui::Image>().sprite = keep(S::Arrow("newLevelArrow", {120, 100}, S::kSky));
    // The star covers 150 to 470 below the panel's top, and the rewards caption begins at 470. A
    // larger star needs the rows beneath it moved down.
    SceneObject& star = S::Element(panel, "NewLevelBadge", {0.5f, 1}, {320, 320}, {110, -310});
    star.AddBehaviour<ui::Image>().sprite = keep(Star(320));
    self.newLevelText =
        &S::Label(S::Stretched(star, "NewLevelNewLevel", 0, 40, 8, 20), "1", 104, true, S::kWhite, S::kOutline);

    // The reward cards, centred in a row.
    self.rewardsCaption = &S::Label(S::Element(panel, "RewardsCaption", {0.5f, 1}, {900, 56}, {-8, -470}, {0.5f, 1}),
                                    "", 40, true, S::kOutline.WithAlpha(0.7f));
    // The row covers 530 to 780 below the panel's top. The continue button's upper edge is at 960
    // - 40 - 130 = 790, which leaves 10 between them.
    SceneObject& rewards =
        S::Element(panel, "NewLevelRewardsGroup", {0.5f, 1}, {1100, kCardSize.y}, {-8, -530}, {0.5f, 1});
    auto& row = rewards.AddBehaviour<ui::HorizontalLayoutGroup>();
    // Four cards take 4 x 210 + 3 x 26 = 918 of the row's 1100.
    row.spacing = 26;
    row.childAlignment = ui::ChildAlignment::MiddleCenter;
    self.rewardsGroup = &rewards;

    // Continue.
    SceneObject& cont = S::Element(panel, "ContinueButton", {0.5f, 0}, {440, 130}, {-8, 40}, {0.5f, 0});
    auto& contImage = cont.AddBehaviour<ui::Image>();
    contImage.sprite = keep(S::Panel("newLevelContinue", {440, 130}, 36, S::kGreen, 8, 12));
    self.continueButton = &cont.AddBehaviour<ui::Button>();
    self.continueButton->targetGraphic = &contImage;
    S::Label(S::Stretched(cont, "Label", 0, 0, 12, 12), "", 56, true, S::kWhite, S::kOutline);
    LevelManager* lm = &levels;
    // Holds the manager's pointer by value, so the manager must outlive the button. The screen is
    // not redrawn here: that follows from newLevelChanged.
    self.continueButton->onClick.AddListener([lm] {
        if (AudioManager::instance) AudioManager::instance->ClickSound();
        lm->ContinueFromNewLevel();
    });

    // Both sprites must exist before ApplyView below, which builds cards at once if the view is
    // already shown.
    self.cardSprite_ = keep(S::Panel("newLevelCard", kCardSize, 30, S::kSky, 7, 10));
    self.attentionSprite_ = keep(S::Disc("newLevelAttention", 62, S::kCoral, 6));

    self.Update(0);
    self.ApplyView();
    return self;
}

void LevelUpScreen::Update(float /*dt*/) {
    titleText->text = SettingsManager::Translate(kTitle);
    rewardsCaption->text = SettingsManager::Translate(kRewards);
    // The caption's object is looked up by the name Build gave it, so renaming "Label" there would
    // leave the button without text.
    if (auto* label = continueButton->object().FindChild("Label"))
        if (auto* t = label->GetBehaviour<ui::Text>()) t->text = SettingsManager::Translate(kContinue);
}
