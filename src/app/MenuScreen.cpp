/*
 * Builds the home screen's object tree and then keeps it current. Build lays down the backdrop,
 * the moving content strip and the tab bar, hands their rectangles to a MenuSystem that moves
 * them, and fills the section bodies one by one. The Section index ties kTabs, kTitles, `sections`
 * and `tabs` together, so all four must keep the same order. From then on Update handles the keys
 * and refreshes the texts about four times a second, while two subscriptions react to a section
 * being entered and to a language change.
 */
#include "app/MenuScreen.h"

#include "account/SettingsManager.h"
#include "account/TranslatedText.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/CollectionManager.h"
#include "progression/LoadoutPanel.h"
#include "progression/NotiBall.h"
#include "ui/MenuElement.h"
#include "ui/MenuSystem.h"
#include "ui/ScreenStyle.h"
#include "ui/TabScript.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;
using S = ScreenStyle;

namespace {
constexpr float kBackgroundTravel = 260;

struct TabLook {
    const char* name;  // of the section's and the tab's objects
    std::vector<std::string> label;
    const char* symbol;  // content sprite, or "" for the play triangle
};
// Indexed by Section, like kTitles below. A section with an empty title list gets no title object
// at all.
const TabLook kTabs[MenuScreen::kSectionCount] = {{"STORE", {"STORE", "KAUPPA"}, "coinsPile"},
                                                  {"ITEMS", {"ITEMS", "VARUSTEET"}, "chrRookieIcon"},
                                                  {"PLAY", {"PLAY", "PELAA"}, ""},
                                                  {"TALENTS", {"TALENTS", "KYVYT"}, "talentQuickFeetIcon"},
                                                  {"RANKS", {"RANKS", "TULOKSET"}, "iconTrophy"}};
// The items section is full with the loadout; the play section shows the arena.
const std::vector<std::string> kTitles[MenuScreen::kSectionCount] = {
    {"STORE", "KAUPPA"}, {}, {}, {"TALENTS", "KYVYT"}, {"RANKS", "TULOKSET"}};

// Pellets scattered over a soft band: the backdrop that drifts behind the sections.
std::unique_ptr<Sprite> Backdrop() {
    auto s = std::make_unique<Sprite>();
    s->name = "menuBackdrop";
    s->size = {2800, 1400};
    const Color colours[] = {S::kSun, S::kCoral, S::kSky, S::kGreen, S::kOrange};
    // The seed is fixed, so the pellets land in the same places on every launch.
    uint32_t seed = 12345;
    // Dropping the low 8 bits leaves a 24-bit number, which a float holds exactly. Divided by 2^24
    // it lies from 0 up to but not including 1: the largest value is 16777215 / 16777216.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 90; ++i) {
        // Braces evaluate left to right, so x takes the first number and y the second. Centres
        // span -1400 to 1400 by -700 to 700, and radii run from 8 to 30, so a pellet may reach
        // over the sprite's edge.
        const Vec2 at{(next() - 0.5f) * 2800, (next() - 0.5f) * 1400};
        const float r = 8 + next() * 22;
        s->shapes.push_back(S::Circle(at, r, colours[i % 5].WithAlpha(0.2f)));
    }
    return s;
}

std::unique_ptr<Sprite> PlayTriangle() {
    auto s = std::make_unique<Sprite>();
    s->name = "menuPlaySymbol";
    s->size = {100, 100};
    engine::Shape t;
    t.kind = engine::Shape::Kind::Polygon;
    t.points = {{-30, 40}, {42, 0}, {-30, -40}};
    t.fill = S::kGreen;
    t.outline = S::kOutline;
    t.outlineWidth = 7;
    s->shapes.push_back(S::Circle({0, 0}, 48, S::kWhite, 6));
    s->shapes.push_back(t);
    return s;
}
}  // namespace

// Takes ownership and returns a plain pointer for an Image to show. The vector holds unique_ptrs,
// so the sprites stay where they are when it grows, and the pointers hold until this screen is
// destroyed.
const Sprite* MenuScreen::Keep(std::unique_ptr<Sprite> sprite) {
    return sprites_.emplace_back(std::move(sprite)).get();
}

// `deps.collection` must not be null and `deps.sprite` must be callable, since both are used here
// without a check; `badges` may be null. The sections are made first, then their contents, then
// the tab bar, which needs `menu` to be set.
MenuScreen& MenuScreen::Build(SceneObject& menuUi, const Deps& deps) {
    SceneObject& root = S::Stretched(menuUi, "SwipeMenu");
    root.SetSiblingIndex(0);  // under the top bar
    MenuScreen& self = root.AddBehaviour<MenuScreen>();
    // Copied because the refreshes read the managers long after the caller's Deps may be gone.
    self.deps_ = deps;

    SceneObject& backdrop = S::Element(root, "Backdrop", {0.5f, 0.5f}, {2800, 1400});
    auto& backImage = backdrop.AddBehaviour<ui::Image>();
    backImage.sprite = self.Keep(Backdrop());
    backImage.raycastTarget = false;

    SceneObject& view = S::Stretched(root, "MenuView", 0, kTopBar, 0, 0);
    MenuSystem& menu = view.AddBehaviour<MenuSystem>();
    self.menu = &menu;
    // The texts the sections fill from the game's state follow a language change at once.
    self.languageSub_ = SettingsManager::languageChanged.Subscribe([&self] {
        // A new language leaves the upgrade count unchanged, and RefreshTalents would return early
        // on it. Going back to the initial -1 makes it write the texts again.
        self.shownTalentUpgrades_ = -1;
        self.RefreshSections();
    });
    SceneObject& content = S::Stretched(view, "Content");
    menu.contentToMove = content.GetBehaviour<ui::RectTransform>();
    menu.backroundToMove = backdrop.GetBehaviour<ui::RectTransform>();
    menu.backgroundMoveAmount = kBackgroundTravel;
    menu.customWidthModifier = 1;
    menu.forceToHoriIndexAtStart = kPlay;
    NotiBallsManager* badges = deps.badges;
    self.sectionSub_ = menu.sectionEntered.Subscribe([badges](int) {
        if (badges) badges->UpdateNotiBalls();
    });

    for (int i = 0; i < kSectionCount; ++i) {
        // BuildSection returns the inner Body, so the section that moves with the strip is its
        // parent.
        SceneObject& body = self.BuildSection(content, std::string("Section") + kTabs[i].name, kTitles[i]);
        self.sections[static_cast<size_t>(i)] = body.parent();
        // Away from the arena the sections dim it, so their panels stand out.
        if (i != kPlay) {
            // The shade hangs on the section rather than on its Body, and sibling index 0 puts it
            // before the Body so that it lies behind the panels.
            SceneObject& shade = S::Stretched(*body.parent(), "Shade");
            shade.SetSiblingIndex(0);
            auto& image = shade.AddBehaviour<ui::Image>();
            image.color = S::kOutline.WithAlpha(0.55f);
            image.raycastTarget = false;
        }
    }
    // Looks the body up by the name BuildSection gave it; the two names must change together.
    auto body = [&self](int i) -> SceneObject& { return *self.sections[static_cast<size_t>(i)]->FindChild("Body"); };
    self.BuildStore(body(kStore), deps);
    self.loadout = &LoadoutPanel::Build(body(kItems), *deps.collection, deps.badges);
    self.BuildPlay(body(kPlay), deps);
    self.BuildTalents(body(kTalents), deps);
    self.BuildRanks(body(kRanks), deps);
    self.BuildTabBar(root, deps);
    menu.currentHoriIndex = kPlay;
    return self;
}

// Makes one page of the strip and returns its Body, where the contents go. The Body ends kTabBar
// above the section's bottom so that the tab bar covers nothing, and MenuElement gets it as the
// part to scale and to disable.
SceneObject& MenuScreen::BuildSection(SceneObject& content, const std::string& name,
                                      const std::vector<std::string>& title) {
    SceneObject& section = S::Element(content, name, {0, 1}, {1920, 930});
    section.AddBehaviour<ui::CanvasGroup>();
    auto& element = section.AddBehaviour<MenuElement>();
    SceneObject& body = S::Stretched(section, "Body", 0, 0, 0, kTabBar);
    element.contentToScale = &body;
    element.contentToDisable = &body;
    if (!title.empty())
        TranslatedText::Set(S::Label(S::Element(body, "Title", {0.5f, 1}, {900, 120}, {0, -4}, {0.5f, 1}), "", 76, true,
                                     S::kWhite, S::kOutline),
                            title)
            .fitToWidth = true;
    return body;
}

void MenuScreen::BuildTabBar(SceneObject& parent, const Deps& deps) {
    SceneObject& bar = parent.CreateChild("TabBar");
    auto& rt = bar.AddBehaviour<ui::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 0};
    rt.sizeDelta = {0, kTabBar};
    rt.anchoredPosition = {0, 0};
    bar.AddBehaviour<ui::Image>().color = S::kOutline.WithAlpha(0.94f);
    // An inset of all but 6 units leaves a thin strip of colour along the bar.
    SceneObject& rim = S::Stretched(bar, "Rim", 0, 0, 0, kTabBar - 6);
    rim.AddBehaviour<ui::Image>().color = S::kSky;
    menu->bottomBar = &rt;

    // 384 is a fifth of the 1920 section width, one tab's share with five sections. Changing
    // kSectionCount means changing this width too.
    SceneObject& slider = S::Element(bar, "Slider", {0.5f, 0.5f}, {384, kTabBar - 26}, {0, -4});
    auto& sliderImage = slider.AddBehaviour<ui::Image>();
    sliderImage.sprite = Keep(S::Panel("menuTabSlider", {384, kTabBar - 26}, 30, S::kSky.WithAlpha(0.55f), 0));
    sliderImage.raycastTarget = false;
    menu->bottomBarSliderToMove = slider.GetBehaviour<ui::RectTransform>();

    // The highlight counts tabs from the right: sibling i stands for section n - 1 - i.
    SceneObject& row = S::Stretched(bar, "Tabs");
    const int n = kSectionCount;
    // Sibling 0 is section 4 with its centre at 0.9 of the bar's width, and sibling 4 is section 0
    // at 0.1. The tabs therefore still read left to right in Section order although they are
    // created backwards.
    for (int i = 0; i < n; ++i) {
        const int section = n - 1 - i;
        SceneObject& tab = row.CreateChild(std::string("Tab") + kTabs[section].name);
        auto& trt = tab.AddBehaviour<ui::RectTransform>();
        const float fx = (static_cast<float>(section) + 0.5f) / static_cast<float>(n);
        // Both anchors share one point, so a tab stays centred on its fifth of the bar at any
        // screen width.
        trt.anchorMin = trt.anchorMax = {fx, 0.5f};
        trt.sizeDelta = {300, kTabBar};
        auto& script = tab.AddBehaviour<TabScript>();
        script.controller = menu;
        SceneObject& glow = S::Element(tab, "Selected", {0.5f, 0.5f}, {200, 130}, {0, 0});
        auto& glowImage = glow.AddBehaviour<ui::Image>();
        glowImage.sprite = Keep(S::Disc("menuTabGlow" + std::to_string(i), 130, S::kWhite.WithAlpha(0.22f), 0));
        glowImage.preserveAspect = true;
        glowImage.raycastTarget = false;
        script.selected = &glow.AddBehaviour<ui::CanvasGroup>();
        SceneObject& symbol = S::Element(tab, "Symbol", {0.5f, 0.5f}, {96, 96}, {0, 10});
        auto& symbolImage = symbol.AddBehaviour<ui::Image>();
        symbolImage.sprite = *kTabs[section].symbol ? deps.sprite(kTabs[section].symbol) : Keep(PlayTriangle());
        symbolImage.preserveAspect = true;
        symbolImage.raycastTarget = false;
        script.symbolCanvasGrp = &symbol.AddBehaviour<ui::CanvasGroup>();
        script.symbolToMove = symbol.GetBehaviour<ui::RectTransform>();
        SceneObject& label = S::Element(tab, "Label", {0.5f, 0.5f}, {280, 44}, {0, -30});
        // Not shrunk to fit: the tab squeezes its label while it moves, and every label fits the tab.
        TranslatedText::Set(S::Label(label, "", 34, true, S::kWhite, S::kOutline), kTabs[section].label);
        script.textToMove = label.GetBehaviour<ui::RectTransform>();
        MenuSystem* m = menu;
        // Captures the section number, not the sibling index `i`, because TabPressed is given the
        // index used for the sections.
        tab.AddBehaviour<ui::Button>().onClick.AddListener([m, section] { m->TabPressed(section); });
        // Stored by section, which lets the badges below find their tab by its Section name in
        // spite of the reversed creation order.
        tabs[static_cast<size_t>(section)] = &tab;
    }
    if (deps.badges) {
        using Badge = NotiBallsManager::Badge;
        NotiBall::Build(*tabs[kStore], *deps.badges, Badge::menuStoreNotiBall, {0.5f, 1}, {62, -24});
        NotiBall::Build(*tabs[kTalents], *deps.badges, Badge::talentsMenuUpgradeCountNotiball, {0.5f, 1}, {62, -24});
        NotiBall::Build(*tabs[kItems], *deps.badges, Badge::newCharactersNotiBall, {0.5f, 1}, {62, -24});
    }
}

// The keys obey `menuOnTop`, but the refresh does not, so the texts stay current under another
// screen as well.
void MenuScreen::Update(float dt) {
    auto& input = engine::Input::Instance();
    if (menuOnTop && menu) {
        if (input.GetKeyDown(engine::Key::Q)) menu->PreviousSection();
        if (input.GetKeyDown(engine::Key::E)) menu->NextSection();
    }
    refreshClock_ += dt;
    if (refreshClock_ >= 0.25f) {
        // Starts again from zero instead of subtracting 0.25, so one long frame of 0.6 seconds
        // causes a single refresh and no catching up.
        refreshClock_ = 0;
        RefreshSections();
    }
}
