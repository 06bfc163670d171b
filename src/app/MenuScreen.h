#pragma once
// The game's home screen: five full-screen sections side by side — store, items (the loadout),
// play (in the middle, shown at start), talents and ranks — swiped with a finger, the mouse,
// Q / E or a gamepad's shoulder buttons, with a parallax backdrop and a tab bar under them.
// Built inside the match interface's menu group, which the game shows and hides around matches.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class AudioManager;
class CollectionManager;
class CloudManager;
class LoadoutPanel;
class MenuSystem;
class NotiBallsManager;
class TalentsManager;
namespace engine {
class Preferences;
class SceneObject;
namespace ui {
class Button;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

class MenuScreen : public engine::Behaviour {
public:
    enum Section { kStore = 0, kItems, kPlay, kTalents, kRanks, kSectionCount };
    static constexpr float kTopBar = 120;  // the level and wallet band over the sections
    static constexpr float kTabBar = 160;

    struct Deps {
        CollectionManager* collection = nullptr;
        TalentsManager* talents = nullptr;
        CloudManager* cloud = nullptr;
        NotiBallsManager* badges = nullptr;
        std::function<const engine::Sprite*(const std::string&)> sprite;  // by content name
        std::function<void()> play;                                       // the Play button
        AudioManager* audio = nullptr;                                    // the sound and music switches
        engine::Preferences* preferences = nullptr;                       // where those switches are kept
        // The store's and the wheel's screens; a tile without one is left out.
        std::function<void()> openStore, openWheel;
        std::function<void()> openSettings;  // the settings screen; no button without one
    };

    static MenuScreen& Build(engine::SceneObject& menuUi, const Deps& deps);

    void Update(float dt) override;
    // Keys and shoulder buttons swipe only while no screen lies over the menu.
    bool menuOnTop = true;

    MenuSystem* menu = nullptr;
    LoadoutPanel* loadout = nullptr;
    engine::ui::Button* playButton = nullptr;
    std::array<engine::SceneObject*, kSectionCount> sections{};
    std::array<engine::SceneObject*, kSectionCount> tabs{};
    // Where the store's entry buttons go (the composition root puts them there).
    engine::SceneObject* storeEntries = nullptr;
    engine::ui::Text* walletText = nullptr;
    engine::ui::Text* classChip = nullptr;
    engine::ui::Text* ranksText = nullptr;
    engine::ui::Text* talentsProgress = nullptr;
    engine::SceneObject* talentsList = nullptr;
    engine::ui::Toggle* soundSwitch = nullptr;
    engine::ui::Toggle* musicSwitch = nullptr;

    const engine::Sprite* Keep(std::unique_ptr<engine::Sprite> sprite);

private:
    // MenuSections.cpp
    void BuildStore(engine::SceneObject& content, const Deps& deps);
    void BuildPlay(engine::SceneObject& content, const Deps& deps);
    void BuildTalents(engine::SceneObject& content, const Deps& deps);
    void BuildRanks(engine::SceneObject& content, const Deps& deps);
    void RefreshSections();
    void RefreshTalents();

    void BuildTabBar(engine::SceneObject& parent, const Deps& deps);
    engine::SceneObject& BuildSection(engine::SceneObject& content, const std::string& name,
                                      const std::vector<std::string>& title);

    Deps deps_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
    engine::Subscription sectionSub_;   // entering a section refreshes the badges
    engine::Subscription languageSub_;  // a language change refreshes the filled texts
    int32_t shownTalentUpgrades_ = -1;
    float refreshClock_ = 0;
};
