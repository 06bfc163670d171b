/*
 * Builds the settings panel and the rating pop-up as scene objects and keeps them in step with the
 * SettingsManager's view. Build creates the objects, stores the pointers that Refresh writes
 * through and ends with a first Refresh; later redraws come from the subscriptions made in the
 * constructor. A click on a switch goes to the manager, and its change to the view comes back as a
 * redraw. Texts that depend on the language alone are registered as captions, while those that
 * depend on state arrive ready-made in the view.
 */
#include "account/SettingsScreen.h"

#include <functional>
#include <string>

#include "account/AccountServices.h"
#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {
using List = std::vector<std::string>;
const List kTitle{"Settings", "Asetukset"};
// Each text names its own language, so the button shows the current choice and not the one a click
// would select.
const List kLanguage{"Language: English", "Kieli: suomi"};
const List kSignIn{"Sign in with Google", "Kirjaudu Googlella"};
const List kSignInMissing{"Google sign-in is not available on this computer",
                          "Google-kirjautuminen ei ole käytettävissä tällä tietokoneella"};
const List kRate{"Rate", "Arvostele"};
const List kTerms{"Terms of use", "Käyttöehdot"};
const List kPrivacy{"Privacy", "Tietosuoja"};
const List kCodePlaceholder{"Enter code", "Syötä koodi"};
const List kRedeem{"OK", "OK"};
const List kLater{"Later", "Myöhemmin"};

// A button panel with a centred label; `onClick` runs on a click.
ui::Text& AddButton(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at, const Sprite* look,
                    float fontSize, std::function<void()> onClick, ui::Image** image = nullptr) {
    SceneObject& o = ScreenStyle::Element(parent, name, anchor, size, at);
    auto& img = o.AddBehaviour<ui::Image>();
    // The image only points at the sprite; the caller keeps it alive, which Build does through
    // `keep`.
    img.sprite = look;
    // Labels start empty and get their text in Refresh, from the captions or the view.
    auto& label = ScreenStyle::Label(ScreenStyle::Stretched(o, "Label", 16, 6, 16, 10), "", fontSize, true,
                                     ScreenStyle::kWhite, ScreenStyle::kOutline);
    auto& b = o.AddBehaviour<ui::Button>();
    b.targetGraphic = &img;
    b.onClick.AddListener(std::move(onClick));
    // Asked for by the music and sound buttons, whose sprite Refresh changes.
    if (image) *image = &img;
    return label;
}
}  // namespace

SettingsScreen::SettingsScreen(SettingsManager& settings) : settings_(&settings) {
    // Refresh uses pointers that Build sets after this constructor, so neither event may fire
    // before Build is done. The manager is held by address and must outlive the screen.
    viewSubscription_ = settings.changed.Subscribe([this] { Refresh(); });
    languageSubscription_ = SettingsManager::languageChanged.Subscribe([this] { Refresh(); });
    // Back closes the rating pop-up first when it lies over the panel, then the panel.
    backSubscription_ = engine::ui::BackRoute::Instance().Register(kSortOrder, [this] {
        // Returns true when a press closed something and false when neither the pop-up nor the
        // panel was showing. One press closes one layer, so with both open it takes two.
        const SettingsView& v = settings_->view;
        if (v.rateScreenShown) {
            settings_->CloseRateGameScreen();
            return true;
        }
        if (!v.screenShown) return false;
        settings_->CloseSettingsScreen();
        return true;
    });
}

SettingsScreen::~SettingsScreen() = default;

SettingsScreen& SettingsScreen::Build(SceneObject& canvasParent, SettingsManager& settings) {
    SceneObject& screen = ScreenStyle::BeginScreen(canvasParent, "SettingsScreen", kSortOrder, "SettingsCanvas");
    SettingsScreen& self = screen.AddBehaviour<SettingsScreen>(settings);
    // Takes ownership and hands back a plain pointer. The sprites sit behind unique_ptr, so these
    // pointers stay valid when the vector grows, and they last as long as the screen.
    auto keep = [&self](std::unique_ptr<Sprite> s) -> const Sprite* {
        self.sprites_.push_back(std::move(s));
        return self.sprites_.back().get();
    };
    // Registers a text for translation at each Refresh. The address is stored, so the text object
    // must live as long as the screen.
    auto caption = [&self](ui::Text& t, const List& list) { self.captions_.push_back({&t, list}); };
    // The click handlers copy this pointer; they do not keep the manager alive.
    SettingsManager* s = &settings;

    // A translucent layer on the screen's root, behind the panel.
    screen.AddBehaviour<ui::Image>().color = ScreenStyle::kOutline.WithAlpha(0.6f);
    const Vec2 panelSize{1400, 830};
    SceneObject& panel = ScreenStyle::Element(screen, "Panel", {0.5f, 0.5f}, panelSize);
    panel.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("settingsPanel", panelSize, 44, ScreenStyle::kWhite, 8, 16));
    caption(ScreenStyle::Label(ScreenStyle::Element(panel, "Title", {0.5f, 1}, {1000, 110}, {0, -80}), "", 76, true,
                               ScreenStyle::kOutline),
            kTitle);

    // The rows hang from the panel's top edge, with y counting down from it as negative numbers.
    // Two wide buttons at -320 and 320 are 640 apart and 600 wide, leaving a gap of 40; three
    // small ones, 440 apart and 400 wide, leave 40 as well. Keep this in mind when changing a
    // size.
    const Vec2 wide{600, 120}, small{400, 110};
    // Both switch looks are made once here; Refresh only changes which one an image points to.
    self.settingsButtonActiveSprite = keep(ScreenStyle::Panel("settingsOn", wide, 30, ScreenStyle::kGreen, 7, 10));
    self.settingsButtonInactiveSprite = keep(ScreenStyle::Panel("settingsOff", wide, 30, ScreenStyle::kCoral, 7, 10));
    const Sprite* sky = keep(ScreenStyle::Panel("settingsSky", wide, 30, ScreenStyle::kSky, 7, 10));
    const Sprite* orange = keep(ScreenStyle::Panel("settingsLink", small, 28, ScreenStyle::kOrange, 7, 10));

    // The active look is just a starting value; the Refresh at the end of Build sets the real one.
    self.settingsMusicText = &AddButton(
        panel, "MusicButton", {0.5f, 1}, wide, {-320, -240}, self.settingsButtonActiveSprite, 48,
        [s] { s->MusicOnOff(); }, &self.settingsMusicButtonImage);
    self.settingsAudioText = &AddButton(
        panel, "AudioButton", {0.5f, 1}, wide, {320, -240}, self.settingsButtonActiveSprite, 48,
        [s] { s->AudioOnOff(); }, &self.settingsAudioButtonImage);
    // A click changes the language, which fires languageChanged, and the redraw that follows
    // updates this caption with all the others.
    self.languageText =
        &AddButton(panel, "LanguageButton", {0.5f, 1}, wide, {-320, -390}, sky, 44, [s] { s->SelectNextLanguage(); });
    caption(*self.languageText, kLanguage);

    // The sign-in holders share one place; the view shows one of them.
    SceneObject& holders = ScreenStyle::Element(panel, "SignIn", {0.5f, 1}, wide, {320, -390});
    self.settingsPlayGamesHolder = &ScreenStyle::Stretched(holders, "PlayGamesHolder");
    // Translated at the click and not now, so the pop-up follows a language change made after the
    // screen was built.
    caption(AddButton(*self.settingsPlayGamesHolder, "PlayGamesButton", {0.5f, 0.5f}, wide, {}, sky, 40,
                      [] { AccountPopUp(SettingsManager::Translate(kSignInMissing)); }),
            kSignIn);
    self.settingsGameCenterHolder = &ScreenStyle::Stretched(holders, "GameCenterHolder");
    self.settingsLoggedIn = &ScreenStyle::Stretched(holders, "LoggedIn");
    // Not a caption: its text comes from the view, which leaves it empty while nobody is signed
    // in.
    self.settingsLoggedInText =
        &ScreenStyle::Label(*self.settingsLoggedIn, "", 40, true, ScreenStyle::kGreen, ScreenStyle::kOutline);

    caption(AddButton(panel, "RateButton", {0.5f, 1}, small, {-440, -540}, orange, 40,
                      [s] {
                          // The first click opens the pop-up, which stores RatedGame as 1; later
                          // clicks go straight to the store page. The test repeats the one in
                          // OpenRateGameScreen, which returns without doing anything once the
                          // preference is set, so without it later clicks would have no effect.
                          // With no preferences the store page opens at once.
                          if (!s->view.rateScreenShown && s->preferences && s->preferences->GetInt("RatedGame", 0) == 0)
                              s->OpenRateGameScreen();
                          else
                              s->OpenStorePage();
                      }),
            kRate);
    caption(AddButton(panel, "TermsButton", {0.5f, 1}, small, {0, -540}, orange, 40, [s] { s->OpenTermsOfUse(); }),
            kTerms);
    caption(AddButton(panel, "PrivacyButton", {0.5f, 1}, small, {440, -540}, orange, 40, [s] { s->OpenPrivacy(); }),
            kPrivacy);

    // The code box and its button.
    SceneObject& field = ScreenStyle::Element(panel, "RedeemInput", {0.5f, 1}, {760, 110}, {-160, -700});
    field.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("settingsCodeField", {760, 110}, 24, ScreenStyle::kPaper, 6));
    auto& input = field.AddBehaviour<ui::TextInput>();
    input.characterLimit = 24;
    input.style.fontSize = 44;
    input.style.bold = true;
    input.style.color = ScreenStyle::kOutline;
    input.style.hAlign = engine::HAlign::Center;
    input.placeholderColor = ScreenStyle::kOutline.WithAlpha(0.35f);
    self.redeemInput = &input;
    // A pointer for the handlers to copy; capturing `self` by value would try to copy the whole
    // component.
    SettingsScreen* me = &self;
    // Ending the edit and clicking the button both submit. If both happen for one entry, the
    // second finds the box already empty, and RedeemCode returns on an empty text.
    input.onEndEdit.AddListener([me](const std::string&) { me->SubmitCode(); });
    caption(AddButton(panel, "RedeemButton", {0.5f, 1}, {300, 110}, {420, -700},
                      keep(ScreenStyle::Panel("settingsRedeem", {300, 110}, 28, ScreenStyle::kGreen, 7, 10)), 44,
                      [me] { me->SubmitCode(); }),
            kRedeem);

    // Close, at the panel's top right corner.
    SceneObject& close = ScreenStyle::Element(panel, "CloseButton", {1, 1}, {124, 124}, {-90, -90});
    auto& closeImage = close.AddBehaviour<ui::Image>();
    closeImage.sprite = keep(ScreenStyle::Disc("settingsClose", 124, ScreenStyle::kCoral, 7, 6));
    // The same in both languages, so it is not registered as a caption.
    ScreenStyle::Label(ScreenStyle::Stretched(close, "Label", 0, 0, 6, 6), "X", 60, true, ScreenStyle::kWhite,
                       ScreenStyle::kOutline);
    auto& closeButton = close.AddBehaviour<ui::Button>();
    closeButton.targetGraphic = &closeImage;
    closeButton.onClick.AddListener([s] { s->CloseSettingsScreen(); });

    // The rating pop-up over the whole screen.
    SceneObject& rating = ScreenStyle::Stretched(screen, "RatingScreen");
    // A sibling of the panel and not its child, so the pop-up can show while the panel is hidden.
    rating.AddBehaviour<ui::Image>().color = ScreenStyle::kOutline.WithAlpha(0.6f);
    SceneObject& card = ScreenStyle::Element(rating, "Card", {0.5f, 0.5f}, {1200, 560});
    card.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("settingsRateCard", {1200, 560}, 40, ScreenStyle::kWhite, 8, 14));
    auto& rateText = ScreenStyle::Label(ScreenStyle::Element(card, "Message", {0.5f, 1}, {1060, 220}, {0, -170}), "",
                                        52, true, ScreenStyle::kOutline);
    // Wraps because the message comes from the view as one long sentence.
    rateText.style.wrap = true;
    self.ratingScreenPlatformText = &rateText;
    // RateGame opens the store page and also closes the pop-up, even if the page could not be
    // opened.
    caption(AddButton(card, "RateNow", {0.5f, 0}, small, {-230, 110}, self.settingsButtonActiveSprite, 44,
                      [s] { s->RateGame(); }),
            kRate);
    caption(AddButton(card, "RateLater", {0.5f, 0}, small, {230, 110}, sky, 44, [s] { s->CloseRateGameScreen(); }),
            kLater);
    self.ratingScreen = &rating;

    // The view may have been set before this screen existed, and no event will repeat that. This
    // call also hides the new objects when nothing is to be shown.
    self.Refresh();
    return self;
}

void SettingsScreen::Refresh() {
    const SettingsView& v = settings_->view;
    // The pop-up lies under this object, so the root has to be active for either of the two; the
    // panel is then switched separately.
    object().SetActive(v.screenShown || v.rateScreenShown);
    // Found by name, so this must match the name given in Build.
    if (auto* panel = object().FindChild("Panel")) panel->SetActive(v.screenShown);
    settingsMusicText->text = v.musicText;
    settingsAudioText->text = v.audioText;
    settingsMusicButtonImage->sprite = v.musicOn ? settingsButtonActiveSprite : settingsButtonInactiveSprite;
    settingsAudioButtonImage->sprite = v.audioOn ? settingsButtonActiveSprite : settingsButtonInactiveSprite;
    settingsPlayGamesHolder->SetActive(v.playGamesHolderShown);
    settingsGameCenterHolder->SetActive(v.gameCenterHolderShown);
    settingsLoggedIn->SetActive(v.loggedInShown);
    settingsLoggedInText->text = v.loggedInText;
    ratingScreen->SetActive(v.rateScreenShown);
    ratingScreenPlatformText->text = v.rateText;
    // The placeholder belongs to the input and is not a Text of its own, so the caption loop does
    // not reach it.
    redeemInput->placeholder = SettingsManager::Translate(kCodePlaceholder);
    for (const Caption& c : captions_) c.text->text = SettingsManager::Translate(c.list);
}

void SettingsScreen::SubmitCode() {
    // A copy, because the next line replaces the box's text. The box is emptied before the command
    // runs, so a repeated submit cannot run it twice.
    const std::string entry = redeemInput->text();
    redeemInput->SetText("");
    settings_->RedeemCode(entry);
}
