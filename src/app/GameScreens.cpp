// The screens the composition root builds, in their order, and the wiring between their folders.
#include "app/Game.h"

#include "account/CloudManager.h"
#include "account/LeaderboardScreen.h"
#include "account/LoginScreen.h"
#include "account/ProfileScreen.h"
#include "account/SettingsManager.h"
#include "account/SettingsScreen.h"
#include "app/MenuScreen.h"
#include "app/QuitScreen.h"
#include "economy/AdConsentScreen.h"
#include "economy/AdsManager.h"
#include "economy/EconomyMenu.h"
#include "economy/OfferScreen.h"
#include "economy/SpinnerManager.h"
#include "economy/SpinnerScreen.h"
#include "economy/StoreManager.h"
#include "economy/StoreScreen.h"
#include "economy/TimersManager.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/MatchUi.h"
#include "platform/adverts/HouseAdvertDisplay.h"
#include "platform/adverts/HouseAdverts.h"
#include "progression/CollectionManager.h"
#include "progression/ItemCollectionScreen.h"
#include "progression/LevelManager.h"
#include "progression/LevelUpScreen.h"
#include "progression/NotiBall.h"
#include "progression/NotiBallsManager.h"
#include "progression/TalentsManager.h"
#include "progression/TalentsScreen.h"
#include "progression/TopBarLevel.h"
#include "progression/UpgradeScreen.h"
#include "ui/ButtonScript.h"
#include "ui/FocusNavigator.h"
#include "ui/MenuSystem.h"
#include "ui/Palette.h"
#include "ui/PopUpBanner.h"
#include "ui/PopUpManager.h"

// Puts the whole interface together once, building each screen under one shared parent and handing
// it the manager it shows or drives. Build order is also sibling order, so moving a call can
// change what covers what. The event system and the level, collection, cloud, settings, spinner,
// store, advert and audio pointers are used here without a null check and must be set beforehand.
// The match's HUD and game manager may be absent, and the parts that hang on them are then
// skipped. What later frames need is kept in members: subscriptions, the back fallback, the menu,
// the login screen and the navigator.
void Game::BuildScreens(engine::SceneObject& screens, PopUpManager& popUps, NotiBallsManager& badges,
                        TalentsManager& talents) {
    auto lookup = [this](const std::string& name) { return sprites_.Get(name); };
    auto& root = scene_.root();
    auto& eventSystem = *eventSystem_;
    auto& levels = *levels_;
    // The menu's screens, then the start-up screens over everything: intro over login.
    screens.SetAsLastSibling();
    if (match_.ui && match_.ui->hud.menuUi) TopBarLevel::Build(*match_.ui->hud.menuUi, levels);
    ItemCollectionScreen::Build(screens, *collection_);
    UpgradeScreen::Build(screens, *collection_);
    TalentsScreen::Build(screens, talents);
    auto& leaderboard = LeaderboardScreen::Build(screens, *cloud_);
    // The month's countdown is one of the timers' labels.
    if (TimersManager::instance && leaderboard.timeLeftText) {
        // The handler captures the label's address, not the screen, so the label must still exist
        // whenever the timers report a change. Until the first report it keeps the text it was
        // built with.
        engine::ui::Text* label = leaderboard.timeLeftText;
        leaderboardTimerSub_ = TimersManager::instance->viewChanged.Subscribe(
            [label] { label->text = TimersManager::instance->view().leaderboardTimeLeftText; });
    }
    ProfileScreen::Build(screens, *cloud_);
    LevelUpScreen::Build(screens, levels);
    SettingsScreen::Build(screens, *settings_);
    if (options_.screen == "settings") settings_->OpenSettingsScreen();
    // Runs before the store and wheel screens are built, as both are handed this manager.
    spinners_->UpdateSpinner();
    StoreScreen::Build(screens, *store_, spinners_);
    SpinnerScreen::Build(screens, *spinners_);
    OfferScreen::Build(screens, *store_);
    if (match_.ui && match_.ui->hud.menuUi) {
        // The icons are filled by position, so their order must match the struct's fields; the
        // fourth is deliberately passed as null.
        EconomyMenu::Icons icons{sprites_.Get(content_.icons.coinsSingle), sprites_.Get(content_.icons.diamondSingle),
                                 sprites_.Get(content_.icons.diamondsSprite0), nullptr,
                                 audioManager_->GetClip("currencyAddSound")};
        // The store section has the store's and the wheel's doors.
        EconomyMenu::Build(screens, *match_.ui->hud.menuUi, *collection_, *store_, *spinners_, icons).showShortcuts =
            false;
    }
    auto& consent = AdConsentScreen::Build(screens, *store_);
    auto& adShowing = AdShowingScreen::Build(screens, *ads_);
    // The game manager is looked up when the tripling is credited, not captured here; with none
    // alive at that moment the handler does nothing.
    tripleRewardsSub_ = store_->tripleRewardsCredited.Subscribe([] {
        if (GameManager::instance) GameManager::instance->HandleTripleRewards();
    });
    if (match_.gameManager) {
        // The match's countdown holds while either is shown.
        match_.gameManager->rewardedAdInfoScreen = &consent.object();
        match_.gameManager->adShowingScreen = &adShowing.object();
    }
    platform::HouseAdvertDisplay::Build(
        screens, *adverts_, {Palette::kInk, Palette::kSun, Palette::kSky, Palette::kCoral, Palette::kGreen});
    QuitScreen::Build(screens, quitPrompt_);
    // The handler's bool goes back to the route as the result of the press.
    backFallback_ =
        engine::ui::BackRoute::Instance().Register(kBackFallbackOrder, [this] { return BackWithNothingOpen(); });
    if (match_.ui && match_.ui->hud.menuUi) {
        MenuScreen::Deps deps;
        deps.collection = collection_;
        deps.talents = &talents;
        deps.cloud = cloud_;
        deps.badges = &badges;
        deps.audio = audioManager_;
        deps.preferences = preferences_.get();
        deps.sprite = lookup;
        // These three handlers copy the manager pointers as they stand now, so a manager assigned
        // to its member later would not be seen by the menu. Play instead looks up its instance at
        // each press.
        deps.openStore = [store = store_] { store->OpenStore(); };
        deps.openWheel = [spinners = spinners_] { spinners->OpenSpinnerScreen(false); };
        deps.openSettings = [settings = settings_] { settings->OpenSettingsScreen(); };
        deps.play = [] {
            if (GameManager::instance) GameManager::instance->FindGame();
        };
        menuScreen_ = &MenuScreen::Build(*match_.ui->hud.menuUi, deps);
    }
    if (match_.ui && match_.ui->leaveButton)
        NotiBall::Build(match_.ui->leaveButton->object(), badges, NotiBallsManager::Badge::leaveGameNotiBall);
    loginScreen_ = &LoginScreen::Build(screens, *cloud_);
    // The name-prompt screenshot types its name only once the run is over.
    if (options_.screen != "name-prompt" && (!options_.name.empty() || options_.headless))
        loginScreen_->AutoFillName(options_.name.empty() ? "Player" : options_.name);
    PopUpBanner::Build(screens, popUps);
    navigator_ = &FocusNavigator::Build(root, eventSystem);
    navigator_->handleEscape = false;  // the back route closes screens
    // The menu screen is null when the match has no HUD menu; the navigator then gets no edge
    // handler.
    if (menuScreen_) {
        MenuScreen* menu = menuScreen_;
        // A negative side steps to the previous section, zero or above to the next. While
        // something covers the menu the step is ignored, so sections don't change behind an open
        // screen.
        navigator_->onEdge = [menu](int side) {
            if (!menu->menuOnTop) return;
            if (side < 0)
                menu->menu->PreviousSection();
            else
                menu->menu->NextSection();
        };
    }
    // Comes last because it can only reach buttons already under the root; a button built after
    // this call is not covered by it.
    ButtonScript::AddToEveryButton(root);
}
