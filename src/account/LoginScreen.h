#pragma once
// The login screen and its name prompt, built in code: the title, the busy indicator, the staged
// loading bar with its percentage, a status line for a start-up that keeps waiting, and the name
// prompt (a text input with a confirm button). The screen redraws from the sign-in's LoginView
// whenever it changes and once a frame.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class CloudManager;
namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Button;
class CanvasGroup;
class EventSystem;
class Text;
class TextInput;
}  // namespace ui
}  // namespace engine

class LoginScreen : public engine::Behaviour {
public:
    static constexpr int kNameCharacterLimit = 16;
    static constexpr int kSortOrder = 50;  // above the menus, below the intro

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there) and returns the screen's behaviour, which sits on the screen's object.
    static LoginScreen& Build(engine::SceneObject& canvasParent, CloudManager& cloud);

    explicit LoginScreen(CloudManager& cloud);
    ~LoginScreen() override;

    void Update(float dt) override;
    // Copies the CloudManager's view state onto the elements.
    void Refresh();

    // Types `name` into the name prompt as a player would (focus, clear, type, end the edit) and
    // presses confirm. When the prompt is not up yet the name is kept and typed as soon as it is.
    // True when it was typed now.
    bool AutoFillName(const std::string& name);
    bool autoNamePending() const { return pendingName_.has_value(); }

    // The focus owner used for typing; the scene's EventSystem when not set.
    engine::ui::EventSystem* eventSystem = nullptr;

    // Elements (owned by the scene tree).
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* loadingPercentageText = nullptr;
    engine::ui::Text* statusText = nullptr;
    engine::SceneObject* statusLine = nullptr;
    engine::ui::TextInput* playerNameInput = nullptr;
    engine::ui::Button* confirmButton = nullptr;
    engine::Animator* screenAnimator = nullptr;     // "State" 1 fades the screen out
    engine::Animator* nameSelectionAnim = nullptr;  // "State" 1 shows the confirm button
    engine::ui::CanvasGroup* screenGroup = nullptr;
    engine::SceneObject* loading = nullptr;        // busy indicator
    engine::SceneObject* loadingBar = nullptr;     // scaled horizontally by the loading fraction
    engine::SceneObject* nameSelection = nullptr;  // the name prompt

private:
    // The name prompt (a dimmed backdrop and a card with the input and the confirm button).
    engine::SceneObject& BuildNamePrompt(engine::SceneObject& screen, CloudManager& cloud);
    engine::ui::EventSystem& FocusOwner();
    void PressConfirm();
    // Shows and hides the parts and starts the animations the view asks for.
    void ApplyView();

    CloudManager* cloud_;
    engine::Subscription subscription_;
    bool lastShown_ = true;
    bool promptShown_ = false;  // the name prompt at the last redraw
    int fadeOutsSeen_ = 0;
    std::optional<std::string> pendingName_;
    std::unique_ptr<engine::ui::EventSystem> ownFocus_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
