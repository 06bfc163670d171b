#pragma once
// The settings panel, built in code: the music and sound switches, the language button, the
// sign-in holders, the links (rate, terms of use, privacy), the code box, a close button, and the
// one-time rating pop-up over it. Redraws from the SettingsManager's view and on a language change.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class SettingsManager;
namespace engine {
class SceneObject;
namespace ui {
class Image;
class Text;
class TextInput;
}  // namespace ui
}  // namespace engine

class SettingsScreen : public engine::Behaviour {
public:
    static constexpr int kSortOrder = 38;  // over the menus, under the profile and the pop-ups

    static SettingsScreen& Build(engine::SceneObject& canvasParent, SettingsManager& settings);

    explicit SettingsScreen(SettingsManager& settings);
    ~SettingsScreen() override;

    // Sets every text and look from the view in the selected language.
    void Refresh();
    // Runs what is typed in the code box and empties it.
    void SubmitCode();

    engine::ui::Image* settingsMusicButtonImage = nullptr;
    engine::ui::Image* settingsAudioButtonImage = nullptr;
    engine::ui::Text* settingsMusicText = nullptr;
    engine::ui::Text* settingsAudioText = nullptr;
    engine::ui::Text* languageText = nullptr;
    engine::ui::TextInput* redeemInput = nullptr;
    engine::SceneObject* settingsPlayGamesHolder = nullptr;
    engine::SceneObject* settingsGameCenterHolder = nullptr;
    engine::SceneObject* settingsLoggedIn = nullptr;
    engine::ui::Text* settingsLoggedInText = nullptr;
    engine::SceneObject* ratingScreen = nullptr;
    engine::ui::Text* ratingScreenPlatformText = nullptr;
    const engine::Sprite* settingsButtonActiveSprite = nullptr;
    const engine::Sprite* settingsButtonInactiveSprite = nullptr;

private:
    struct Caption {
        engine::ui::Text* text;
        std::vector<std::string> list;
    };
    SettingsManager* settings_;
    engine::Subscription viewSubscription_;
    engine::Subscription languageSubscription_;
    engine::Subscription backSubscription_;
    std::vector<Caption> captions_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
