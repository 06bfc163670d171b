/*
 * Builds two overlays in code and keeps them in step with the managers behind them: the question
 * put before a rewarded advert, and the notice shown while an advert is up. Each Build creates its
 * objects once, subscribes Redraw to the manager's change event and then draws the present state.
 * State flows from the manager's view into the scene, and the consent buttons only call back into
 * the store. The sprites made here are owned by each screen's sprites_, while the images hold
 * plain pointers to them.
 */
#include "economy/AdConsentScreen.h"

#include "account/DocumentKeys.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "economy/AdsManager.h"
#include "economy/EconomyLook.h"
#include "economy/StoreManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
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
// Each pair is English first, then Finnish, the order of the game's other translated texts.
const std::vector<std::string> kTitle{"Watch a video?", "Katsotko videon?"};
const std::vector<std::string> kBody{"Watch a short video to get", "Katso lyhyt video ja saat"};
const std::vector<std::string> kWatch{"Watch", "Katso"};
const std::vector<std::string> kNo{"No thanks", "Ei kiitos"};
const std::vector<std::string> kLoading{"Loading video", "Ladataan videota"};

// What the product pays, as the consent screen names it, written into `out` (the label's own
// string: it keeps its room from one advert to the next).
void WriteRewardLine(std::string& out, const StoreManager& store, const std::string& id) {
    const StoreManager::Product* p = nullptr;
    for (const auto& candidate : store.products)
        if (candidate.id == id) p = &candidate;
    // An id with no product is shown as it stands, so the label never keeps the text of the
    // product before it.
    if (!p) {
        out = id;
        return;
    }
    out.clear();
    for (const auto& item : p->items) {
        // Each branch below adds some text, so `out` is empty only before the first item.
        // TripleRewards followed by FreeSpinner reads "3x your run's rewards + a spin of the prize
        // wheel".
        if (!out.empty()) out += " + ";
        if (item.itemType == "TripleRewards") {
            out += "3x your run's rewards";
        } else if (item.itemType == "AdSpinner" || item.itemType == "FreeSpinner") {
            out += "a spin of the prize wheel";
        } else {
            // Only these items show their amount; the spins and the tripled rewards above are
            // worded without it. Experience is followed by letters, other types by their text
            // symbol.
            out += UtilitiesManager::HandleBigNumbers(item.itemAmount, true);
            if (item.itemType == DocumentKeys::kExperience) {
                out += " XP";
            } else {
                out += ' ';
                out += UtilitiesManager::GetTextSymbol(item.itemType);
            }
        }
    }
}

// The body leaves 10 units free at the sides and 12 above and below, enough for its outline of 7.
// The play mark's corners average to about x = -2.7, so the triangle looks centred although its
// tip reaches 40 and its back edge only -24.
std::unique_ptr<Sprite> Film() {
    auto s = std::make_unique<Sprite>();
    s->name = "consentFilm";
    s->size = {200, 150};
    engine::Shape body;
    body.kind = engine::Shape::Kind::Rect;
    body.size = {180, 126};
    body.corner = 22;
    body.fill = S::kSky;
    body.outline = S::kOutline;
    body.outlineWidth = 7;
    s->shapes.push_back(body);
    engine::Shape play;
    play.kind = engine::Shape::Kind::Polygon;
    play.points = {{-24, 34}, {40, 0}, {-24, -34}};
    play.fill = S::kWhite;
    play.outline = S::kOutline;
    play.outlineWidth = 6;
    s->shapes.push_back(play);
    return s;
}
}  // namespace

AdConsentScreen& AdConsentScreen::Build(SceneObject& parent, StoreManager& store) {
    SceneObject& screen = S::BeginScreen(parent, "RewardedAdInfoScreen", kSortOrder, "AdConsentCanvas");
    auto& self = screen.AddBehaviour<AdConsentScreen>(store);
    S::PopUpLook look{"consent", {1000, 620}, "ConsentPop", 0.3f, 0.75f, {720, 120}, {0, 60}, S::kSky, 60};
    const S::PopUp pop = S::MakePopUp(screen, look, self.sprites_);
    TranslatedText::Set(*pop.title, kTitle);
    self.sprites_.push_back(Film());
    auto& film = S::Element(*pop.panel, "Film", {0.5f, 1}, {200, 150}, {-4, -110}, {0.5f, 1}).AddBehaviour<ui::Image>();
    // Points at the sprite on the heap, not at the vector's slot, so it stays valid when later
    // push_backs move the unique_ptrs.
    film.sprite = self.sprites_.back().get();
    film.raycastTarget = false;
    TranslatedText::Set(S::Label(S::Element(*pop.panel, "Body", {0.5f, 1}, {900, 56}, {-4, -278}, {0.5f, 1}), "", 40,
                                 false, S::kOutline),
                        kBody);
    self.rewardText = &S::Label(S::Element(*pop.panel, "Reward", {0.5f, 1}, {900, 70}, {-4, -336}, {0.5f, 1}), "", 52,
                                true, S::kSun, S::kOutline);

    // The listeners run long after Build has returned, so they copy this pointer; the store has to
    // outlive the buttons.
    StoreManager* st = &store;
    auto button = [&](const char* name, float x, engine::Color color,
                      const std::vector<std::string>& caption) -> ui::Button& {
        SceneObject& o = S::Element(*pop.panel, name, {0.5f, 0}, {380, 130}, {x, 50}, {0.5f, 0});
        auto& image = o.AddBehaviour<ui::Image>();
        self.sprites_.push_back(S::Panel(std::string("consent") + name, {380, 130}, 40, color, 8, 12));
        image.sprite = self.sprites_.back().get();
        TranslatedText::Set(S::Label(S::Stretched(o, "Caption", 0, 0, 12, 12), "", 50, true, S::kWhite, S::kOutline),
                            caption)
            .fitToWidth = true;
        auto& b = o.AddBehaviour<ui::Button>();
        b.targetGraphic = &image;
        return b;
    };
    // At 380 wide the buttons span -404 to -24 and 16 to 396. That leaves a gap of 40 centred on x
    // = -4, the same offset as the texts and the film above.
    self.disagreeButton = &button("Disagree", -214, engine::Color{0.62f, 0.66f, 0.74f, 1}, kNo);
    self.disagreeButton->onClick.AddListener([st] { st->RewardedAdInfoDisagree(); });
    self.agreeButton = &button("Agree", 206, S::kGreen, kWatch);
    self.agreeButton->onClick.AddListener([st] { st->RewardedAdInfoAgree(); });

    engine::Animator* anim = pop.anim;
    // The subscription is kept in the screen itself because the callback refers to it. Later
    // changes go through the pop-in helper, while the direct Redraw below sets the first state
    // without it.
    self.sub_ = store.consentChanged.Subscribe(
        [&self, anim] { EconomyLook::RedrawPoppingIn(self.object(), anim, "ConsentPop", [&self] { self.Redraw(); }); });
    self.Redraw();
    return self;
}

// Hides the screen by switching its object off. The store's event calls in from outside, so a
// hidden screen can still be shown again.
void AdConsentScreen::Redraw() {
    const auto& v = store_->consentView();
    object().SetActive(v.shown);
    WriteRewardLine(rewardText->text, *store_, v.productId);
}

AdShowingScreen& AdShowingScreen::Build(SceneObject& parent, AdsManager& ads) {
    SceneObject& screen = S::BeginScreen(parent, "AdShowingScreen", kSortOrder, "AdShowingCanvas");
    auto& self = screen.AddBehaviour<AdShowingScreen>(ads);
    // A nearly opaque backdrop, so the screens underneath show through only faintly.
    screen.AddBehaviour<ui::Image>().color = S::kOutline.WithAlpha(0.85f);
    TranslatedText::Set(S::Label(S::Element(screen, "Loading", {0.5f, 0.5f}, {1000, 90}, {0, 80}), "", 60, true,
                                 S::kWhite, S::kOutline),
                        kLoading);
    self.sprites_.push_back(S::Disc("adLoadingDot", 40, S::kSun, 5));
    S::BusyDots(screen, "Busy", {0.5f, 0.5f}, {0, -30}, self.sprites_.back().get());
    self.sub_ = ads.viewChanged.Subscribe([&self] { self.Redraw(); });
    self.Redraw();
    return self;
}

// The view's flag alone decides whether the overlay is up; its texts and dots are not touched
// after Build.
void AdShowingScreen::Redraw() { object().SetActive(ads_->view().adShowing); }
