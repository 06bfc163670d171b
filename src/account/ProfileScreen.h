#pragma once
// The profile panel, built in code: whose profile it is, the
// lifetime counters (kills, deaths, kill/death ratio, longest streak), the level with its
// experience bar, a loading overlay over the panel while another player's document is read, and
// a close button. Redraws from the Profiles' view whenever it changes and once a frame.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class CloudManager;
namespace engine {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class ProfileScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 40;  // over the menus

    // Builds the screen under `canvasParent` (inside its canvas when it has one, else in a new
    // canvas made there) and returns the screen's behaviour, which sits on the screen's object.
    static ProfileScreen& Build(engine::SceneObject& canvasParent, CloudManager& cloud);

    explicit ProfileScreen(CloudManager& cloud);
    ~ProfileScreen() override;

    void Update(float dt) override;
    void Refresh();

    engine::ui::Text* profileScreenOwnerText = nullptr;
    engine::ui::Text* profileScreenKillsText = nullptr;
    engine::ui::Text* profileScreenDeathsText = nullptr;
    engine::ui::Text* profileScreenKdText = nullptr;
    engine::ui::Text* profileScreenLongestStreakText = nullptr;
    engine::ui::Text* profileXpText = nullptr;
    engine::ui::Text* profileLevelText = nullptr;
    // "Loading.." while a read is under way; "Couldn't find user" when it left nothing to show.
    engine::ui::Text* loadingMessageText = nullptr;
    engine::SceneObject* loadingDots = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::SceneObject* loadingOverlay = nullptr;  // over the panel while a read is under way
    engine::SceneObject* xpBar = nullptr;           // scaled horizontally by the experience

private:
    // Shows and hides the screen and its overlay as the view says.
    void ApplyView();

    CloudManager* cloud_;
    engine::Subscription subscription_;
    engine::Subscription languageSubscription_;
    engine::Subscription backSubscription_;  // back closes the open profile
    std::vector<engine::ui::Text*> captions_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
