/*
 * Puts up the sign-in screen (title, staged loading bar, status line and name prompt) and mirrors
 * the sign-in view held by CloudManager. ApplyView does what belongs to a change, such as opening
 * the prompt, focusing its field and starting the fade-out; Refresh copies the texts and the bar's
 * fraction and also runs from Update. Typing goes the other way: the input's listeners write the
 * name into signIn and call the manager, whose view in turn decides whether the confirm button is
 * enabled. AutoFillName drives that same path from code and parks the name while the prompt cannot
 * take it.
 */
#include "account/LoginScreen.h"

#include "account/CloudManager.h"
#include "account/SettingsManager.h"
#include "account/TranslatedText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::SceneObject;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

const std::vector<std::string> kLoadingCaption{"Loading", "Ladataan"};

constexpr Color kSkyDeep{0.176f, 0.486f, 0.875f, 1};

std::unique_ptr<Sprite> Dot(Color fill) {
    auto s = std::make_unique<Sprite>();
    s->name = "loginDot";
    s->size = {40, 40};
    // Radius 15 plus the 5 outline makes 20, exactly half of the 40 sprite, so there is no room
    // for a larger dot without a larger size.
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 15, fill, 5));
    return s;
}

// The game's emblem: a pellet ringed by smaller ones, on a white disc.
std::unique_ptr<Sprite> Emblem() {
    auto s = std::make_unique<Sprite>();
    s->name = "loginEmblem";
    s->size = {360, 360};
    s->shapes.push_back(ScreenStyle::Circle({6, -10}, 166, ScreenStyle::kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 162, ScreenStyle::kWhite, 10));
    s->shapes.push_back(ScreenStyle::Circle({0, 0}, 74, ScreenStyle::kSun, 9));
    s->shapes.push_back(ScreenStyle::Circle({-22, 24}, 20, ScreenStyle::kWhite.WithAlpha(0.7f)));
    for (int i = 0; i < 6; ++i) {
        // Six pellets 60 degrees apart, starting at 30. At distance 118 each covers 92 to 144 with
        // its outline, clear of the centre pellet (74 + 9 = 83) and inside the white disc's 162.
        // An even number lets the two colours alternate all the way round.
        Vec2 at = engine::Rotate({0, 118}, 60.0f * static_cast<float>(i) + 30.0f);
        s->shapes.push_back(ScreenStyle::Circle(at, 20, i % 2 ? ScreenStyle::kOrange : kSkyDeep, 6));
    }
    return s;
}

// Pellets scattered over the sky, as on the arena floor.
std::unique_ptr<Sprite> Confetti() {
    auto s = std::make_unique<Sprite>();
    s->name = "loginConfetti";
    s->size = {1920, 1080};
    const Color colours[] = {ScreenStyle::kSun, ScreenStyle::kOrange, ScreenStyle::kGreen, ScreenStyle::kWhite};
    const Vec2 spots[] = {{-820, 420}, {-640, 250}, {-860, -60}, {-700, -330}, {-430, 430}, {520, 440},
                          {760, 300},  {880, 40},   {660, -180}, {840, -380},  {-520, -20}, {560, 120}};
    int i = 0;
    for (Vec2 p : spots) {
        // Gives varied sizes that are the same on every run: i = 0, 1, 2, 3 yields 14, 21, 15, 22,
        // and the remainder keeps the radius between 14 and 26.
        float r = 14.0f + static_cast<float>((i * 7) % 13);
        s->shapes.push_back(ScreenStyle::Circle(p, r, colours[i % 4].WithAlpha(0.9f), 5));
        ++i;
    }
    return s;
}

// Pass std::nullopt for a property the clip should not animate.
engine::AnimationClip Clip(std::string name, float duration, std::optional<engine::Tween<Vec2>> scale,
                           std::optional<engine::Tween<float>> opacity, engine::Ease ease = engine::Ease::EaseOut) {
    engine::AnimationClip c;
    c.name = std::move(name);
    c.duration = duration;
    c.ease = ease;
    c.scale = scale;
    c.opacity = opacity;
    return c;
}

}  // namespace

// ApplyView has to come first, because Refresh enables the confirm button from the animator state
// that ApplyView sets.
LoginScreen::LoginScreen(CloudManager& cloud) : cloud_(&cloud) {
    subscription_ = cloud.signIn.changed.Subscribe([this] {
        ApplyView();
        Refresh();
    });
}

// Defined here, where EventSystem's full type is included, so that ownFocus_ can delete what it
// holds.
LoginScreen::~LoginScreen() = default;

// Widgets take their first values straight from the view. The member pointers must all be set
// before ApplyView and Refresh run at the end, as both use them without a check.
LoginScreen& LoginScreen::Build(SceneObject& canvasParent, CloudManager& cloud) {
    SceneObject& screen = ScreenStyle::BeginScreen(canvasParent, "LoginScreen", kSortOrder, "LoginCanvas");
    const LoginView& view = cloud.signIn.view;
    LoginScreen& self = screen.AddBehaviour<LoginScreen>(cloud);
    auto& sprites = self.sprites_;
    // The images keep plain pointers, so every sprite is handed to sprites_ to live as long as the
    // screen.
    auto keep = [&sprites](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites.push_back(std::move(s));
        return sprites.back().get();
    };

    self.screenGroup = &screen.AddBehaviour<ui::CanvasGroup>();
    auto& screenAnim = screen.AddBehaviour<engine::Animator>();
    // Opacity runs from 1 to 1 so that the clip still reports a value: it goes through onOpacity
    // below and brings back both full alpha and the blocking of taps after a fade-out.
    screenAnim.AddClip(Clip("LoginScreenShown", 0.01f, std::nullopt, engine::Tween<float>{1, 1}));
    screenAnim.AddClip(Clip("LoginScreenFadeOut", 0.5f, engine::Tween<Vec2>{{1, 1}, {1.04f, 1.04f}},
                            engine::Tween<float>{1, 0}, engine::Ease::EaseInOut));
    screenAnim.MapState(0, "LoginScreenShown");
    screenAnim.MapState(1, "LoginScreenFadeOut");
    ui::CanvasGroup* group = self.screenGroup;
    // Taps are blocked only above half opacity; at exactly 0.5 and below they already reach what
    // lies behind, although the screen is still fading.
    screenAnim.onOpacity = [group](float v) {
        group->alpha = v;
        group->blocksRaycasts = v > 0.5f;  // a screen on its way out lets taps through
    };
    self.screenAnimator = &screenAnim;

    // Sky, ground band and pellets.
    ScreenStyle::Stretched(screen, "Background").AddBehaviour<ui::Image>().color = ScreenStyle::kSky;
    {
        SceneObject& ground = ScreenStyle::Stretched(screen, "Ground");
        auto* rt = ground.GetBehaviour<ui::RectTransform>();
        // Bringing the upper anchor down to the bottom edge turns the stretched area into a band:
        // full width, and 300 high through the offsets.
        rt->anchorMax = {1, 0};
        rt->SetOffsets({0, 0}, {0, 300});
        ground.AddBehaviour<ui::Image>().color = kSkyDeep;
    }
    ScreenStyle::Stretched(screen, "Pellets").AddBehaviour<ui::Image>().sprite = keep(Confetti());

    self.titleText =
        &ScreenStyle::Label(ScreenStyle::Element(screen, "WelcomeScreenTitleText", {0.5f, 0.5f}, {1600, 150}, {0, 300}),
                            view.welcomeScreenTitleTextValue, 112, true, ScreenStyle::kWhite, ScreenStyle::kOutline);
    ScreenStyle::Label(ScreenStyle::Element(screen, "GameName", {0.5f, 0.5f}, {1600, 90}, {0, 185}), "PELLET ARENA", 64,
                       true, ScreenStyle::kSun, ScreenStyle::kOutline);

    ScreenStyle::Element(screen, "Emblem", {0.5f, 0.5f}, {230, 230}, {0, 15}).AddBehaviour<ui::Image>().sprite =
        keep(Emblem());

    const Sprite* dot = keep(Dot(ScreenStyle::kWhite));
    SceneObject& busy = ScreenStyle::BusyDots(screen, "Loading", {0.5f, 0.5f}, {0, -150}, dot);

    // The staged bar: a dark track with the fill scaled from its left edge.
    SceneObject& track = ScreenStyle::Element(screen, "LoadingBarTrack", {0.5f, 0.5f}, {1100, 76}, {0, -250});
    track.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("loginBarTrack", {1100, 76}, 30, ScreenStyle::kOutline, 0));
    SceneObject& fillArea = ScreenStyle::Stretched(track, "FillArea", 13, 13, 13, 13);
    SceneObject& bar = ScreenStyle::Stretched(fillArea, "LoadingBar");
    // With the pivot on the left edge, scaling x grows the bar to the right. The track's 13 insets
    // leave 1074, so a fraction of 0.25 fills 268.5.
    bar.GetBehaviour<ui::RectTransform>()->pivot = {0, 0.5f};
    bar.AddBehaviour<ui::Image>().color = ScreenStyle::kSun;
    bar.SetLocalScale({view.loadingFraction, 1});
    // "Loading 50%": the figure says what it counts.
    TranslatedText::Set(
        ScreenStyle::Label(ScreenStyle::Element(screen, "LoadingCaption", {0.5f, 0.5f}, {500, 70}, {-262, -335}), "",
                           44, true, ScreenStyle::kWhite, ScreenStyle::kOutline, engine::HAlign::Right),
        kLoadingCaption);
    // The caption's box ends at -12 and this one starts at 12. With the caption aligned right and
    // the figure left, they read as one line however many digits there are.
    self.loadingPercentageText = &ScreenStyle::Label(
        ScreenStyle::Element(screen, "LoadingPercentageText", {0.5f, 0.5f}, {400, 70}, {212, -335}),
        view.loadingPercentageTextValue, 52, true, ScreenStyle::kWhite, ScreenStyle::kOutline, engine::HAlign::Left);

    SceneObject& status = ScreenStyle::Element(screen, "StatusLine", {0.5f, 0.5f}, {1600, 60}, {0, -420});
    self.statusText =
        &ScreenStyle::Label(status, view.loginStatusMessage, 36, true, ScreenStyle::kSun, ScreenStyle::kOutline);
    self.statusLine = &status;

    SceneObject& prompt = self.BuildNamePrompt(screen, cloud);

    // Assigned last but still ahead of ApplyView, which switches the busy dots and the prompt on
    // or off.
    self.loading = &busy;
    self.loadingBar = &bar;
    self.nameSelection = &prompt;
    // Fade-outs asked for before the screen existed are over.
    self.fadeOutsSeen_ = view.fadeOuts;
    self.ApplyView();
    // Recorded before Refresh, so a screen that is already showing does not count as shown again
    // and restart its animation.
    self.lastShown_ = view.loginScreenShown;
    self.Refresh();
    return self;
}

// Creates the prompt and its whole input path, and sets playerNameInput, confirmButton and
// nameSelectionAnim, which ApplyView and Refresh rely on. Whether the prompt is visible is left to
// ApplyView.
SceneObject& LoginScreen::BuildNamePrompt(SceneObject& screen, CloudManager& cloud) {
    auto keep = [this](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites_.push_back(std::move(s));
        return sprites_.back().get();
    };
    // The name prompt: a dimmed backdrop and a card with the input and the confirm button.
    SceneObject& prompt = ScreenStyle::Stretched(screen, "NameSelection");
    prompt.AddBehaviour<ui::Image>().color = ScreenStyle::kOutline.WithAlpha(0.55f);
    // Below the title and the game's name, which stay whole over the dimmed backdrop; wide enough
    // to cover the loading bar behind it, and clear of the status line under it.
    const Vec2 cardSize{1140, 520};
    // Centred at -130 and 520 high, the card spans 130 down to -390. That is 10 below the game
    // name's box, over the bar's lower edge at -288, and level with the top of the status line.
    SceneObject& card = ScreenStyle::Element(prompt, "Card", {0.5f, 0.5f}, cardSize, {0, -130});
    card.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("loginNameCard", cardSize, 40, ScreenStyle::kWhite, 8, 14));
    TranslatedText::Set(
        ScreenStyle::Label(ScreenStyle::Element(card, "Header", {0.5f, 1}, {960, 90}, {0, -56}, {0.5f, 1}), "", 60,
                           true, ScreenStyle::kOutline),
        {"Choose your name", "Valitse nimesi"});
    TranslatedText::Set(
        ScreenStyle::Label(ScreenStyle::Element(card, "Hint", {0.5f, 1}, {960, 50}, {0, -142}, {0.5f, 1}), "", 32,
                           false, ScreenStyle::kOutline.WithAlpha(0.7f)),
        {"Other players see it in the arena", "Muut pelaajat n\u00e4kev\u00e4t sen areenalla"});

    SceneObject& field = ScreenStyle::Element(card, "PlayerNameInput", {0.5f, 0.5f}, {800, 116}, {0, 0});
    field.AddBehaviour<ui::Image>().sprite =
        keep(ScreenStyle::Panel("loginNameField", {800, 116}, 24, ScreenStyle::kPaper, 6));
    auto& input = field.AddBehaviour<ui::TextInput>();
    input.characterLimit = kNameCharacterLimit;
    input.placeholder = SettingsManager::Translate({"Your name", "Nimesi"});
    input.style.fontSize = 52;
    input.style.bold = true;
    input.style.color = ScreenStyle::kOutline;
    input.style.hAlign = engine::HAlign::Center;
    input.placeholderColor = ScreenStyle::kOutline.WithAlpha(0.35f);
    input.textPadding = 28;
    // Filled in before the listeners are attached, so restoring a stored name does not count as
    // typing and makes no call to the manager.
    input.SetText(cloud.signIn.playerNameInputText);
    playerNameInput = &input;

    SceneObject& confirm = ScreenStyle::Element(card, "ConfirmButton", {0.5f, 0}, {440, 124}, {0, 52}, {0.5f, 0});
    auto& confirmImage = confirm.AddBehaviour<ui::Image>();
    confirmImage.sprite = keep(ScreenStyle::Panel("loginConfirm", {440, 124}, 30, ScreenStyle::kGreen, 7, 10));
    TranslatedText::Set(ScreenStyle::Label(ScreenStyle::Stretched(confirm, "Label", 0, 0, 10, 10), "", 58, true,
                                           ScreenStyle::kWhite, ScreenStyle::kOutline),
                        {"OK!", "OK!"});
    auto& button = confirm.AddBehaviour<ui::Button>();
    button.targetGraphic = &confirmImage;
    // Off from the start; Refresh enables it while the animator's state is 1.
    button.SetInteractable(false);
    confirmButton = &button;
    auto& confirmGroup = confirm.AddBehaviour<ui::CanvasGroup>();
    auto& nameAnim = confirm.AddBehaviour<engine::Animator>();
    // The two clips mirror each other between full look and scale 0.85 with opacity 0.45, so the
    // button stays visible, only faded, while there is no name to confirm.
    nameAnim.AddClip(
        Clip("ConfirmHidden", 0.15f, engine::Tween<Vec2>{{1, 1}, {0.85f, 0.85f}}, engine::Tween<float>{1, 0.45f}));
    nameAnim.AddClip(
        Clip("ConfirmShown", 0.25f, engine::Tween<Vec2>{{0.85f, 0.85f}, {1, 1}}, engine::Tween<float>{0.45f, 1}));
    nameAnim.MapState(0, "ConfirmHidden");
    nameAnim.MapState(1, "ConfirmShown");
    // The capture refers to the CanvasGroup itself and not to the local name for it, so it stays
    // usable after this method returns.
    nameAnim.onOpacity = [&confirmGroup](float v) { confirmGroup.alpha = v; };
    // This has to follow the onOpacity assignment, or the sampled opacity would not reach the
    // group and the button would start out at full strength.
    nameAnim.SetInteger(engine::Animator::kState, 0);
    nameAnim.Sample(1);  // start in the hidden look
    nameSelectionAnim = &nameAnim;

    CloudManager* c = &cloud;
    // OK lights up as soon as there is a name, not only once the editing ends.
    input.onValueChanged.AddListener([c](const std::string& text) {
        c->signIn.playerNameInputText = text;
        c->HandleNameInputEnd();
    });
    // ConfirmName takes no argument, so the text must be in signIn and checked by
    // HandleNameInputEnd before it is called.
    input.onSubmit.AddListener([c](const std::string& text) {
        c->signIn.playerNameInputText = text;
        c->HandleNameInputEnd();
        c->ConfirmName();
    });
    input.onEndEdit.AddListener([c](const std::string& text) {
        c->signIn.playerNameInputText = text;
        c->HandleNameInputEnd();
    });
    // Passes no text either: the listeners above have already stored the latest typing.
    button.onClick.AddListener([c] { c->ConfirmName(); });
    return prompt;
}

// Runs on each sign-in change. Activation comes before focusing, because the focus test looks at
// whether the object is active in the hierarchy.
void LoginScreen::ApplyView() {
    if (CloudManager::instance != cloud_) return;
    const LoginView& view = cloud_->signIn.view;
    object().SetActive(view.loginScreenShown);
    loading->SetActive(view.loadingShown);
    // True only on the step from hidden to shown, so it must be worked out before promptShown_ is
    // overwritten. Without this, every later change would take the focus again while the player is
    // typing.
    const bool promptOpening = view.namePromptShown && !promptShown_;
    promptShown_ = view.namePromptShown;
    nameSelection->SetActive(view.namePromptShown);
    // The field takes the typing at once: a new player types before thinking of clicking it.
    if (promptOpening && object().activeInHierarchy()) FocusOwner().SetFocus(playerNameInput);
    nameSelectionAnim->SetInteger(engine::Animator::kState, view.nameSelectionState);
    // A count and not a flag: each new request is noticed once, and if it goes from 1 to 3 between
    // two calls, one fade-out plays.
    if (view.fadeOuts != fadeOutsSeen_) {
        fadeOutsSeen_ = view.fadeOuts;
        screenAnimator->SetInteger(engine::Animator::kState, 1);
    }
}

void LoginScreen::Refresh() {
    if (CloudManager::instance != cloud_) return;
    const LoginView& view = cloud_->signIn.view;
    titleText->text = view.welcomeScreenTitleTextValue;
    loadingPercentageText->text = view.loadingPercentageTextValue;
    loadingBar->SetLocalScale({view.loadingFraction, 1});
    statusText->text = view.loginStatusMessage;
    statusLine->SetActive(!view.loginStatusMessage.empty());
    // Reads the animator and not the view, so the button's look and its answer to presses come
    // from one value.
    confirmButton->SetInteractable(nameSelectionAnim->GetInteger(engine::Animator::kState) == 1);
    // Shown again after a fade-out (a later sign-in): back to full opacity.
    if (view.loginScreenShown && !lastShown_) {
        // Going back to state 0 also readies the next fade-out, which is again a step from 0 to 1.
        screenAnimator->SetInteger(engine::Animator::kState, 0);
        screenAnimator->Play("LoginScreenShown");
    }
    lastShown_ = view.loginScreenShown;
}

// Besides refreshing, retries a name that AutoFillName had to park, once the prompt is shown.
void LoginScreen::Update(float /*dt*/) {
    Refresh();
    if (pendingName_ && cloud_->signIn.view.namePromptShown) {
        // A copy is needed: AutoFillName takes a reference and resets pendingName_, which would
        // destroy the string while it is still being typed in.
        std::string name = *pendingName_;
        AutoFillName(name);
    }
}

// Tries the event system set on this screen, then one found in the scene, and last a private one
// made on first need and kept. There is always something to return, even for a screen outside a
// scene.
ui::EventSystem& LoginScreen::FocusOwner() {
    if (eventSystem) return *eventSystem;
    if (engine::Scene* scene = object().scene())
        if (auto* es = scene->root().GetBehaviourInChildren<ui::EventSystem>()) return *es;
    if (!ownFocus_) ownFocus_ = std::make_unique<ui::EventSystem>();
    return *ownFocus_;
}

// Enters the name through the field and the button, so the same listeners run as for a player. If
// the prompt cannot take input yet, it stores the name, replacing one stored before, and returns
// false. True means that the typing and the press were carried out, not that the name was
// accepted.
bool LoginScreen::AutoFillName(const std::string& name) {
    if (CloudManager::instance != cloud_ || !cloud_->signIn.view.namePromptShown ||
        !playerNameInput->isActiveAndEnabled()) {
        pendingName_ = name;
        return false;
    }
    pendingName_.reset();
    // One reference serves both calls, so the focus is cleared on the same event system that set
    // it.
    ui::EventSystem& focus = FocusOwner();
    // The field may hold a restored name, so it is focused and emptied before the insert;
    // otherwise the new name would be added to the old text.
    focus.SetFocus(playerNameInput);
    while (!playerNameInput->text().empty()) playerNameInput->Backspace();
    playerNameInput->InsertText(name);
    focus.ClearFocus();  // ends the edit, as leaving the field does
    PressConfirm();
    return true;
}

// Sends the button the down, up and click of a real tap. Press and release share one point, the
// button's centre, so the gesture has no movement in it.
void LoginScreen::PressConfirm() {
    ui::PointerEvent e;
    e.position = e.pressPosition = ui::RectTransform::CanvasRectOf(confirmButton->object()).center();
    confirmButton->OnPointerDown(e);
    confirmButton->OnPointerUp(e);
    confirmButton->OnPointerClick(e);
}
