#include "account/ProfileScreen.h"

#include <array>
#include <string>

#include "account/CloudManager.h"
#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr Color kOutline{0.106f, 0.106f, 0.165f, 1};  // #1b1b2a, the art's outline colour
constexpr Color kSky{0.247f, 0.62f, 0.961f, 1};
constexpr Color kSun{1.0f, 0.824f, 0.247f, 1};
constexpr Color kOrange{1.0f, 0.576f, 0.165f, 1};
constexpr Color kCoral{1.0f, 0.353f, 0.373f, 1};
constexpr Color kGreen{0.298f, 0.851f, 0.392f, 1};
constexpr Color kPaper{0.918f, 0.949f, 1.0f, 1};
constexpr Color kWhite{1, 1, 1, 1};

const std::vector<std::string> kLoadingText{"Loading..", "Ladataan.."};
constexpr const char* kNotFoundText = "Couldn't find user";

SceneObject& Element(SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 position = {},
                     Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddBehaviour<ui::RectTransform>().Place(anchor, size, position, pivot);
    return o;
}

SceneObject& Stretched(SceneObject& parent, std::string name, float left = 0, float top = 0, float right = 0,
                       float bottom = 0) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddBehaviour<ui::RectTransform>().Stretch(left, top, right, bottom);
    return o;
}

ui::Text& Label(SceneObject& o, std::string text, float size, bool bold, Color color, Color outline = Color::Clear()) {
    auto& t = o.AddBehaviour<ui::Text>();
    t.text = std::move(text);
    t.style.fontSize = size;
    t.style.bold = bold;
    t.style.color = color;
    t.style.outline = outline;
    return t;
}

engine::Shape Circle(Vec2 centre, float radius, Color fill, float outlineWidth = 0) {
    engine::Shape s;
    s.kind = engine::Shape::Kind::Circle;
    s.center = centre;
    s.size = {radius, radius};
    s.fill = fill;
    s.outline = outlineWidth > 0 ? kOutline : Color::Clear();
    s.outlineWidth = outlineWidth;
    return s;
}

// A rounded box with a dark outline and a drop shadow, sized in canvas pixels so corners stay round.
std::unique_ptr<Sprite> Panel(std::string name, Vec2 size, float corner, Color fill, float outlineWidth,
                              float shadow = 0) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = size;
    Vec2 inner = size - Vec2{2 * outlineWidth + shadow, 2 * outlineWidth + shadow};
    engine::Shape box;
    box.kind = engine::Shape::Kind::Rect;
    box.size = inner;
    box.corner = corner;
    if (shadow > 0) {
        box.center = {shadow / 2, -shadow / 2};
        box.fill = kOutline.WithAlpha(0.35f);
        s->shapes.push_back(box);
    }
    box.center = {-shadow / 2, shadow / 2};
    box.fill = fill;
    box.outline = outlineWidth > 0 ? kOutline : Color::Clear();
    box.outlineWidth = outlineWidth;
    s->shapes.push_back(box);
    return s;
}

// The level badge: a star-bright disc with a dark rim.
std::unique_ptr<Sprite> Badge() {
    auto s = std::make_unique<Sprite>();
    s->name = "profileLevelBadge";
    s->size = {180, 180};
    s->shapes.push_back(Circle({5, -5}, 80, kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(Circle({0, 0}, 78, kSun, 8));
    s->shapes.push_back(Circle({0, 0}, 58, kOrange.WithAlpha(0.35f)));
    return s;
}

std::unique_ptr<Sprite> CloseCircle() {
    auto s = std::make_unique<Sprite>();
    s->name = "profileClose";
    s->size = {124, 124};
    s->shapes.push_back(Circle({4, -4}, 54, kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(Circle({0, 0}, 53, kCoral, 7));
    return s;
}

std::unique_ptr<Sprite> Dot() {
    auto s = std::make_unique<Sprite>();
    s->name = "profileDot";
    s->size = {40, 40};
    s->shapes.push_back(Circle({0, 0}, 15, kSky, 5));
    return s;
}

bool InsideCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->GetBehaviour<ui::Canvas>()) return true;
    return false;
}

struct Caption {
    std::vector<std::string> text;
};
const std::array<Caption, 4> kStatCaptions{{{{"Kills", "Tapot"}},
                                            {{"Deaths", "Kuolemat"}},
                                            {{"K/D", "K/D"}},
                                            {{"Longest streak", "Pisin putki"}}}};
const std::vector<std::string> kLevelCaption{"Level", "Taso"};
const std::vector<std::string> kXpCaption{"Experience", "Kokemus"};

}  // namespace

ProfileScreen::ProfileScreen(CloudManager& cloud) : cloud_(&cloud) {}

ProfileScreen::~ProfileScreen() {
    if (CloudManager::instance == cloud_) cloud_->onProfileViewChanged = previousListener_;
}

ProfileScreen& ProfileScreen::Build(SceneObject& canvasParent, CloudManager& cloud) {
    SceneObject* parent = &canvasParent;
    if (!InsideCanvas(canvasParent)) {
        parent = &canvasParent.CreateChild("ProfileCanvas");
        parent->AddBehaviour<ui::Canvas>().sortOrder = kSortOrder;
    }
    SceneObject& screen = Stretched(*parent, "ProfileScreen");
    ProfileScreen& self = screen.AddBehaviour<ProfileScreen>(cloud);
    auto& sprites = self.sprites_;
    auto keep = [&sprites](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites.push_back(std::move(s));
        return sprites.back().get();
    };

    // A dim backdrop that also keeps taps off the menus behind.
    screen.AddBehaviour<ui::Image>().color = kOutline.WithAlpha(0.6f);

    const Vec2 panelSize{1320, 860};
    SceneObject& panel = Element(screen, "Panel", {0.5f, 0.5f}, panelSize, {0, -10});
    panel.AddBehaviour<ui::Image>().sprite = keep(Panel("profilePanel", panelSize, 44, kWhite, 8, 16));

    // Header band with whose profile it is.
    SceneObject& header = Element(panel, "Header", {0.5f, 1}, {1240, 150}, {-8, -36}, {0.5f, 1});
    header.AddBehaviour<ui::Image>().sprite = keep(Panel("profileHeader", {1240, 150}, 32, kSky, 6));
    {
        SceneObject& owner = Stretched(header, "ProfileScreenOwnerText", 48, 0, 170, 0);
        auto& t = Label(owner, "", 64, true, kWhite, kOutline);
        t.style.hAlign = engine::HAlign::Left;
        self.profileScreenOwnerText = &t;
    }

    // Level badge and the experience bar.
    SceneObject& badge = Element(panel, "LevelBadge", {0.5f, 1}, {180, 180}, {-500, -210}, {0.5f, 1});
    badge.AddBehaviour<ui::Image>().sprite = keep(Badge());
    self.profileLevelText = &Label(Stretched(badge, "ProfileLevelText", 0, 30, 0, 20), "1", 72, true, kOutline);
    self.captions_.push_back(
        &Label(Element(badge, "Caption", {0.5f, 0}, {200, 44}, {0, -8}, {0.5f, 1}), "", 30, true, kOutline));

    self.captions_.push_back(&Label(Element(panel, "XpCaption", {0.5f, 1}, {820, 50}, {90, -225}, {0.5f, 1}), "", 34,
                                    true, kOutline));
    self.captions_.back()->style.hAlign = engine::HAlign::Left;
    SceneObject& xpTrack = Element(panel, "XpBarTrack", {0.5f, 1}, {820, 76}, {90, -285}, {0.5f, 1});
    xpTrack.AddBehaviour<ui::Image>().sprite = keep(Panel("profileXpTrack", {820, 76}, 30, kOutline, 0));
    SceneObject& fillArea = Stretched(xpTrack, "FillArea", 12, 12, 12, 12);
    SceneObject& xpBar = Stretched(fillArea, "ProfileXpBar");
    xpBar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    xpBar.AddBehaviour<ui::Image>().color = kGreen;
    xpBar.localScale = {cloud.profile.xpBarScale, 1};
    self.profileXpText = &Label(Stretched(xpTrack, "ProfileXpText"), "", 40, true, kWhite, kOutline);

    // The four counters as cards.
    ui::Text** values[] = {&self.profileScreenKillsText, &self.profileScreenDeathsText, &self.profileScreenKdText,
                           &self.profileScreenLongestStreakText};
    const char* names[] = {"ProfileScreenKillsText", "ProfileScreenDeathsText", "ProfileScreenKdText",
                           "ProfileScreenLongestStreakText"};
    const Color accents[] = {kGreen, kCoral, kOrange, kSky};
    const Sprite* cardSprite = keep(Panel("profileStatCard", {280, 270}, 30, kPaper, 6, 10));
    for (int i = 0; i < 4; ++i) {
        float x = -474.0f + 316.0f * static_cast<float>(i);
        SceneObject& card = Element(panel, std::string("StatCard") + std::to_string(i), {0.5f, 0}, {280, 270},
                                    {x - 8, 70}, {0.5f, 0});
        card.AddBehaviour<ui::Image>().sprite = cardSprite;
        SceneObject& stripe = Element(card, "Accent", {0.5f, 1}, {200, 14}, {-5, -26}, {0.5f, 1});
        stripe.AddBehaviour<ui::Image>().color = accents[i];
        *values[i] = &Label(Element(card, names[i], {0.5f, 0.5f}, {260, 110}, {-5, 20}), "0", 80, true, kOutline);
        self.captions_.push_back(
            &Label(Element(card, "Caption", {0.5f, 0}, {270, 60}, {-5, 30}, {0.5f, 0}), "", 28, true, kOutline.WithAlpha(0.75f)));
    }

    // The loading overlay covers everything under the header.
    SceneObject& overlay = Element(panel, "ProfileScreenLoading", {0.5f, 0.5f}, {1256, 620}, {-8, -88});
    overlay.AddBehaviour<ui::Image>().sprite = keep(Panel("profileOverlay", {1256, 620}, 36, kWhite.WithAlpha(0.96f), 0));
    self.loadingMessageText = &Label(Element(overlay, "Message", {0.5f, 0.5f}, {1100, 90}, {0, 40}), "", 56, true, kOutline);
    {
        SceneObject& dots = Element(overlay, "Dots", {0.5f, 0.5f}, {200, 60}, {0, -60});
        const Sprite* dot = keep(Dot());
        for (int i = 0; i < 3; ++i) {
            SceneObject& d = Element(dots, "Dot" + std::to_string(i), {0.5f, 0.5f}, {40, 40},
                                     {-60.0f + 60.0f * static_cast<float>(i), 0});
            d.AddBehaviour<ui::Image>().sprite = dot;
            auto& pulse = d.AddBehaviour<engine::Animator>();
            engine::AnimationClip c;
            c.name = "Pulse";
            c.duration = 0.35f;
            c.ease = engine::Ease::EaseInOut;
            c.loop = true;
            c.pingPong = true;
            c.scale = engine::Tween<Vec2>{{0.55f, 0.55f}, {1.1f, 1.1f}};
            pulse.AddClip(c);
            pulse.Play("Pulse");
            pulse.Sample(0.2f * static_cast<float>(i));
        }
        self.loadingDots = &dots;
    }

    // Close, over the header's right end (last, so it stays on top of the overlay).
    SceneObject& close = Element(panel, "CloseButton", {1, 1}, {124, 124}, {-50, -50}, {0.5f, 0.5f});
    close.GetBehaviour<ui::RectTransform>()->anchoredPosition = {-92, -110};
    auto& closeImage = close.AddBehaviour<ui::Image>();
    closeImage.sprite = keep(CloseCircle());
    Label(Stretched(close, "Label", 0, 0, 6, 6), "X", 60, true, kWhite, kOutline);
    auto& button = close.AddBehaviour<ui::Button>();
    button.targetGraphic = &closeImage;
    CloudManager* c = &cloud;
    button.onClick.AddListener([c] { c->CloseProfileScreen(); });
    self.closeButton = &button;

    cloud.profileScreen = &screen;
    cloud.profileScreenLoading = &overlay;
    cloud.profileXpBarToScale = &xpBar;
    screen.SetActive(cloud.profile.screenShown);
    overlay.SetActive(cloud.profile.loadingShown);

    self.previousListener_ = cloud.onProfileViewChanged;
    ProfileScreen* me = &self;
    cloud.onProfileViewChanged = [me] {
        if (me->previousListener_) me->previousListener_();
        me->Refresh();
    };
    self.Refresh();
    return self;
}

void ProfileScreen::Refresh() {
    if (CloudManager::instance != cloud_) return;
    const CloudManager& cloud = *cloud_;
    const ProfileView& p = cloud.profile;
    profileScreenOwnerText->text = p.ownerText;
    profileScreenKillsText->text = p.killsText;
    profileScreenDeathsText->text = p.deathsText;
    profileScreenKdText->text = p.kdText;
    profileScreenLongestStreakText->text = p.longestStreakText;
    profileXpText->text = p.xpText;
    profileLevelText->text = p.levelText;
    if (cloud.profileXpBarToScale) cloud.profileXpBarToScale->localScale = {p.xpBarScale, 1};
    // The overlay outlives a read that found nothing; then it says so instead of spinning.
    const bool reading = cloud.loaddingProfile;
    loadingMessageText->text = reading ? SettingsManager::Translate(kLoadingText) : kNotFoundText;
    loadingDots->SetActive(reading);

    captions_[0]->text = SettingsManager::Translate(kLevelCaption);
    captions_[1]->text = SettingsManager::Translate(kXpCaption);
    for (size_t i = 0; i < kStatCaptions.size(); ++i) captions_[2 + i]->text = SettingsManager::Translate(kStatCaptions[i].text);
}

void ProfileScreen::Update(float /*dt*/) { Refresh(); }
