/*
 * Builds the profile panel from code and keeps its widgets in step with the Profiles' view. Build
 * makes the object tree and stores raw pointers to the widgets in the behaviour; from then on
 * ApplyView switches the screen and its overlay on or off, and Refresh copies the view's texts,
 * bar scale and translated captions into the widgets. Both run when the view or the language
 * changes, while Update repeats Refresh alone. The screen holds no profile data of its own: the
 * close button and the back route ask CloudManager to close it.
 */
#include "account/ProfileScreen.h"

#include <array>
#include <string>

#include "account/CloudManager.h"
#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// Translated lists here give English first, then Finnish; a new list has to keep that order for
// Translate to pick the right entry.
const std::vector<std::string> kLoadingText{"Loading..", "Ladataan.."};
constexpr const char* kNotFoundText = "Couldn't find user";

// The level badge: a star-bright disc with a dark rim.
std::unique_ptr<Sprite> Badge() {
    auto s = std::make_unique<Sprite>();
    s->name = "profileLevelBadge";
    s->size = {180, 180};
    // The shadow goes in first so that the disc covers all but its edge. With radius 80 and a
    // shift of 5 it reaches 85 from the centre, inside the sprite's half-width of 90.
    s->shapes.push_back(ScreenStyle::Circle({5, -5}, 80, ScreenStyle::kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 78, ScreenStyle::kSun, 8));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 58, ScreenStyle::kOrange.WithAlpha(0.35f)));
    return s;
}

std::unique_ptr<Sprite> CloseCircle() {
    auto s = std::make_unique<Sprite>();
    s->name = "profileClose";
    s->size = {124, 124};
    s->shapes.push_back(ScreenStyle::Circle({4, -4}, 54, ScreenStyle::kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 53, ScreenStyle::kCoral, 7));
    return s;
}

std::unique_ptr<Sprite> Dot() {
    auto s = std::make_unique<Sprite>();
    s->name = "profileDot";
    s->size = {40, 40};
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 15, ScreenStyle::kSky, 5));
    return s;
}

// With this wrapper the outer braces of an entry belong to the struct and the inner ones to the
// vector. Doubled braces on a bare vector of strings would instead build one string from the two
// pointers, taken as an iterator range.
struct Caption {
    std::vector<std::string> text;
};
// In the order of the stat cards that Build makes, since Refresh pairs the two by index.
const std::array<Caption, 4> kStatCaptions{
    {{{"Kills", "Tapot"}}, {{"Deaths", "Kuolemat"}}, {{"K/D", "K/D"}}, {{"Longest streak", "Pisin putki"}}}};
const std::vector<std::string> kLevelCaption{"Level", "Taso"};
const std::vector<std::string> kXpCaption{"Experience", "Kokemus"};

}  // namespace

ProfileScreen::ProfileScreen(CloudManager& cloud) : cloud_(&cloud) {
    // The subscriptions are live from here on, but the widget pointers stay null until Build has
    // filled them, so nothing during Build may fire these events.
    subscription_ = cloud.profiles.changed.Subscribe([this] {
        ApplyView();
        Refresh();
    });
    languageSubscription_ = SettingsManager::languageChanged.Subscribe([this] {
        ApplyView();
        Refresh();
    });
    // The first function tells whether the profile is open at the moment of asking, the second
    // closes it. Both read the manager when called, so no open state is kept here that could go
    // stale.
    backSubscription_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return cloud_->profiles.view.screenShown; }, [this] { cloud_->CloseProfileScreen(); });
}

ProfileScreen::~ProfileScreen() = default;

ProfileScreen& ProfileScreen::Build(SceneObject& canvasParent, CloudManager& cloud) {
    SceneObject& screen = ScreenStyle::BeginScreen(canvasParent, "ProfileScreen", kSortOrder, "ProfileCanvas");
    ProfileScreen& self = screen.AddBehaviour<ProfileScreen>(cloud);
    auto& sprites = self.sprites_;
    // Images hold plain pointers to their sprites, so the screen has to own them for as long as it
    // lives. Each sprite sits in its own allocation, so the returned pointer stays valid when the
    // vector grows.
    auto keep = [&sprites](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites.push_back(std::move(s));
        return sprites.back().get();
    };

    // A dim backdrop that also keeps taps off the menus behind.
    screen.AddBehaviour<ui::Image>().color = ScreenStyle::kOutline.WithAlpha(0.6f);

    const Vec2 panelSize{1320, 860};
    SceneObject& panel = ScreenStyle::Element(screen, "Panel", {0.5f, 0.5f}, panelSize, {0, -10});
    panel.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("profilePanel", panelSize, 44, ScreenStyle::kWhite, 8, 16));

    // Header band with whose profile it is.
    SceneObject& header = ScreenStyle::Element(panel, "Header", {0.5f, 1}, {1240, 150}, {-8, -36}, {0.5f, 1});
    header.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("profileHeader", {1240, 150}, 32, ScreenStyle::kSky, 6));
    {
        SceneObject& owner = ScreenStyle::Stretched(header, "ProfileScreenOwnerText", 48, 0, 170, 0);
        auto& t = ScreenStyle::Label(owner, "", 64, true, ScreenStyle::kWhite, ScreenStyle::kOutline);
        t.style.hAlign = engine::HAlign::Left;
        t.style.richText = false;  // holds a name another player typed
        t.fitToWidth = true;       // sixteen wide letters stay clear of the close button
        self.profileScreenOwnerText = &t;
    }

    // Level badge and the experience bar.
    SceneObject& badge = ScreenStyle::Element(panel, "LevelBadge", {0.5f, 1}, {180, 180}, {-500, -210}, {0.5f, 1});
    badge.AddBehaviour<ui::Image>().sprite = keep(Badge());
    self.profileLevelText = &ScreenStyle::Label(ScreenStyle::Stretched(badge, "ProfileLevelText", 0, 30, 0, 20), "1",
                                                72, true, ScreenStyle::kOutline);
    // The order of the pushes into captions_ is fixed: level is 0, experience is 1 and the four
    // cards are 2 to 5. Refresh writes by these indices, so a caption added in between would shift
    // the texts after it.
    self.captions_.push_back(
        &ScreenStyle::Label(ScreenStyle::Element(badge, "Caption", {0.5f, 0}, {200, 44}, {0, -8}, {0.5f, 1}), "", 30,
                            true, ScreenStyle::kOutline));

    self.captions_.push_back(
        &ScreenStyle::Label(ScreenStyle::Element(panel, "XpCaption", {0.5f, 1}, {820, 50}, {90, -225}, {0.5f, 1}), "",
                            34, true, ScreenStyle::kOutline));
    self.captions_.back()->style.hAlign = engine::HAlign::Left;
    SceneObject& xpTrack = ScreenStyle::Element(panel, "XpBarTrack", {0.5f, 1}, {820, 76}, {90, -285}, {0.5f, 1});
    xpTrack.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("profileXpTrack", {820, 76}, 30, ScreenStyle::kOutline, 0));
    SceneObject& fillArea = ScreenStyle::Stretched(xpTrack, "FillArea", 12, 12, 12, 12);
    SceneObject& xpBar = ScreenStyle::Stretched(fillArea, "ProfileXpBar");
    // Scaling works around the pivot, so one on the left edge makes the bar grow rightwards; a
    // centred pivot would shrink it from both ends.
    xpBar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    xpBar.AddBehaviour<ui::Image>().color = ScreenStyle::kGreen;
    xpBar.SetLocalScale({cloud.profiles.view.xpBarScale, 1});
    self.profileXpText = &ScreenStyle::Label(ScreenStyle::Stretched(xpTrack, "ProfileXpText"), "", 40, true,
                                             ScreenStyle::kWhite, ScreenStyle::kOutline);

    // The four counters as cards.
    ui::Text** values[] = {&self.profileScreenKillsText, &self.profileScreenDeathsText, &self.profileScreenKdText,
                           &self.profileScreenLongestStreakText};
    // These arrays, the pointer list above and kStatCaptions share one order: kills, deaths,
    // ratio, streak. The loop stores each new label through the pointer list into the matching
    // field, so a reordering has to be made in all four.
    const char* names[] = {"ProfileScreenKillsText", "ProfileScreenDeathsText", "ProfileScreenKdText",
                           "ProfileScreenLongestStreakText"};
    const Color accents[] = {ScreenStyle::kGreen, ScreenStyle::kCoral, ScreenStyle::kOrange, ScreenStyle::kSky};
    const Sprite* cardSprite = keep(ScreenStyle::Panel("profileStatCard", {280, 270}, 30, ScreenStyle::kPaper, 6, 10));
    for (int i = 0; i < 4; ++i) {
        // Places the cards evenly about the middle at -474, -158, 158 and 474. With cards 280
        // wide, a step of 316 leaves gaps of 36. The 8 taken off below is the same shift to the
        // left that the header and the overlay have.
        float x = -474.0f + 316.0f * static_cast<float>(i);
        SceneObject& card = ScreenStyle::Element(panel, std::string("StatCard") + std::to_string(i), {0.5f, 0},
                                                 {280, 270}, {x - 8, 70}, {0.5f, 0});
        card.AddBehaviour<ui::Image>().sprite = cardSprite;
        SceneObject& stripe = ScreenStyle::Element(card, "Accent", {0.5f, 1}, {200, 14}, {-5, -26}, {0.5f, 1});
        stripe.AddBehaviour<ui::Image>().color = accents[i];
        *values[i] = &ScreenStyle::Label(ScreenStyle::Element(card, names[i], {0.5f, 0.5f}, {260, 110}, {-5, 20}), "0",
                                         80, true, ScreenStyle::kOutline);
        self.captions_.push_back(
            &ScreenStyle::Label(ScreenStyle::Element(card, "Caption", {0.5f, 0}, {270, 60}, {-5, 30}, {0.5f, 0}), "",
                                28, true, ScreenStyle::kOutline.WithAlpha(0.75f)));
    }

    // The loading overlay covers everything under the header.
    SceneObject& overlay = ScreenStyle::Element(panel, "ProfileScreenLoading", {0.5f, 0.5f}, {1256, 620}, {-8, -88});
    // Centred 88 below the middle of the 860 high panel, the 620 high overlay starts 208 under the
    // panel's top. The header ends at 186 and the badge starts at 210, so the name stays readable
    // while the badge, bar and cards are covered.
    overlay.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("profileOverlay", {1256, 620}, 36, ScreenStyle::kWhite.WithAlpha(0.96f), 0));
    self.loadingMessageText =
        &ScreenStyle::Label(ScreenStyle::Element(overlay, "Message", {0.5f, 0.5f}, {1100, 90}, {0, 40}), "", 56, true,
                            ScreenStyle::kOutline);
    self.loadingDots = &ScreenStyle::BusyDots(overlay, "Dots", {0.5f, 0.5f}, {0, -60}, keep(Dot()));

    // Close, over the header's right end (last, so it stays on top of the overlay).
    SceneObject& close = ScreenStyle::Element(panel, "CloseButton", {1, 1}, {124, 124}, {-50, -50}, {0.5f, 0.5f});
    // Replaces the position passed to Element above. The button's centre lies 110 under the
    // panel's top, level with the middle of the header, which spans 36 to 186.
    close.GetBehaviour<ui::RectTransform>()->anchoredPosition = {-92, -110};
    auto& closeImage = close.AddBehaviour<ui::Image>();
    closeImage.sprite = keep(CloseCircle());
    ScreenStyle::Label(ScreenStyle::Stretched(close, "Label", 0, 0, 6, 6), "X", 60, true, ScreenStyle::kWhite,
                       ScreenStyle::kOutline);
    auto& button = close.AddBehaviour<ui::Button>();
    button.targetGraphic = &closeImage;
    CloudManager* c = &cloud;
    // The listener runs long after Build has returned, so it captures the manager's pointer by
    // value.
    button.onClick.AddListener([c] { c->CloseProfileScreen(); });
    self.closeButton = &button;

    self.loadingOverlay = &overlay;
    self.xpBar = &xpBar;
    // Only now are all the widget pointers set that these two calls write through. They bring the
    // new screen to the view's present state without waiting for an event.
    self.ApplyView();
    self.Refresh();
    return self;
}

void ProfileScreen::ApplyView() {
    // Compares pointers without following cloud_. The language event is static and not tied to
    // this manager, so the check has to come before any use of cloud_; when another manager or
    // none is current, the screen stays as it was.
    if (CloudManager::instance != cloud_) return;
    const ProfileView& p = cloud_->profiles.view;
    object().SetActive(p.screenShown);
    loadingOverlay->SetActive(p.loadingShown);
}

void ProfileScreen::Refresh() {
    if (CloudManager::instance != cloud_) return;
    const ProfileView& p = cloud_->profiles.view;
    profileScreenOwnerText->text = p.ownerText;
    profileScreenKillsText->text = p.killsText;
    profileScreenDeathsText->text = p.deathsText;
    profileScreenKdText->text = p.kdText;
    profileScreenLongestStreakText->text = p.longestStreakText;
    profileXpText->text = p.xpText;
    profileLevelText->text = p.levelText;
    xpBar->SetLocalScale({p.xpBarScale, 1});
    // The overlay outlives a read that found nothing; then it says so instead of spinning. A read
    // that failed leaves the message as it was.
    const bool reading = cloud_->profiles.loaddingProfile;
    // The overlay has one message for two states, and notFound wins. LoadProfile resets that flag
    // at the start of each request, which brings the loading text back.
    loadingMessageText->text = p.notFound ? kNotFoundText : SettingsManager::Translate(kLoadingText);
    loadingDots->SetActive(reading);

    captions_[0]->text = SettingsManager::Translate(kLevelCaption);
    captions_[1]->text = SettingsManager::Translate(kXpCaption);
    // Skips the level and experience captions, so card i takes caption 2 + i: the ratio card, i =
    // 2, is captions_[4].
    for (size_t i = 0; i < kStatCaptions.size(); ++i)
        captions_[2 + i]->text = SettingsManager::Translate(kStatCaptions[i].text);
}

// Needed besides the events because a failed read clears loaddingProfile without firing `changed`;
// this call is what then hides the dots. Visibility of the screen and overlay is left to
// ApplyView, so a change to those flags needs an event.
void ProfileScreen::Update(float /*dt*/) { Refresh(); }
