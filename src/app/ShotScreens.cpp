/*
 * Opens a screen by name so that a screenshot can show it. Frame() holds back until the menu can
 * be used, acts once and then does nothing more, while OpenForShot() runs game frames itself until
 * the screen has settled. A name that matches none of the tests opens nothing and raises no error.
 */
#include "app/ShotScreens.h"

#include <algorithm>
#include <string>

#include "account/CloudManager.h"
#include "account/LoginScreen.h"
#include "app/Game.h"
#include "app/HeadlessDriver.h"
#include "app/MenuScreen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextInput.h"
#include "match/GameManager.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
#include "progression/LevelManager.h"
#include "progression/TalentsManager.h"
#include "ui/MenuSystem.h"
#include "ui/PopUpManager.h"

void ShotScreens::Frame() {
    if (askSettled_) return;
    const Game::Parts parts = game_.parts();
    const Options& options = *parts.options;
    // With no screen asked for, the first call settles the matter and later ones return at once.
    askSettled_ = options.openScreen.empty();
    if (askSettled_ || !parts.menu || !parts.collection) return;
    // These waits leave askSettled_ false, so the next call tries again.
    if (!parts.cloud || parts.cloud->signIn.view.loginScreenShown || game_.gameTime() < 1.0f) return;
    // In a 10 s run "popup" waits until 8.5 s; its three seconds then reach past the end. Without
    // a time limit it does not wait.
    const std::string& what = options.openScreen;
    // A message lasts three seconds: shown late enough to be up when a timed run ends.
    if (what == "popup" && options.seconds > 0 && game_.gameTime() < options.seconds - 1.5f) return;
    // Set before anything is opened: there is one attempt, whatever the name.
    askSettled_ = true;
    MenuSystem* menu = parts.menu->menu;
    // The position in this list is the index given to the menu, so the order must follow the
    // menu's sections, with a name for each of kSectionCount.
    const char* const sections[] = {"store", "items", "play", "talents", "ranks"};
    for (int i = 0; i < MenuScreen::kSectionCount; ++i)
        if (what == sections[i]) menu->ForceToIndex(i, true);
    if (what == "characters") {
        menu->ForceToIndex(MenuScreen::kItems, true);
        parts.collection->OpenCharacterCollection();
    }
    for (int slot = 0; slot < 4; ++slot)
        if (what == "weapons" + std::to_string(slot)) {
            menu->ForceToIndex(MenuScreen::kItems, true);
            parts.collection->OpenWeaponCollection(slot);
        }
    if (what == "talents-screen" && TalentsManager::instance) TalentsManager::instance->OpenTalentsScreen();
    if (what == "popup" && PopUpManager::instance) PopUpManager::instance->ShowPopUpMessage("Rewards tripled!");
}

void ShotScreens::OpenForShot(HeadlessDriver& driver) {
    const Game::Parts parts = game_.parts();
    const std::string& screen = parts.options->screen;
    CloudManager& cloud = *parts.cloud;
    if (screen == "name-prompt") {
        // The name is typed into the prompt, never confirmed.
        LoginScreen* login = parts.loginScreen;
        // Without the prompt on screen nothing is typed, and the frames below still run.
        if (login && login->playerNameInput && cloud.signIn.view.namePromptShown) {
            parts.eventSystem->SetFocus(login->playerNameInput);
            login->playerNameInput->InsertText(parts.options->name);
        }
    } else {
        // The menu behind, as a player sees these screens.
        driver.LeaveAndCollectLevels();
        LevelManager* levels = parts.levels;
        if (screen == "talents" && TalentsManager::instance) TalentsManager::instance->OpenTalentsScreen();
        if (screen == "leaderboard") cloud.OpenLeaderboardScreen();
        if (screen == "profile") cloud.OpenYourProfile();
        // The upgrade screen needs an item to show and takes the first of weapons1.
        if (screen == "upgrade" && !parts.definitions->weapons1.empty())
            parts.collection->UpgradeScreen(&parts.definitions->weapons1.front(), 2, 3);
        // The next level is shown, but at least 2: level 0 gives 2, level 5 gives 6.
        if (screen == "level-up") levels->ShowNewLevelAndRewards(std::max(2, levels->GetPlayerLevel() + 1));
    }
    GameManager* manager = parts.match->gameManager;
    if (screen == "game-over" && manager) {
        if (!GameManager::gameOn) manager->FindGame();
        // At most 600 frames are spent waiting, so a match that never starts cannot hang the run.
        for (int i = 0; i < 600 && !GameManager::gameOn; ++i) game_.Frame(HeadlessDriver::kFrame);
        manager->OnDeath(nullptr);
    }
    // Long enough for the pop-ins, the reads and the game-over delay.
    for (int i = 0; i < static_cast<int>(3.0f / HeadlessDriver::kFrame); ++i) game_.Frame(HeadlessDriver::kFrame);
}
