/*
 * Builds the monthly board's widgets in code and keeps them in step with the view data held by
 * CloudManager's board. A change in that data or in the language runs ApplyView, which makes and
 * clears the pooled rows and calls DrawBoard, and then Refresh, which sets texts, tab looks, busy
 * dots and hints; Update repeats Refresh. The view counts loads and boards, and the screen keeps
 * the last counts it acted on, so one load clears the list once and one answer is drawn once.
 * Build has to assign the widget pointers before the first ApplyView, since neither method checks
 * them.
 */
#include "account/LeaderboardScreen.h"

#include <array>

#include "account/CloudManager.h"
#include "account/LeaderboardElement.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr Color kSkyDeep{0.176f, 0.486f, 0.875f, 1};

constexpr Vec2 kPanelSize{1560, 1000};
constexpr Vec2 kRowSize{1420, 92};
constexpr float kRowSpacing = 10;

// The place badge: a white disc the element tints (gold, silver, bronze, or sky).
std::unique_ptr<Sprite> Badge() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardBadge";
    s->size = {84, 84};
    // Radius 36 plus the 5 outline reaches at most 41 from the centre, just inside the sprite's
    // half size of 42, so the rim is not cut.
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 36, ScreenStyle::kWhite, 5));
    s->shapes.push_back(ScreenStyle::Circle({-10, 11}, 9, ScreenStyle::kWhite.WithAlpha(0.45f)));
    return s;
}

std::unique_ptr<Sprite> Dot() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardDot";
    s->size = {40, 40};
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 15, ScreenStyle::kSky, 5));
    return s;
}

// A flame next to the scores: they are the month's kill streaks, not coins.
std::unique_ptr<Sprite> Flame() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardFlame";
    s->size = {48, 48};
    // The points run in order round the flame's edge, so a new one has to go between its
    // neighbours or the outline crosses itself. Scaling works from the centre, which lets one
    // shape serve as both the outer and the inner flame.
    auto tongue = [](float scale, Color fill, float outline) {
        engine::Shape f;
        f.kind = engine::Shape::Kind::Polygon;
        const Vec2 points[] = {{0, 22},    {7, 10},   {14, 2},  {15, -8}, {10, -17}, {0, -21},
                               {-10, -17}, {-15, -8}, {-13, 2}, {-8, 8},  {-4, 4}};
        for (Vec2 p : points) f.points.push_back(p * scale);
        f.fill = fill;
        f.outline = ScreenStyle::kOutline;
        f.outlineWidth = outline;
        return f;
    };
    s->shapes.push_back(tongue(1, ScreenStyle::kOrange, 4));
    engine::Shape inner = tongue(0.5f, ScreenStyle::kSun, 0);
    // Half size puts the inner flame between 11 and -10.5; moving it down by 8 gives 3 to -18.5,
    // which seats it low in the outer flame without passing that one's bottom at -21.
    for (auto& p : inner.points) p.y -= 8;
    s->shapes.push_back(inner);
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
    cup.fill = ScreenStyle::kSun;
    cup.outline = ScreenStyle::kOutline;
    cup.outlineWidth = 6;
    // Stem and base start as copies of the cup to take over its kind, fill and outline, so those
    // must be set on the cup before this line.
    engine::Shape stem = cup;
    stem.center = {0, -22};
    stem.size = {18, 30};
    stem.corner = 4;
    engine::Shape base = cup;
    base.center = {0, -40};
    base.size = {54, 16};
    base.corner = 6;
    // Pushed back to front: the cup comes after the handles, stem and base and hides their inner
    // ends. The stem's top at -7 reaches 5 above the cup's lower edge at -12, so no gap shows
    // between them.
    s->shapes.push_back(ScreenStyle::Circle({-33, 20}, 15, ScreenStyle::kSun, 6));
    s->shapes.push_back(ScreenStyle::Circle({33, 20}, 15, ScreenStyle::kSun, 6));
    s->shapes.push_back(stem);
    s->shapes.push_back(base);
    s->shapes.push_back(cup);
    s->shapes.push_back(ScreenStyle::Circle({-12, 24}, 7, ScreenStyle::kWhite.WithAlpha(0.6f)));
    return s;
}

std::unique_ptr<Sprite> CloseCircle() {
    auto s = std::make_unique<Sprite>();
    s->name = "leaderboardClose";
    s->size = {124, 124};
    // The shadow goes in first so that the coral disc covers all of it but the rim that sticks out
    // to the lower right.
    s->shapes.push_back(ScreenStyle::Circle({4, -4}, 54, ScreenStyle::kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 53, ScreenStyle::kCoral, 7));
    return s;
}

// Each text list holds English first and Finnish second; SettingsManager::Translate picks from it,
// so the order has to be the same in every list.
const std::vector<std::string> kTitle{"Monthly leaderboard", "Kuukauden parhaat"};
const std::vector<std::string> kCurrentMonth{"This month", "Kuluva kuu"};
const std::vector<std::string> kPreviousMonth{"Last month", "Viime kuu"};
const std::vector<std::string> kEndsIn{"Ends in", "P\u00e4\u00e4ttyy"};
const std::vector<std::string> kYou{"YOU", "SIN\u00c4"};

// Indexed by month number minus one, with the same language order as the lists above.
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

const std::vector<std::string> kEmptyHint{
    "No scores this month yet. Play a match to be the first!",
    "T\u00e4ss\u00e4 kuussa ei viel\u00e4 tuloksia. Pelaa ottelu ja ole ensimm\u00e4inen!"};
const std::vector<std::string> kReadFailedHint{"The board could not be loaded. Try again later.",
                                               "Tulostaulua ei saatu ladattua. Yrit\u00e4 my\u00f6hemmin uudelleen."};

}  // namespace

// Both callbacks run ApplyView before Refresh, because Refresh looks at which rows are active to
// choose between the dots and the hint, and ApplyView is what changes that. The lambdas capture
// this, so the subscription handles are members and end with the screen.
LeaderboardScreen::LeaderboardScreen(CloudManager& cloud) : cloud_(&cloud) {
    subscription_ = cloud.board.changed.Subscribe([this] {
        ApplyView();
        Refresh();
    });
    languageSubscription_ = SettingsManager::languageChanged.Subscribe([this] {
        ApplyView();
        Refresh();
    });
    // The first lambda tells the back route whether the board is open now, the second closes it.
    // Closing goes through CloudManager and not straight to the object, so the view's screenShown
    // stays the one source for visibility.
    backSubscription_ = engine::ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return cloud_->board.view.screenShown; }, [this] { cloud_->CloseLeaderboardScreen(); });
}

LeaderboardScreen::~LeaderboardScreen() = default;

// Takes the month from the last two characters: "202611" gives 11, index 10, so "November 2026" in
// English. A key of another length, with an unreadable month or with one outside 1 to 12, such as
// "202613", comes back unchanged; the year is copied without a check.
std::string LeaderboardScreen::MonthTitle(const std::string& dateKey) {
    if (dateKey.size() != 6) return dateKey;
    const std::optional<int32_t> month = ParseInt32(dateKey.substr(4));
    if (!month || *month < 1 || *month > 12) return dateKey;
    const auto& names = kMonths[static_cast<size_t>(*month - 1)];
    return SettingsManager::Translate({names[0], names[1]}) + " " + dateKey.substr(0, 4);
}

// Makes one complete row with its element, texts, markers and button, for the list as well as for
// the slot under it. It needs the shared sprites in place, since it copies their pointers into the
// images. The texts stay blank until UpdateVisuals fills them.
SceneObject& LeaderboardScreen::MakeRow(SceneObject& parent, bool ownRow) {
    SceneObject& row = ScreenStyle::Element(parent, ownRow ? "MonthlyLeaderboardYourElement" : "LeaderboardElement",
                                            {0.5f, 0.5f}, kRowSize);
    auto& image = row.AddBehaviour<ui::Image>();
    image.sprite = ownRow ? ownRowSprite_ : rowSprite_;
    auto& element = row.AddBehaviour<LeaderboardElement>();

    // The own-row glow sits under everything else of the row.
    SceneObject& you = ScreenStyle::Stretched(row, "YouIndicator");
    you.AddBehaviour<ui::Image>().sprite = ownRowSprite_;
    element.youIndicator = &you;

    // Clear of the row's rounded end.
    SceneObject& badge = ScreenStyle::Element(row, "PositionBadge", {0, 0.5f}, {76, 76}, {66, 2});
    auto& badgeImage = badge.AddBehaviour<ui::Image>();
    badgeImage.sprite = badgeSprite_;
    // A neutral tint until UpdateVisuals colours the badge by place.
    badgeImage.color = ScreenStyle::kSky;
    element.positionBadge = &badgeImage;
    element.positionText = &ScreenStyle::Label(ScreenStyle::Stretched(badge, "PositionText", -20, 0, -20, 4), "", 36,
                                               true, ScreenStyle::kOutline);

    element.nameText =
        &ScreenStyle::Label(ScreenStyle::Element(row, "NameText", {0, 0.5f}, {760, 80}, {130, 0}, {0, 0.5f}), "", 44,
                            true, ScreenStyle::kOutline, Color::Clear(), engine::HAlign::Left);
    element.nameText->style.richText = false;  // names are typed by players
    // The name box runs from 130 to 890 in a row 1420 wide, while the tag starts at 995 (1420 -
    // 360 - 65). Fitting long names to the box's width keeps them off the tag.
    element.nameText->fitToWidth = true;

    SceneObject& tag = ScreenStyle::Element(row, "YourTag", {1, 0.5f}, {130, 56}, {-360, 2});
    tag.AddBehaviour<ui::Image>().sprite = tagSprite_;
    // TranslatedText looks after this caption, so Refresh does not write it. It is still added to
    // captions_, which is why the own row must be made after the three captions that Refresh finds
    // by index.
    captions_.push_back(&TranslatedText::Set(ScreenStyle::Label(ScreenStyle::Stretched(tag, "Label", 0, 0, 4, 4), "",
                                                                32, true, ScreenStyle::kWhite, ScreenStyle::kOutline),
                                             kYou));
    element.yourTag = &tag;

    element.scoreText =
        &ScreenStyle::Label(ScreenStyle::Element(row, "ScoreText", {1, 0.5f}, {230, 80}, {-92, 0}, {1, 0.5f}), "", 48,
                            true, ScreenStyle::kOutline, Color::Clear(), engine::HAlign::Right);
    const Sprite* flame = sprites_[0].get();
    ScreenStyle::Element(row, "Streak", {1, 0.5f}, {48, 48}, {-56, 2}).AddBehaviour<ui::Image>().sprite = flame;

    // The factor 0.7 gives 28 and 42, half of the 56 and 84 used for the dots over the whole list,
    // to suit a row only 92 high.
    element.loading = &ScreenStyle::BusyDots(row, "Loading", {0.5f, 0.5f}, {200, 0}, dotSprite_, 40 * 0.7f, 60 * 0.7f);

    auto& button = row.AddBehaviour<ui::Button>();
    button.targetGraphic = &image;
    button.pressedScale = 0.98f;
    // The element sits on the same object as the button. The listener reads its linkedUserId at
    // the time of the press, so a pooled row opens whoever it shows then.
    LeaderboardElement* e = &element;
    button.onClick.AddListener([e] { e->PressThisElement(); });

    // Both own-row markers start hidden; UpdateVisuals shows them when the row's user id is the
    // player's.
    you.SetActive(false);
    tag.SetActive(false);
    return row;
}

// The order matters here: sprites first, then the header, the month controls, the list and the own
// row, and last the counters and the first ApplyView and Refresh, which use nearly everything made
// before.
LeaderboardScreen& LeaderboardScreen::Build(SceneObject& canvasParent, CloudManager& cloud) {
    SceneObject& screen =
        ScreenStyle::BeginScreen(canvasParent, "MonthlyLeaderboardScreen", kSortOrder, "LeaderboardCanvas");
    LeaderboardScreen& self = screen.AddBehaviour<LeaderboardScreen>(cloud);
    auto& sprites = self.sprites_;
    // Hands ownership to sprites_ and returns a plain pointer for the images. The vector holds
    // unique_ptrs, so when it grows only those move and the pointers already given out stay valid.
    auto keep = [&sprites](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites.push_back(std::move(s));
        return sprites.back().get();
    };
    keep(Flame());  // sprites_[0], used by every row
    // Kept in members because MakeRow needs them again when the list's rows are made, well after
    // Build has returned.
    self.rowSprite_ = keep(ScreenStyle::Panel("leaderboardRow", kRowSize, 26, ScreenStyle::kWhite, 5, 8));
    self.ownRowSprite_ = keep(ScreenStyle::Panel("leaderboardOwnRow", kRowSize, 26, ScreenStyle::kSun, 5, 8));
    self.badgeSprite_ = keep(Badge());
    self.tagSprite_ = keep(ScreenStyle::Panel("leaderboardYouTag", {130, 56}, 22, ScreenStyle::kOrange, 4));
    self.dotSprite_ = keep(Dot());
    self.tabOnSprite_ = keep(ScreenStyle::Panel("leaderboardTabOn", {330, 84}, 28, ScreenStyle::kOrange, 6, 8));
    self.tabOffSprite_ = keep(ScreenStyle::Panel("leaderboardTabOff", {330, 84}, 28, ScreenStyle::kPaper, 6, 8));

    // A dim backdrop that also keeps taps off the menus behind.
    screen.AddBehaviour<ui::Image>().color = ScreenStyle::kOutline.WithAlpha(0.6f);

    SceneObject& panel = ScreenStyle::Element(screen, "Panel", {0.5f, 0.5f}, kPanelSize, {0, -10});
    panel.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("leaderboardPanel", kPanelSize, 44, ScreenStyle::kWhite, 8, 16));

    // Header: trophy, title and the player count.
    SceneObject& header = ScreenStyle::Element(panel, "Header", {0.5f, 1}, {1480, 140}, {-8, -36}, {0.5f, 1});
    header.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("leaderboardHeader", {1480, 140}, 32, ScreenStyle::kSky, 6));
    ScreenStyle::Element(header, "Trophy", {0, 0.5f}, {120, 120}, {86, 2}).AddBehaviour<ui::Image>().sprite =
        keep(Trophy());
    self.titleText =
        &ScreenStyle::Label(ScreenStyle::Element(header, "Title", {0, 0.5f}, {760, 100}, {160, 4}, {0, 0.5f}), "", 62,
                            true, ScreenStyle::kWhite, ScreenStyle::kOutline, engine::HAlign::Left);
    {
        // Filled from the board's view (from "Loading.." on), which follows a language change itself.
        auto& count = ScreenStyle::Label(
            ScreenStyle::Element(header, "MonthlyPlayerCountText", {1, 0.5f}, {420, 80}, {-200, 2}, {1, 0.5f}), "", 44,
            true, ScreenStyle::kWhite, ScreenStyle::kOutline, engine::HAlign::Right);
        self.playerCountText = &count;
    }

    // Month controls and the month's name and time left.
    const float tabsY = -206;
    // Measured from the panel's top, the tabs take -206 to -290 and the list -306 to -826. The own
    // row's upper edge lies at -856 (52 + 92 up from the bottom of 1000), so moving one of these
    // means checking the others. The first tab ends at 404 and the second starts at 424.
    SceneObject& current = ScreenStyle::Element(panel, "CurrentMonthButton", {0, 1}, {330, 84}, {74, tabsY}, {0, 1});
    self.currentMonthImage_ = &current.AddBehaviour<ui::Image>();
    // The first three captions are found by index in Refresh: 0 is this month's tab, 1 last
    // month's and 2 the "Ends in" label. A caption added ahead of them would shift the texts.
    self.captions_.push_back(
        &ScreenStyle::Label(ScreenStyle::Stretched(current, "Label", 0, 0, 8, 8), "", 38, true, ScreenStyle::kOutline));
    SceneObject& previous = ScreenStyle::Element(panel, "PreviousMonthButton", {0, 1}, {330, 84}, {424, tabsY}, {0, 1});
    self.previousMonthImage_ = &previous.AddBehaviour<ui::Image>();
    self.captions_.push_back(&ScreenStyle::Label(ScreenStyle::Stretched(previous, "Label", 0, 0, 8, 8), "", 38, true,
                                                 ScreenStyle::kOutline));
    CloudManager* c = &cloud;
    self.currentMonthButton = &current.AddBehaviour<ui::Button>();
    self.currentMonthButton->targetGraphic = self.currentMonthImage_;
    // The press only asks for the other month. The tab sprites follow from view.current in
    // Refresh, so they show the month the view holds and not the last button pressed.
    self.currentMonthButton->onClick.AddListener([c] { c->UpdateMonthlyLeaderboard(true); });
    self.previousMonthButton = &previous.AddBehaviour<ui::Button>();
    self.previousMonthButton->targetGraphic = self.previousMonthImage_;
    self.previousMonthButton->onClick.AddListener([c] { c->UpdateMonthlyLeaderboard(false); });

    self.monthText =
        &ScreenStyle::Label(ScreenStyle::Element(panel, "MonthText", {1, 1}, {560, 56}, {-86, tabsY + 4}, {1, 1}), "",
                            44, true, ScreenStyle::kOutline, Color::Clear(), engine::HAlign::Right);
    {
        SceneObject& left = ScreenStyle::Element(panel, "TimeLeft", {1, 1}, {560, 40}, {-86, tabsY - 50}, {1, 1});
        auto& caption =
            ScreenStyle::Label(ScreenStyle::Element(left, "Caption", {1, 0.5f}, {330, 40}, {-150, 0}, {1, 0.5f}), "",
                               30, true, kSkyDeep, Color::Clear(), engine::HAlign::Right);
        self.captions_.push_back(&caption);
        self.timeLeftText = &ScreenStyle::Label(
            ScreenStyle::Element(left, "LeaderboardTimeLeftText", {1, 0.5f}, {140, 40}, {0, 0}, {1, 0.5f}), "", 30,
            true, ScreenStyle::kOrange, Color::Clear(), engine::HAlign::Left);
        self.timeLeft = &left;
    }

    // The list: a clipped viewport scrolling a column of pooled rows.
    SceneObject& well = ScreenStyle::Element(panel, "ListWell", {0.5f, 1}, {1476, 520}, {-8, -306}, {0.5f, 1});
    well.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("leaderboardWell", {1476, 520}, 30, ScreenStyle::kPaper, 0));
    SceneObject& viewport = ScreenStyle::Stretched(well, "Viewport", 14, 12, 14, 12);
    viewport.AddBehaviour<ui::RectMask>();
    SceneObject& content =
        ScreenStyle::Element(viewport, "MonthlyLeaderboardsGroup", {0.5f, 1}, {kRowSize.x + 16, 0}, {}, {0.5f, 1});
    // The group is as wide as a row plus 8 on each side (1436), which fits the viewport's 1448.
    // Its height starts at 0 and comes from the fitter: three rows, for example, need 3 * 92 + 2 *
    // 10 + 6 + 6 = 308.
    auto& column = content.AddBehaviour<ui::VerticalLayoutGroup>();
    column.spacing = kRowSpacing;
    column.padding = {8, 8, 6, 6};
    column.childAlignment = ui::ChildAlignment::UpperCenter;
    content.AddBehaviour<ui::ContentSizeFitter>().fitHeight = true;
    auto& scrollRect = viewport.AddBehaviour<ui::ScrollRect>();
    scrollRect.content = content.GetBehaviour<ui::RectTransform>();
    self.scroll = &scrollRect;
    self.listLoading =
        &ScreenStyle::BusyDots(well, "ListLoading", {0.5f, 0.5f}, {0, 0}, self.dotSprite_, 40 * 1.4f, 60 * 1.4f);
    self.emptyHint = &ScreenStyle::Label(ScreenStyle::Stretched(well, "EmptyHint", 60, 40, 60, 40), "", 44, true,
                                         ScreenStyle::kOutline.WithAlpha(0.6f));
    self.emptyHint->style.wrap = true;

    // The player's own row, always shown under the list.
    SceneObject& ownSlot =
        ScreenStyle::Element(panel, "YourRow", {0.5f, 0}, {kRowSize.x, kRowSize.y}, {-8, 52}, {0.5f, 0});
    SceneObject& own = self.MakeRow(ownSlot, true);
    // MakeRow gives the row a fixed size about its parent's centre; stretching ties it to the slot
    // instead.
    own.GetBehaviour<ui::RectTransform>()->Stretch();
    self.yourElement = own.GetBehaviour<LeaderboardElement>();
    // Hidden until the first DrawBoard, where UpdateVisuals switches it on.
    own.SetActive(false);

    // Close, over the header's right end.
    SceneObject& close = ScreenStyle::Element(panel, "CloseButton", {1, 1}, {124, 124}, {-92, -106});
    // The centre at -106 is the header's middle (36 + 140 / 2). The button's left edge lies 154
    // from the panel's right side and the player count ends 248 from it, so the two do not touch.
    auto& closeImage = close.AddBehaviour<ui::Image>();
    closeImage.sprite = keep(CloseCircle());
    ScreenStyle::Label(ScreenStyle::Stretched(close, "Label", 0, 0, 6, 6), "X", 60, true, ScreenStyle::kWhite,
                       ScreenStyle::kOutline);
    auto& closeButton = close.AddBehaviour<ui::Button>();
    closeButton.targetGraphic = &closeImage;
    closeButton.onClick.AddListener([c] { c->CloseLeaderboardScreen(); });
    self.closeButton = &closeButton;

    self.rowsGroup = &content;
    // Loads and boards from before the screen existed are not drawn again.
    self.loadsSeen_ = cloud.board.view.loadsBegun;
    // With both counters caught up, the ApplyView below makes no rows and draws nothing; the next
    // load is the first one to do so.
    self.boardsSeen_ = cloud.board.view.boardsShown;
    self.ApplyView();
    self.Refresh();
    return self;
}

// Safe to call on any change, since the work behind each counter runs only when that counter has
// moved. Loads are handled before boards: if both moved since the last call, the list is cleared
// first and then drawn, while the other way round would hide the fresh rows.
void LeaderboardScreen::ApplyView() {
    // Nothing is read through cloud_ unless it is still the current manager, so a screen that
    // outlasts its manager just stops updating.
    if (CloudManager::instance != cloud_) return;
    const LeaderboardView& view = cloud_->board.view;
    object().SetActive(view.screenShown);
    if (view.loadsBegun != loadsSeen_) {
        loadsSeen_ = view.loadsBegun;
        // The pool is filled once, on the first load, and then reused. Rows are made inactive so
        // that none appears before DrawBoard has an entry for it.
        if (!rowsMade_) {
            for (int i = 0; i < CloudManager::leaderboardMaxScores; ++i) MakeRow(*rowsGroup, false).SetActive(false);
            rowsMade_ = true;
        }
        // Clears only the list; the own row lives in another slot and keeps its last entry until
        // the next board is drawn.
        engine::DisableAllChildren(*rowsGroup);
    }
    // An empty text means there is nothing new to say, so the last count stays in the header.
    if (!view.playerCountText.empty()) playerCountText->text = view.playerCountText;
    if (view.boardsShown != boardsSeen_) {
        boardsSeen_ = view.boardsShown;
        DrawBoard();
    }
}

// Puts entry i into pooled row i; UpdateVisuals turns that row on. Rows past the last entry are
// not touched and so stay off after the load's clearing.
void LeaderboardScreen::DrawBoard() {
    const LeaderboardView& view = cloud_->board.view;
    const int maxScores = CloudManager::leaderboardMaxScores;
    // Bounded by both sizes: more entries than pooled rows are dropped, and with no rows made yet
    // the loop does nothing.
    for (size_t i = 0; i < view.rows.size() && i < rowsGroup->childCount(); ++i) {
        const LeaderboardRow& r = view.rows[i];
        if (auto* row = rowsGroup->child(i)->GetBehaviour<LeaderboardElement>())
            row->UpdateVisuals(r.position, maxScores, view.playerCount, r.name, r.score, r.avatar, 0, r.userId,
                               view.current);
    }
    const LeaderboardRow& own = view.ownRow;
    yourElement->UpdateVisuals(own.position, maxScores, view.playerCount, own.name, own.score, own.avatar, 0,
                               own.userId, view.current);
    // Goes over the whole pool, so rows without an entry lose their busy dots too.
    for (size_t i = 0; i < rowsGroup->childCount(); ++i)
        if (auto* row = rowsGroup->child(i)->GetBehaviour<LeaderboardElement>()) row->SetLoading(false);
}

// Sets everything that can be worked out afresh from the view and the language, so it may run at
// any time and as often as wanted.
void LeaderboardScreen::Refresh() {
    if (CloudManager::instance != cloud_) return;
    const LeaderboardView& view = cloud_->board.view;
    titleText->text = SettingsManager::Translate(kTitle);
    captions_[0]->text = SettingsManager::Translate(kCurrentMonth);
    captions_[1]->text = SettingsManager::Translate(kPreviousMonth);
    captions_[2]->text = SettingsManager::Translate(kEndsIn);
    const bool current = view.current;
    // Exactly one tab has the "on" look, as both sprites come from the same flag.
    currentMonthImage_->sprite = current ? tabOnSprite_ : tabOffSprite_;
    previousMonthImage_->sprite = current ? tabOffSprite_ : tabOnSprite_;
    monthText->text = MonthTitle(view.dateKey);
    // The month's countdown only means something for the month still running.
    timeLeft->SetActive(current && !timeLeftText->text.empty());

    // Stops at the first active row, so with a board on show this costs a single check.
    bool anyRow = false;
    for (size_t i = 0; i < rowsGroup->childCount() && !anyRow; ++i) anyRow = rowsGroup->child(i)->activeSelf();
    // Dots only while the read is out; an answered empty month says so instead of spinning on.
    listLoading->SetActive(!anyRow && !view.answered);
    // At most one of dots and hint is visible: an active row hides both, and without one the
    // answered flag chooses. The text then tells a failed read from an empty month.
    emptyHint->object().SetActive(!anyRow && view.answered);
    emptyHint->text = SettingsManager::Translate(view.readFailed ? kReadFailedHint : kEmptyHint);
}

// Picks up what changes without a notice to this screen, such as timeLeftText becoming filled or
// empty.
void LeaderboardScreen::Update(float /*dt*/) { Refresh(); }
