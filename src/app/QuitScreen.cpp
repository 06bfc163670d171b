/*
 * Shows the quit question as a pop-up whose state lives in QuitPrompt. The buttons and the back
 * route only call the prompt; its changed event then leads to ApplyView, which shows or hides the
 * screen. Create it through Build, because the constructor subscribes but leaves the text pointers
 * null, and Update uses them unchecked. The prompt is held by pointer and must outlive the screen.
 */
#include "app/QuitScreen.h"

#include <string>

#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "ui/ScreenStyle.h"

using engine::SceneObject;
using engine::Vec2;
using S = ScreenStyle;
namespace ui = engine::ui;

namespace {

// Each list has English first and Finnish second; new captions must keep that order.
const std::vector<std::string> kTitle{"QUIT?", "LOPETA?"};
const std::vector<std::string> kQuestion{"Quit Pellet Arena?", "Lopetetaanko Pellet Arena?"};
const std::vector<std::string> kQuit{"QUIT", "LOPETA"};
const std::vector<std::string> kStay{"STAY", "JATKA"};

// Hands back the label through the reference, left empty for Update to fill.
ui::Button& MakeButton(SceneObject& panel, std::string name, Vec2 at, engine::Color colour, ui::Text*& label,
                       std::vector<std::unique_ptr<engine::Sprite>>& sprites) {
    const Vec2 size{380, 130};
    SceneObject& o = S::Element(panel, name, {0.5f, 0}, size, at, {0.5f, 0});
    auto& image = o.AddBehaviour<ui::Image>();
    // The image gets a raw pointer, so the caller's vector owns the sprite. Growth of the vector
    // moves the owning pointers and not the sprites, so earlier images stay valid.
    sprites.push_back(S::Panel("quit" + name, size, 36, colour, 8, 12));
    image.sprite = sprites.back().get();
    auto& button = o.AddBehaviour<ui::Button>();
    button.targetGraphic = &image;
    label = &S::Label(S::Stretched(o, "Label", 0, 0, 12, 12), "", 52, true, S::kWhite, S::kOutline);
    return button;
}

}  // namespace

QuitScreen::QuitScreen(QuitPrompt& prompt) : prompt_(&prompt) {
    subscription_ = prompt.changed.Subscribe([this] { ApplyView(); });
    languageSubscription_ = SettingsManager::languageChanged.Subscribe([this] {
        // Runs the caption code at once instead of waiting for the next frame.
        Update(0);  // its captions
        ApplyView();
    });
    backSubscription_ = ui::BackRoute::Instance().RegisterClose(
        kSortOrder, [this] { return prompt_->view.open; }, [this] { prompt_->Cancel(); });
}

QuitScreen& QuitScreen::Build(SceneObject& canvasParent, QuitPrompt& prompt) {
    SceneObject& screen = S::BeginScreen(canvasParent, "QuitScreen", kSortOrder, "QuitCanvas");
    QuitScreen& self = screen.AddBehaviour<QuitScreen>(prompt);
    const Vec2 panelSize{900, 480};
    const S::PopUp popUp = S::MakePopUp(
        screen, {"quit", panelSize, kOpenClip, 0.3f, 0.8f, {520, 130}, {-8, 56}, S::kCoral, 72}, self.sprites_);
    self.anim_ = popUp.anim;
    self.titleText = popUp.title;
    self.questionText =
        &S::Label(S::Element(*popUp.panel, "Question", {0.5f, 0.5f}, {800, 90}, {-8, 40}), "", 48, true, S::kOutline);
    // The listeners outlive this call, so they hold copies of the prompt's pointer and of the
    // click lambda.
    QuitPrompt* p = &prompt;
    auto click = [] {
        if (AudioManager::instance) AudioManager::instance->ClickSound();
    };
    self.stayButton = &MakeButton(*popUp.panel, "Stay", {-218, 50}, S::kGreen, self.stayText_, self.sprites_);
    self.stayButton->onClick.AddListener([p, click] {
        click();
        p->Cancel();
    });
    self.quitButton = &MakeButton(*popUp.panel, "Quit", {202, 50}, S::kCoral, self.quitText_, self.sprites_);
    self.quitButton->onClick.AddListener([p, click] {
        click();
        p->Confirm();
    });
    // Captions first, then visibility: a fresh prompt is closed, so ApplyView hides the finished
    // screen until Open is called.
    self.Update(0);
    self.ApplyView();
    return self;
}

void QuitScreen::ApplyView() {
    // Read before SetActive changes it. The clip plays only on the step from hidden to shown, so a
    // language change while the question is open does not replay it.
    const bool wasOpen = object().activeSelf();
    object().SetActive(prompt_->view.open);
    if (prompt_->view.open && !wasOpen && anim_) anim_->Play(kOpenClip);
}

void QuitScreen::Update(float /*dt*/) {
    titleText->text = SettingsManager::Translate(kTitle);
    questionText->text = SettingsManager::Translate(kQuestion);
    quitText_->text = SettingsManager::Translate(kQuit);
    stayText_->text = SettingsManager::Translate(kStay);
}
