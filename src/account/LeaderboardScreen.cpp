#include "account/LeaderboardScreen.h"

#include <array>

#include "account/CloudManager.h"
#include "account/LeaderboardElement.h"
#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr Color kOutline{0.106f, 0.106f, 0.165f, 1};  // #1b1b2a, the art's outline colour
constexpr Color kSky{0.247f, 0.62f, 0.961f, 1};
constexpr Color kSkyDeep{0.176f, 0.486f, 0.875f, 1};
constexpr Color kSun{1.0f, 0.824f, 0.247f, 1};
constexpr Color kOrange{1.0f, 0.576f, 0.165f, 1};
constexpr Color kCoral{1.0f, 0.353f, 0.373f, 1};
constexpr Color kPaper{0.918f, 0.949f, 1.0f, 1};
constexpr Color kWhite{1, 1, 1, 1};

constexpr Vec2 kPanelSize{1560, 1000};
constexpr Vec2 kRowSize{1420, 92};
constexpr float kRowSpacing = 10;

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

ui::Text& Label(SceneObject& o, std::string text, float size, bool bold, Color color, Color outline = Color::Clear(),
                engine::HAlign align = engine::HAlign::Center) {
    auto& t = o.AddBehaviour<ui::Text>();
    t.text = std::move(text);
    t.style.fontSize = size;
    t.style.bold = bold;
    t.style.color = color;
    t.style.outline = outline;
    t.style.hAlign = align;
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

// The place badge: a white disc the element tints (gold, silver, bronze, or sky).
std::unique_ptr<Sprite> Badge() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardBadge";
    s->size = {84, 84};
    s->shapes.push_back(Circle({0, 0}, 36, kWhite, 5));
    s->shapes.push_back(Circle({-10, 11}, 9, kWhite.WithAlpha(0.45f)));
    return s;
}

std::unique_ptr<Sprite> Dot() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardDot";
    s->size = {40, 40};
    s->shapes.push_back(Circle({0, 0}, 15, kSky, 5));
    return s;
}

// A pellet next to the scores: the month's streak kills.
std::unique_ptr<Sprite> Pellet() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardPellet";
    s->size = {48, 48};
    s->shapes.push_back(Circle({0, 0}, 18, kSun, 5));
    s->shapes.push_back(Circle({-6, 6}, 5, kWhite.WithAlpha(0.7f)));
    return s;
}

std::unique_ptr<Sprite> Trophy() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardTrophy";
    s->size = {120, 120};
    engine::Shape cup;
    cup.kind = engine::Shape::Kind::Rect;
    cup.center = {0, 14};
    cup.size = {62, 52};
    cup.corner = 24;
    cup.fill = kSun;
    cup.outline = kOutline;
    cup.outlineWidth = 6;
    engine::Shape stem = cup;
    stem.center = {0, -22};
    stem.size = {18, 30};
    stem.corner = 4;
    engine::Shape base = cup;
    base.center = {0, -40};
    base.size = {54, 16};
    base.corner = 6;
    s->shapes.push_back(Circle({-33, 20}, 15, kSun, 6));
    s->shapes.push_back(Circle({33, 20}, 15, kSun, 6));
    s->shapes.push_back(stem);
    s->shapes.push_back(base);
    s->shapes.push_back(cup);
    s->shapes.push_back(Circle({-12, 24}, 7, kWhite.WithAlpha(0.6f)));
    return s;
}

std::unique_ptr<Sprite> CloseCircle() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardClose";
    s->size = {124, 124};
    s->shapes.push_back(Circle({4, -4}, 54, kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(Circle({0, 0}, 53, kCoral, 7));
    return s;
}

SceneObject& BusyDots(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, const Sprite* dot,
                      float scale = 1) {
    SceneObject& loop = Element(parent, std::move(name), anchor, {200 * scale, 60 * scale}, position);
    for (int i = 0; i < 3; ++i) {
        SceneObject& d = Element(loop, "Dot" + std::to_string(i), {0.5f, 0.5f}, {40 * scale, 40 * scale},
                                 {(-60.0f + 60.0f * static_cast<float>(i)) * scale, 0});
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
    return loop;
}

bool InsideCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->GetBehaviour<ui::Canvas>()) return true;
    return false;
}

const std::vector<std::string> kTitle{"Monthly leaderboard", "Kuukauden tulostaulu"};
const std::vector<std::string> kCurrentMonth{"This month", "T\u00e4m\u00e4 kuukausi"};
const std::vector<std::string> kPreviousMonth{"Last month", "Viime kuukausi"};
const std::vector<std::string> kEndsIn{"Ends in", "P\u00e4\u00e4ttyy"};
const std::vector<std::string> kYou{"YOU", "SIN\u00c4"};

const std::array<std::array<const char*, 2>, 12> kMonths{{{"January", "tammikuu"},
                                                          {"February", "helmikuu"},
                                                          {"March", "maaliskuu"},
                                                          {"April", "huhtikuu"},
                                                          {"May", "toukokuu"},
                                                          {"June", "kes\u00e4kuu"},
                                                          {"July", "hein\u00e4kuu"},
                                                          {"August", "elokuu"},
                                                          {"September", "syyskuu"},
                                                          {"October", "lokakuu"},
                                                          {"November", "marraskuu"},
                                                          {"December", "joulukuu"}}};

}  // namespace

LeaderboardScreen::LeaderboardScreen(CloudManager& cloud) : cloud_(&cloud) {}

LeaderboardScreen::~LeaderboardScreen() {
    // The rows' template and the references point into this screen.
    if (CloudManager::instance != cloud_) return;
    cloud_->onLeaderboardViewChanged = previousListener_;
    cloud_->leaderboardElementTemplate = nullptr;
    cloud_->monthlyLeaderboardScreen = nullptr;
    cloud_->monthlyLeaderboardsGroup = nullptr;
    cloud_->monthlyLeaderboardYourElement = nullptr;
    cloud_->monthlyPlayerCountText = nullptr;
    cloud_->scoreElementsInstantiated = false;
}

std::string LeaderboardScreen::MonthTitle(const std::string& dateKey) {
    if (dateKey.size() != 6) return dateKey;
    const std::optional<int32_t> month = ParseInt32(dateKey.substr(4));
    if (!month || *month < 1 || *month > 12) return dateKey;
    const auto& names = kMonths[static_cast<size_t>(*month - 1)];
    return SettingsManager::Translate({names[0], names[1]}) + " " + dateKey.substr(0, 4);
}

SceneObject& LeaderboardScreen::MakeRow(SceneObject& parent, bool ownRow) {
    SceneObject& row = Element(parent, ownRow ? "MonthlyLeaderboardYourElement" : "LeaderboardElement", {0.5f, 0.5f},
                               kRowSize);
    auto& image = row.AddBehaviour<ui::Image>();
    image.sprite = ownRow ? ownRowSprite_ : rowSprite_;
    auto& element = row.AddBehaviour<LeaderboardElement>();

    // The own-row glow sits under everything else of the row.
    SceneObject& you = Stretched(row, "YouIndicator");
    you.AddBehaviour<ui::Image>().sprite = ownRowSprite_;
    element.youIndicator = &you;

    SceneObject& badge = Element(row, "PositionBadge", {0, 0.5f}, {84, 84}, {62, 2});
    auto& badgeImage = badge.AddBehaviour<ui::Image>();
    badgeImage.sprite = badgeSprite_;
    badgeImage.color = kSky;
    element.positionBadge = &badgeImage;
    element.positionText = &Label(Stretched(badge, "PositionText", -20, 0, -20, 4), "", 36, true, kOutline);

    element.nameText = &Label(Element(row, "NameText", {0, 0.5f}, {760, 80}, {130, 0}, {0, 0.5f}), "", 44, true,
                              kOutline, Color::Clear(), engine::HAlign::Left);

    SceneObject& tag = Element(row, "YourTag", {1, 0.5f}, {130, 56}, {-360, 2});
    tag.AddBehaviour<ui::Image>().sprite = tagSprite_;
    captions_.push_back(&Label(Stretched(tag, "Label", 0, 0, 4, 4), SettingsManager::Translate(kYou), 32, true, kWhite,
                               kOutline));
    element.yourTag = &tag;

    element.scoreText = &Label(Element(row, "ScoreText", {1, 0.5f}, {230, 80}, {-92, 0}, {1, 0.5f}), "", 48, true,
                               kOutline, Color::Clear(), engine::HAlign::Right);
    const Sprite* pellet = sprites_[0].get();
    Element(row, "Pellet", {1, 0.5f}, {48, 48}, {-56, 2}).AddBehaviour<ui::Image>().sprite = pellet;

    element.loading = &BusyDots(row, "Loading", {0.5f, 0.5f}, {200, 0}, dotSprite_, 0.7f);

    auto& button = row.AddBehaviour<ui::Button>();
    button.targetGraphic = &image;
    button.pressedScale = 0.98f;
    LeaderboardElement* e = &element;
    button.onClick.AddListener([e] { e->PressThisElement(); });

    you.SetActive(false);
    tag.SetActive(false);
    return row;
}

LeaderboardScreen& LeaderboardScreen::Build(SceneObject& canvasParent, CloudManager& cloud) {
    SceneObject* parent = &canvasParent;
    if (!InsideCanvas(canvasParent)) {
        parent = &canvasParent.CreateChild("LeaderboardCanvas");
        parent->AddBehaviour<ui::Canvas>().sortOrder = kSortOrder;
    }
    SceneObject& screen = Stretched(*parent, "MonthlyLeaderboardScreen");
    LeaderboardScreen& self = screen.AddBehaviour<LeaderboardScreen>(cloud);
    auto& sprites = self.sprites_;
    auto keep = [&sprites](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites.push_back(std::move(s));
        return sprites.back().get();
    };
    keep(Pellet());  // sprites_[0], used by every row
    self.rowSprite_ = keep(Panel("leaderboardRow", kRowSize, 26, kWhite, 5, 8));
    self.ownRowSprite_ = keep(Panel("leaderboardOwnRow", kRowSize, 26, kSun, 5, 8));
    self.badgeSprite_ = keep(Badge());
    self.tagSprite_ = keep(Panel("leaderboardYouTag", {130, 56}, 22, kOrange, 4));
    self.dotSprite_ = keep(Dot());
    self.tabOnSprite_ = keep(Panel("leaderboardTabOn", {330, 84}, 28, kOrange, 6, 8));
    self.tabOffSprite_ = keep(Panel("leaderboardTabOff", {330, 84}, 28, kPaper, 6, 8));

    // A dim backdrop that also keeps taps off the menus behind.
    screen.AddBehaviour<ui::Image>().color = kOutline.WithAlpha(0.6f);

    SceneObject& panel = Element(screen, "Panel", {0.5f, 0.5f}, kPanelSize, {0, -10});
    panel.AddBehaviour<ui::Image>().sprite = keep(Panel("leaderboardPanel", kPanelSize, 44, kWhite, 8, 16));

    // Header: trophy, title and the player count.
    SceneObject& header = Element(panel, "Header", {0.5f, 1}, {1480, 140}, {-8, -36}, {0.5f, 1});
    header.AddBehaviour<ui::Image>().sprite = keep(Panel("leaderboardHeader", {1480, 140}, 32, kSky, 6));
    Element(header, "Trophy", {0, 0.5f}, {120, 120}, {86, 2}).AddBehaviour<ui::Image>().sprite = keep(Trophy());
    self.titleText = &Label(Element(header, "Title", {0, 0.5f}, {760, 100}, {160, 4}, {0, 0.5f}), "", 62, true, kWhite,
                            kOutline, engine::HAlign::Left);
    {
        auto& count = Label(Element(header, "MonthlyPlayerCountText", {1, 0.5f}, {420, 80}, {-200, 2}, {1, 0.5f}),
                            "Loading..", 44, true, kWhite, kOutline, engine::HAlign::Right);
        cloud.monthlyPlayerCountText = &count;
    }

    // Month controls and the month's name and time left.
    const float tabsY = -206;
    SceneObject& current = Element(panel, "CurrentMonthButton", {0, 1}, {330, 84}, {74, tabsY}, {0, 1});
    self.currentMonthImage_ = &current.AddBehaviour<ui::Image>();
    self.captions_.push_back(&Label(Stretched(current, "Label", 0, 0, 8, 8), "", 38, true, kOutline));
    SceneObject& previous = Element(panel, "PreviousMonthButton", {0, 1}, {330, 84}, {424, tabsY}, {0, 1});
    self.previousMonthImage_ = &previous.AddBehaviour<ui::Image>();
    self.captions_.push_back(&Label(Stretched(previous, "Label", 0, 0, 8, 8), "", 38, true, kOutline));
    CloudManager* c = &cloud;
    self.currentMonthButton = &current.AddBehaviour<ui::Button>();
    self.currentMonthButton->targetGraphic = self.currentMonthImage_;
    self.currentMonthButton->onClick.AddListener([c] { c->UpdateMonthlyLeaderboard(true); });
    self.previousMonthButton = &previous.AddBehaviour<ui::Button>();
    self.previousMonthButton->targetGraphic = self.previousMonthImage_;
    self.previousMonthButton->onClick.AddListener([c] { c->UpdateMonthlyLeaderboard(false); });

    self.monthText = &Label(Element(panel, "MonthText", {1, 1}, {560, 56}, {-86, tabsY + 4}, {1, 1}), "", 44, true,
                            kOutline, Color::Clear(), engine::HAlign::Right);
    {
        SceneObject& left = Element(panel, "TimeLeft", {1, 1}, {560, 40}, {-86, tabsY - 50}, {1, 1});
        auto& caption = Label(Element(left, "Caption", {1, 0.5f}, {330, 40}, {-150, 0}, {1, 0.5f}), "", 30, true,
                              kSkyDeep, Color::Clear(), engine::HAlign::Right);
        self.captions_.push_back(&caption);
        self.timeLeftText = &Label(Element(left, "LeaderboardTimeLeftText", {1, 0.5f}, {140, 40}, {0, 0}, {1, 0.5f}), "",
                                   30, true, kOrange, Color::Clear(), engine::HAlign::Left);
        self.timeLeft = &left;
    }

    // The list: a clipped viewport scrolling a column of pooled rows.
    SceneObject& well = Element(panel, "ListWell", {0.5f, 1}, {1476, 520}, {-8, -306}, {0.5f, 1});
    well.AddBehaviour<ui::Image>().sprite = keep(Panel("leaderboardWell", {1476, 520}, 30, kPaper, 0));
    SceneObject& viewport = Stretched(well, "Viewport", 14, 12, 14, 12);
    viewport.AddBehaviour<ui::RectMask>();
    SceneObject& content = Element(viewport, "MonthlyLeaderboardsGroup", {0.5f, 1}, {kRowSize.x + 16, 0}, {}, {0.5f, 1});
    auto& column = content.AddBehaviour<ui::VerticalLayoutGroup>();
    column.spacing = kRowSpacing;
    column.padding = {8, 8, 6, 6};
    column.childAlignment = ui::ChildAlignment::UpperCenter;
    content.AddBehaviour<ui::ContentSizeFitter>().fitHeight = true;
    auto& scrollRect = viewport.AddBehaviour<ui::ScrollRect>();
    scrollRect.content = content.GetBehaviour<ui::RectTransform>();
    self.scroll = &scrollRect;
    self.listLoading = &BusyDots(well, "ListLoading", {0.5f, 0.5f}, {0, 0}, self.dotSprite_, 1.4f);

    // The player's own row, always shown under the list.
    SceneObject& ownSlot = Element(panel, "YourRow", {0.5f, 0}, {kRowSize.x, kRowSize.y}, {-8, 52}, {0.5f, 0});
    SceneObject& own = self.MakeRow(ownSlot, true);
    own.GetBehaviour<ui::RectTransform>()->Stretch();
    self.yourElement = own.GetBehaviour<LeaderboardElement>();
    own.SetActive(false);

    // Close, over the header's right end.
    SceneObject& close = Element(panel, "CloseButton", {1, 1}, {124, 124}, {-92, -106});
    auto& closeImage = close.AddBehaviour<ui::Image>();
    closeImage.sprite = keep(CloseCircle());
    Label(Stretched(close, "Label", 0, 0, 6, 6), "X", 60, true, kWhite, kOutline);
    auto& closeButton = close.AddBehaviour<ui::Button>();
    closeButton.targetGraphic = &closeImage;
    closeButton.onClick.AddListener([c] { c->CloseLeaderboardScreen(); });
    self.closeButton = &closeButton;

    LeaderboardScreen* me = &self;
    cloud.leaderboardElementTemplate = [me](SceneObject& parent) -> SceneObject& {
        SceneObject& row = me->MakeRow(parent, false);
        row.SetActive(false);
        return row;
    };
    cloud.monthlyLeaderboardScreen = &screen;
    cloud.monthlyLeaderboardsGroup = &content;
    cloud.monthlyLeaderboardYourElement = self.yourElement;
    cloud.scoreElementsInstantiated = false;
    screen.SetActive(cloud.leaderboardScreenShown);

    self.previousListener_ = cloud.onLeaderboardViewChanged;
    cloud.onLeaderboardViewChanged = [me] {
        if (me->previousListener_) me->previousListener_();
        me->Refresh();
    };
    self.Refresh();
    return self;
}

void LeaderboardScreen::Refresh() {
    if (CloudManager::instance != cloud_) return;
    const CloudManager& cloud = *cloud_;
    titleText->text = SettingsManager::Translate(kTitle);
    captions_[0]->text = SettingsManager::Translate(kCurrentMonth);
    captions_[1]->text = SettingsManager::Translate(kPreviousMonth);
    captions_[2]->text = SettingsManager::Translate(kEndsIn);
    const bool current = cloud.monthlyLeaderboardCurrent;
    currentMonthImage_->sprite = current ? tabOnSprite_ : tabOffSprite_;
    previousMonthImage_->sprite = current ? tabOffSprite_ : tabOnSprite_;
    monthText->text = MonthTitle(cloud.monthlyLeaderboardKey);
    // The month's countdown only means something for the month still running.
    timeLeft->SetActive(current && !timeLeftText->text.empty());

    bool anyRow = false;
    if (const SceneObject* rows = cloud.monthlyLeaderboardsGroup)
        for (size_t i = 0; i < rows->childCount() && !anyRow; ++i) anyRow = rows->child(i)->activeSelf();
    listLoading->SetActive(!anyRow);
}

void LeaderboardScreen::Update(float /*dt*/) { Refresh(); }
