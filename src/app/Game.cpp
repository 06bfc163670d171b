#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "account/IntroScript.h"
#include "account/LeaderboardScreen.h"
#include "account/LoginScreen.h"
#include "account/NotificationsManager.h"
#include "account/ProfileScreen.h"
#include "account/SettingsManager.h"
#include "account/SettingsScreen.h"
#include "app/AccountHooks.h"
#include "app/EconomyDriver.h"
#include "app/EconomyReport.h"
#include "app/FrontScreen.h"
#include "app/HeadlessLoadout.h"
#include "app/MenuScreen.h"
#include "app/QuitScreen.h"
#include "content/ContentLoader.h"
#include "economy/AdConsentScreen.h"
#include "economy/AdsManager.h"
#include "economy/CurrencySlot.h"
#include "economy/EconomyMenu.h"
#include "economy/OfferScreen.h"
#include "economy/SpinnerManager.h"
#include "economy/SpinnerScreen.h"
#include "economy/StoreManager.h"
#include "economy/StoreScreen.h"
#include "economy/TimersManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Random.h"
#include "engine/input/EventPump.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlPainter.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/MapScript.h"
#include "match/MatchInput.h"
#include "match/MatchUi.h"
#include "match/UtilitiesManager.h"
#include "platform/adverts/HouseAdvertDisplay.h"
#include "platform/adverts/HouseAdverts.h"
#include "platform/auth/DatabaseAuthService.h"
#include "platform/db/OfflineSafeDatabase.h"
#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/device/SdlDevice.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/RecordingNotifications.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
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
#include "ui/PopUpBanner.h"
#include "ui/PopUpManager.h"

namespace fs = std::filesystem;

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr float kDefaultHeadlessSeconds = 6.0f;  // past the intro and login screens
const engine::Color kBackdrop{0.09f, 0.1f, 0.16f, 1};

}  // namespace

Game::Game(Options options) : options_(std::move(options)) {}

Game::~Game() {
    // Managers and screens go before the services they use; the database finishes its queued
    // writes before the main-thread queue it answers through goes away.
    auto& root = scene_.root();
    for (size_t i = 0; i < root.childCount(); ++i) root.child(i)->Destroy();
    scene_.CollectGarbage();
    adverts_.reset();
    auth_.reset();
    database_.reset();
}

bool Game::Start(std::string& error) {
    engine::Time::Reset();
    if (options_.seed)
        engine::Random::Seed(*options_.seed);
    else
        engine::Random::Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    dataDir_ = ResolveDataDir(options_);
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir_ + ": " + ec.message() + " (choose another with --data-dir)";
        return false;
    }

    try {
        content_ = ContentLoader::Load(options_.contentDir);
    } catch (const ContentError& e) {
        error = std::string("broken content: ") + e.what();
        return false;
    }
    for (const auto& file : content_.spriteFiles) {
        if (!sprites_.LoadSpritesFromFile(file, error)) {
            error = "broken content: " + error;
            return false;
        }
    }
    // The samples are made on worker threads while the game starts; only their lengths are
    // needed now, and the headless recorder needs nothing more.
    sounds_ = std::make_unique<engine::SoundLibrary>();
    const fs::path soundFile = fs::path(options_.contentDir) / "sounds.json";
    if (!sounds_->LoadFileInBackground(soundFile, error)) {
        error = "broken content: " + error;
        return false;
    }

    if (!OpenDatabase(error)) return false;
    adverts_ = std::make_unique<platform::HouseAdverts>(loop_.continuations());
    economy_ = std::make_unique<EconomyDriver>(EconomyDriver::KnownScreen(options_.screen) ? options_.screen : "");
    preferences_ = std::make_unique<engine::Preferences>(dataDir_);
    device_ = std::make_unique<platform::SdlDevice>();
    // Headless runs never pop anything up on the desktop.
    if (options_.headless)
        notifications_ = std::make_unique<platform::RecordingNotifications>();
    else
        notifications_ = std::make_unique<platform::DesktopNotifications>(dataDir_, "Pellet Arena");
    audio_ = options_.headless ? engine::AudioSystem::CreateHeadless() : engine::AudioSystem::CreateForWindow();
    if (auto* silent = audio_->silent()) silent->SetRecording(false);  // nobody reads the record here
    if (!OpenRenderer(error)) return false;

    return CreateManagers(error);
}

bool Game::OpenDatabase(std::string& error) {
    auto& queue = loop_.continuations();
    std::string why;
    if (options_.databaseUrl.empty()) {
        const fs::path file = fs::path(dataDir_) / "arena.sqlite";
        auto problem = platform::SqliteDatabase::OpenProblem::None;
        database_ = platform::SqliteDatabase::Open(file, queue, &why, &problem);
        if (!database_) {
            // Only a file that is not ours may be moved away; a full disk or a locked folder is not its fault.
            const bool fileAtFault = problem == platform::SqliteDatabase::OpenProblem::NotOurs;
            error = "cannot use the save file: " + why +
                    (fileAtFault ? " (move the file away, or choose another data folder with --data-dir)"
                                 : " (or choose another data folder with --data-dir)");
            return false;
        }
    } else {
        auto server = std::make_unique<platform::PostgresDatabase>(options_.databaseUrl, queue);
        database_ = platform::OfflineSafeDatabase::Open(std::move(server), fs::path(dataDir_) / "outbox.sqlite", queue,
                                                        std::chrono::seconds(5), &why);
        if (!database_) {
            error = "cannot open the outbox of unsent saves: " + why;
            return false;
        }
    }
    auth_ = std::make_unique<platform::DatabaseAuthService>(*database_, dataDir_);
    return true;
}

bool Game::OpenRenderer(std::string& error) {
    if (options_.headless) {
        // Headless runs draw only when a screenshot is asked for.
        if (options_.screenshot.empty()) return true;
        renderer_ = engine::Renderer::CreateHeadless(options_.width, options_.height, error);
    } else {
        renderer_ = engine::Renderer::OpenWindow(options_.width, options_.height, error);
    }
    if (!renderer_) {
        error = "cannot open the renderer: " + error;
        return false;
    }
    std::vector<const engine::Sprite*> inline_{sprites_.Get(content_.icons.coinsSingle),
                                               sprites_.Get(content_.icons.diamondSingle),
                                               sprites_.Get(content_.icons.energySingle)};
    renderer_->painter().SetInlineSprites(std::move(inline_));
    return true;
}

bool Game::CreateManagers(std::string& error) {
    auto lookup = [this](const std::string& name) { return sprites_.Get(name); };
    auto& root = scene_.root();
    auto& eventSystem = root.CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>();
    eventSystem_ = &eventSystem;
    // The intro first, shown at once in a window while the rest is built; its screens group goes
    // back to the end of the scene afterwards, where the tree order wants it.
    auto& screens = root.CreateChild("Screens");
    intro_ = &IntroScript::Build(screens, audio_.get(), sounds_->Get("levelUpSound"));
    if (renderer_ && !options_.headless) DrawFrame();
    physics_ = std::make_unique<engine::PhysicsWorld>();
    physics_->BindTo(loop_);
    engine::PhysicsWorld::SetCurrent(physics_.get());

    auto& defsObj = root.CreateChild("DefinitionsManager");
    definitions_ = &defsObj.AddBehaviour<DefinitionsManager>();
    definitions_->Load(content_);
    definitions_->ResolveSprites(lookup);

    auto& utilObj = root.CreateChild("UtilitiesManager");
    utilities_ = &utilObj.AddBehaviour<UtilitiesManager>();
    utilities_->SetTiersAndIcons(content_, lookup);

    settings_ = &root.CreateChild("SettingsManager")
                     .AddBehaviour<SettingsManager>(preferences_.get(), device_.get(), ARENA_PRIVACY_URL);
    if (options_.language == "en") settings_->SelectEnglish();
    if (options_.language == "fi") settings_->SelectFinnish();
    reminders_ =
        &root.CreateChild("NotificationsManager").AddBehaviour<NotificationsManager>(*notifications_, device_.get());
    reminders_->freeSpinSecondsLeft = []() -> std::optional<int64_t> {
        if (!TimersManager::instance) return std::nullopt;
        return TimersManager::instance->GetTimeLeft("FreeSpinner");
    };
    auto& popUps = root.CreateChild("PopUpManager").AddBehaviour<PopUpManager>();
    auto& badges = root.CreateChild("NotiBallsManager").AddBehaviour<NotiBallsManager>();
    auto& levels = root.CreateChild("LevelManager").AddBehaviour<LevelManager>();
    levels_ = &levels;
    std::string clockText = options_.clock;
    if (clockText.empty() && options_.headless && options_.seed) clockText = Options::kSeededClock;
    if (!clockText.empty()) {
        clock_ = std::make_unique<GameTimeClock>();
        clock_->start = ParseLocalTime(clockText).value_or(0);
        clock_->gameTime = &gameTime_;
    }
    root.CreateChild("TimersManager").AddBehaviour<TimersManager>(clock_.get());
    store_ = &root.CreateChild("StoreManager").AddBehaviour<StoreManager>();
    store_->LoadCatalogue(content_.storeProducts, lookup);
    spinners_ = &root.CreateChild("SpinnerManager").AddBehaviour<SpinnerManager>();
    ads_ = &root.CreateChild("AdsManager").AddBehaviour<AdsManager>(adverts_.get());
    collection_ = &root.CreateChild("CollectionManager").AddBehaviour<CollectionManager>();
    auto& talents = root.CreateChild("TalentsManager").AddBehaviour<TalentsManager>();
    cloud_ =
        &root.CreateChild("CloudManager").AddBehaviour<CloudManager>(database_.get(), auth_.get(), preferences_.get());
    ConnectAccountHooks(*cloud_);

    audioManager_ = &root.CreateChild("AudioManager").AddBehaviour<AudioManager>(*audio_, *sounds_, *preferences_);
    if (!audioManager_->missingClips.empty()) {
        error = "broken content: " + (fs::path(options_.contentDir) / "sounds.json").string() + " has no clip \"" +
                audioManager_->missingClips.front() + "\"";
        return false;
    }
    AudioManager* sound = audioManager_;
    soundSubscriptions_[0] = settings_->musicSwitched.Subscribe([sound] { sound->HandleMusicOnOff(); });
    soundSubscriptions_[1] = settings_->audioSwitched.Subscribe([sound] { sound->HandleAudioOnOff(); });

    auto& front = root.CreateChild("FrontScreen");
    frontScreen_ = &front.AddBehaviour<FrontScreen>();
    int mapIndex = content_.maps.empty() ? 0 : engine::Random::Range(0, static_cast<int>(content_.maps.size()));
    if (!content_.maps.empty()) frontScreen_->Build(content_.maps[mapIndex], sprites_);
    frontCamera_.position = frontScreen_->arenaCentre();
    frontCamera_.orthographicSize = 6.5f;

    MatchSetup::Options matchOptions;
    matchOptions.withUi = true;
    matchOptions.withAutopilot = options_.headless;
    matchOptions.camera = &camera_;
    matchOptions.fighters = options_.fighters;
    camera_.orthographicSize = 7.0f;
    match_ = MatchSetup::Create(root, content_, sprites_, matchOptions);
    if (!ApplyMatchRules(error)) return false;
    if (match_.ui && match_.ui->matchInput) match_.ui->matchInput->eventSystem = &eventSystem;

    // The menu's screens, then the start-up screens over everything: intro over login.
    screens.SetAsLastSibling();
    if (match_.ui && match_.ui->hud.menuUi) TopBarLevel::Build(*match_.ui->hud.menuUi, levels);
    ItemCollectionScreen::Build(screens, *collection_);
    UpgradeScreen::Build(screens, *collection_);
    TalentsScreen::Build(screens, talents);
    auto& leaderboard = LeaderboardScreen::Build(screens, *cloud_);
    // The month's countdown is one of the timers' labels.
    if (TimersManager::instance && leaderboard.timeLeftText) {
        engine::ui::Text* label = leaderboard.timeLeftText;
        leaderboardTimerSub_ = TimersManager::instance->viewChanged.Subscribe(
            [label] { label->text = TimersManager::instance->view().leaderboardTimeLeftText; });
    }
    ProfileScreen::Build(screens, *cloud_);
    LevelUpScreen::Build(screens, levels);
    SettingsScreen::Build(screens, *settings_);
    if (options_.openSettings) settings_->OpenSettingsScreen();
    spinners_->UpdateSpinner();
    StoreScreen::Build(screens, *store_, spinners_);
    SpinnerScreen::Build(screens, *spinners_);
    OfferScreen::Build(screens, *store_);
    if (match_.ui && match_.ui->hud.menuUi) {
        EconomyMenu::Icons icons{sprites_.Get(content_.icons.coinsSingle), sprites_.Get(content_.icons.diamondSingle),
                                 sprites_.Get(content_.icons.diamondsSprite0), nullptr,
                                 audioManager_->GetClip("currencyAddSound")};
        // The store section has the store's and the wheel's doors.
        EconomyMenu::Build(screens, *match_.ui->hud.menuUi, *collection_, *store_, *spinners_, icons).showShortcuts =
            false;
    }
    auto& consent = AdConsentScreen::Build(screens, *store_);
    auto& adShowing = AdShowingScreen::Build(screens, *ads_);
    tripleRewardsSub_ = store_->tripleRewardsCredited.Subscribe([] {
        if (GameManager::instance) GameManager::instance->HandleTripleRewards();
    });
    if (match_.gameManager) {
        // The match's countdown holds while either is shown.
        match_.gameManager->rewardedAdInfoScreen = &consent.object();
        match_.gameManager->adShowingScreen = &adShowing.object();
    }
    platform::HouseAdvertDisplay::Build(screens, *adverts_);
    QuitScreen::Build(screens, quitPrompt_);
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
    if (options_.screen == "name-prompt")
        shotName_ = options_.name;  // typed into the prompt, never confirmed
    else if (!options_.name.empty() || options_.headless)
        loginScreen_->AutoFillName(options_.name.empty() ? "Player" : options_.name);
    PopUpBanner::Build(screens, popUps);
    navigator_ = &FocusNavigator::Build(root, eventSystem);
    navigator_->handleEscape = false;  // the back route closes screens
    if (menuScreen_) {
        MenuScreen* menu = menuScreen_;
        navigator_->onEdge = [menu](int side) {
            if (!menu->menuOnTop) return;
            if (side < 0)
                menu->menu->PreviousSection();
            else
                menu->menu->NextSection();
        };
    }
    ButtonScript::AddToEveryButton(root);
    intro_->object().SetAsLastSibling();
    // Everything is loaded by the time the intro runs; its bar fills as the first frames pass.
    intro_->SetLoadProgress(1.0f);
    return true;
}

void Game::PressBack() { engine::ui::BackRoute::Instance().Back(); }

bool Game::BackWithNothingOpen() {
    if (inMatch()) {
        // In a match back is the leave button, while it is there to press.
        auto* leave = match_.ui ? match_.ui->leaveButton : nullptr;
        if (leave && leave->object().activeInHierarchy() && leave->interactable()) leave->onClick.Invoke();
        return true;
    }
    quitPrompt_.Open();
    return true;
}

bool Game::ApplyMatchRules(std::string& error) {
    GameManager& gm = *match_.gameManager;
    if (!options_.mapName.empty() && !content_.HasMap(options_.mapName)) {
        error = "no map named \"" + options_.mapName + "\" (maps: " + content_.MapNames() + ")";
        return false;
    }
    gm.rules.mapName = options_.mapName;
    gm.rules.sameGear = options_.sameGear;
    gm.rules.localPlays = options_.localPlays;
    if (!options_.eventsFile.empty()) {
        events_ = std::make_unique<std::ofstream>(options_.eventsFile, std::ios::trunc);
        if (!*events_) {
            error = "cannot write the event stream " + options_.eventsFile;
            return false;
        }
        gm.recorder.events = events_.get();
    }
    return true;
}

bool Game::economyMoving() const {
    // A spinning wheel, a playing advert and counters on their way are animation, not an idle menu.
    const auto* wallet = CollectionManager::instance;
    const bool counting = wallet && ((wallet->currencySlot && wallet->currencySlot->updatingAmount2) ||
                                     (wallet->specialCurrencySlot && wallet->specialCurrencySlot->updatingAmount2));
    return (spinners_ && spinners_->spinningInProgress) || (ads_ && ads_->IsShowing()) || counting;
}

bool Game::inMatch() const {
    // The search screen counts: the front screen's arena gives way as soon as Play is pressed.
    return GameManager::gameOn ||
           (match_.ui && match_.ui->hud.findGameScreen && match_.ui->hud.findGameScreen->activeSelf());
}

void Game::DriveHeadless() {
    // Play is pressed at the same moment of every run, so a seed gives the same match whatever the
    // start-up had to do (a new player is asked for a name, a returning one is not).
    constexpr float kPlayAt = 6.0f;
    const bool menuReady = cloud_ && !cloud_->signIn.view.loginScreenShown && gameTime_ >= kPlayAt;
    if (economy_) economy_->Frame(menuReady, inMatch());
    if (playPressed_ || !match_.gameManager || !menuReady) return;
    if (!options_.openScreen.empty()) return;  // stays in the menu for the asked screen
    // The menu's errands (a spin, a purchase) are finished first; a screen asked for stays up.
    if (economy_ && (economy_->busy() || economy_->showingScreen())) return;
    playPressed_ = true;
    // Before the match the autopilot wears the best it has unlocked, then presses Play.
    if (collection_) HeadlessLoadout::EquipBest(*collection_);
    match_.gameManager->FindGame();
}

void Game::CheckSounds() {
    if (soundsChecked_ || !sounds_ || !sounds_->ready()) return;
    soundsChecked_ = true;
    const std::string broken = sounds_->synthesisError();
    if (broken.empty()) return;
    std::fprintf(stderr, "arena: broken content: %s\n", broken.c_str());
    quit_ = true;
    exitCode_ = 2;
}

void Game::Frame(float dt) {
    CheckSounds();
    if (options_.headless) {
        // Headless, every database answer arrives at the start of the next frame, so a seeded
        // run plays the same however fast the machine is.
        // The autopilot presses first: what it asks of the services is answered in this frame too.
        if (options_.autopilot) DriveHeadless();
        if (database_) database_->WaitForRequests();
        if (adverts_) adverts_->WaitForRequests();
    } else if (economy_ && economy_->showingScreen()) {
        economy_->Frame(cloud_ && !cloud_->signIn.view.loginScreenShown && gameTime_ >= 6.0f, inMatch());
    }
    UpdateMenuState();
    loop_.RunFrame(dt);
    if (frontScreen_) frontScreen_->object().SetActive(!inMatch());
    OpenAskedScreen();
    // Buttons made since (cards, rows) get their feel too.
    buttonFeelClock_ += dt;
    if (buttonFeelClock_ >= 0.5f) {
        buttonFeelClock_ = 0;
        for (engine::ui::Canvas* canvas : engine::ui::Canvas::ActiveCanvases())
            ButtonScript::AddToEveryButton(canvas->object());
    }
    if (options_.headless) engine::Input::Instance().NewFrame();
    ++frames_;
    gameTime_ += dt;
}

void Game::UpdateMenuState() {
    const bool match = inMatch();
    if (navigator_) navigator_->SetEnabled(!match);
    if (!menuScreen_ || !match_.ui || !match_.ui->hud.menuUi) return;
    // The menu is on top when a tap in the middle of the screen would land in it (or on nothing).
    // Only the keys ask, so it is worked out only when one of them is pressed.
    auto& input = engine::Input::Instance();
    bool asked = false;
    for (engine::Key k : {engine::Key::Q, engine::Key::E, engine::Key::Left, engine::Key::Right, engine::Key::Escape})
        asked = asked || input.GetKeyDown(k);
    bool onTop = !match && match_.ui->hud.menuUi->activeInHierarchy();
    if (onTop && asked && eventSystem_ && renderer_) {
        const engine::Vec2 middle = renderer_->painter().canvasSize() * 0.5f;
        for (engine::SceneObject* o = eventSystem_->Raycast(middle); o; o = o->parent()) {
            if (o == match_.ui->hud.menuUi) break;
            if (!o->parent()) onTop = false;
        }
    }
    menuScreen_->menuOnTop = onTop;
    // The arena behind the menu drifts with the sections.
    if (frontScreen_ && menuScreen_->menu)
        frontCamera_.position =
            frontScreen_->arenaCentre() + engine::Vec2{(menuScreen_->menu->NormalizedPosition() - 0.5f) * 3.0f, 0};
}

void Game::OpenAskedScreen() {
    if (askedScreenOpened_ || options_.openScreen.empty() || !menuScreen_ || !collection_) return;
    if (!cloud_ || cloud_->signIn.view.loginScreenShown || gameTime_ < 1.0f) return;
    const std::string& what = options_.openScreen;
    // A message lasts three seconds: shown late enough to be up when a timed run ends.
    if (what == "popup" && options_.seconds > 0 && gameTime_ < options_.seconds - 1.5f) return;
    askedScreenOpened_ = true;
    const char* const sections[] = {"store", "items", "play", "talents", "ranks"};
    for (int i = 0; i < MenuScreen::kSectionCount; ++i)
        if (what == sections[i]) menuScreen_->menu->ForceToIndex(i, true);
    if (what == "characters") {
        menuScreen_->menu->ForceToIndex(MenuScreen::kItems, true);
        collection_->OpenCharacterCollection();
    }
    for (int slot = 0; slot < 4; ++slot)
        if (what == "weapons" + std::to_string(slot)) {
            menuScreen_->menu->ForceToIndex(MenuScreen::kItems, true);
            collection_->OpenWeaponCollection(slot);
        }
    if (what == "talents-screen" && TalentsManager::instance) TalentsManager::instance->OpenTalentsScreen();
    if (what == "popup" && PopUpManager::instance) PopUpManager::instance->ShowPopUpMessage("Rewards tripled!");
}

void Game::Draw() {
    if (!renderer_) return;
    renderer_->BeginFrame(kBackdrop);
    auto& painter = renderer_->painter();
    if (inMatch() || !frontScreen_) {
        worldRenderer_.Draw(scene_.root(), camera_, painter);
    } else {
        worldRenderer_.Draw(frontScreen_->object(), frontCamera_, painter);
        frontScreen_->DrawOverlay(painter, frontCamera_);
    }
    engine::ui::Canvas::DrawAll(painter);
}

void Game::DrawFrame() {
    if (!renderer_) return;
    Draw();
    renderer_->EndFrame();
    ++framesShown_;
}

bool Game::RenderScreenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error = "no renderer to draw with";
        return false;
    }
    Draw();
    if (!renderer_->SavePNG(path)) {
        error = "cannot write " + path;
        return false;
    }
    renderer_->EndFrame();
    return true;
}

void Game::LeaveAndCollectLevels() {
    if (!match_.gameManager || !GameManager::gameOn) return;
    if (levels_) levels_->QueueOwedLevels();  // also those a run closed mid-match left owed
    const std::vector<int32_t> reached = levels_ ? levels_->levelsUnlocked : std::vector<int32_t>{};
    match_.gameManager->LeaveGame();
    for (int32_t level : reached) {
        nlohmann::ordered_json entry{{"level", level}};
        auto& rewards = entry["rewards"] = nlohmann::ordered_json::array();
        for (const auto& r : levels_->GetLevelRewards(level))
            rewards.push_back(r.type == "Item" && r.item ? r.item->itemId : r.type + " " + std::to_string(r.amount));
        levelsSummary_.push_back(entry);
    }
    // Each level-up screen pays as it is shown; the player continues until none is left.
    for (int i = 0; i < 100 && levels_ && levels_->newLevelView.shown; ++i) {
        levels_->ContinueFromNewLevel();
        Frame(kHeadlessFrame);
    }
}

void Game::LeaveAndListReminders() {
    if (!device_ || !reminders_ || !notifications_) return;
    device_->NotifyFocus(false);
    const auto now = reminders_->now();
    remindersSummary_ = nlohmann::ordered_json::array();
    for (const auto& n : notifications_->List())
        remindersSummary_.push_back({{"title", n.title},
                                     {"text", n.text},
                                     {"inSeconds", std::chrono::duration_cast<std::chrono::seconds>(
                                                       n.fireTime - now + std::chrono::milliseconds(500))
                                                       .count()}});
}

void Game::SettleDatabase() {
    if (!database_) return;
    // A read queued behind everything else answers once the worker is through with it.
    bool answered = false;
    database_->Get("users", "", platform::Source::Default, [&](platform::ReadResult) { answered = true; });
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(30);
    while (!answered && clock::now() < deadline) {
        if (loop_.continuations().Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

nlohmann::ordered_json Game::PlayerSummary() {
    nlohmann::ordered_json out;
    if (!cloud_ || !database_) return out;
    // Two more frames let a save started by the last write go out.
    Frame(kHeadlessFrame);
    Frame(kHeadlessFrame);
    SettleDatabase();
    const std::string id = cloud_->GetUserId();
    auto stored = database_->GetNow("users", id, platform::Source::Server);
    out["userId"] = id;
    out["username"] = cloud_->GetUsername();
    out["signedIn"] = cloud_->IsAuthenticated();
    out["loaded"] = cloud_->IsLoaded();
    out["unsavedProgress"] = cloud_->document.HasUnsavedProgress();
    auto& keys = out["storedKeys"] = nlohmann::ordered_json::array();
    if (stored.ok && stored.document)
        for (auto it = stored.document->begin(); it != stored.document->end(); ++it) keys.push_back(it.key());
    if (stored.ok && stored.document)
        if (auto classes = stored.document->find(DocumentKeys::kClasses); classes != stored.document->end())
            out["Classes"] = *classes;
    out["coins"] = cloud_->ReadAmount(DocumentKeys::kCurrency);
    out["gems"] = cloud_->ReadAmount(DocumentKeys::kSpecialCurrency);
    out["experience"] = cloud_->ReadAmount(DocumentKeys::kExperience);
    out["level"] = levels_ ? levels_->GetPlayerLevel() : 0;
    const std::string month = cloud_->GetServerDateKey(true);
    out["month"] = month;
    out["winnings"] = cloud_->GetWinnings(month);
    out["winningsState"] = cloud_->GetWinningsState(month);
    auto board = database_->GetNow("leaderboards", month, platform::Source::Server);
    if (board.ok && board.document) {
        const auto& doc = *board.document;
        if (auto pc = doc.find("playerCount"); pc != doc.end()) out["leaderboardPlayers"] = *pc;
        if (auto scores = doc.find("Scores"); scores != doc.end() && scores->is_object())
            if (auto mine = scores->find(id); mine != scores->end()) out["leaderboardEntry"] = *mine;
    }
    return out;
}

void Game::OpenScreenForShot() {
    const std::string& screen = options_.screen;
    if (screen == "name-prompt") {
        if (loginScreen_ && loginScreen_->playerNameInput && cloud_->signIn.view.namePromptShown) {
            eventSystem_->SetFocus(loginScreen_->playerNameInput);
            loginScreen_->playerNameInput->InsertText(shotName_);
        }
    } else {
        // The menu behind, as a player sees these screens.
        LeaveAndCollectLevels();
        if (screen == "talents" && TalentsManager::instance) TalentsManager::instance->OpenTalentsScreen();
        if (screen == "leaderboard") cloud_->OpenLeaderboardScreen();
        if (screen == "profile") cloud_->OpenYourProfile();
        if (screen == "upgrade" && !definitions_->weapons1.empty())
            collection_->UpgradeScreen(&definitions_->weapons1.front(), 2, 3);
        if (screen == "level-up") levels_->ShowNewLevelAndRewards(std::max(2, levels_->GetPlayerLevel() + 1));
    }
    if (screen == "game-over" && match_.gameManager) {
        if (!GameManager::gameOn) match_.gameManager->FindGame();
        for (int i = 0; i < 600 && !GameManager::gameOn; ++i) Frame(kHeadlessFrame);
        match_.gameManager->OnDeath(nullptr);
    }
    // Long enough for the pop-ins, the reads and the game-over delay.
    for (int i = 0; i < static_cast<int>(3.0f / kHeadlessFrame); ++i) Frame(kHeadlessFrame);
}

int Game::Run() { return options_.headless ? RunHeadless() : RunWindow(); }

int Game::RunHeadless() {
    // A drawn frame first gives the screens the screenshot's size to lay themselves out for.
    if (!options_.screenshot.empty()) DrawFrame();
    if (options_.matchSeconds > 0) {
        // Start-up and the search screen come first; a match that never starts ends the run anyway.
        const float limit = options_.matchSeconds + 120.0f;
        const MatchRecorder& recorder = match_.gameManager->recorder;
        while (!quit_ && gameTime_ < limit && !(recorder.recording() && recorder.seconds() >= options_.matchSeconds))
            Frame(kHeadlessFrame);
    } else {
        float seconds = options_.seconds > 0 ? options_.seconds : kDefaultHeadlessSeconds;
        const auto frames = static_cast<int64_t>(std::ceil(seconds / kHeadlessFrame - 1e-4f));
        for (int64_t i = 0; i < frames && !quit_; ++i) Frame(kHeadlessFrame);
    }
    // A run shorter than the sound synthesis still refuses a broken recipe.
    if (sounds_ && !soundsChecked_) {
        sounds_->WaitUntilReady();
        CheckSounds();
    }
    if (exitCode_ != 0) return exitCode_;
    if (IsShotScreen(options_.screen)) OpenScreenForShot();
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!RenderScreenshot(options_.screenshot, error)) {
            std::fprintf(stderr, "screenshot failed: %s\n", error.c_str());
            return 1;
        }
    }
    LeaveAndCollectLevels();
    LeaveAndListReminders();
    storedSummary_ = PlayerSummary();
    PrintSummary();
    return ReportUnsavedProgress();
}

int Game::ReportUnsavedProgress() const {
    if (!cloud_ || !cloud_->document.HasUnsavedProgress()) return 0;
    std::fprintf(stderr,
                 "arena: progress NOT saved: the last save to %s failed (see above); the changes since then are "
                 "lost when the game closes\n",
                 database_ ? database_->Describe().c_str() : "the database");
    return 3;
}

int Game::RunWindow() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto lastInput = last;
    bool shotTaken = false;
    auto& input = engine::Input::Instance();
    engine::EventPump pump(input);
    engine::Subscription focus = pump.events.Subscribe([this](const SDL_Event& ev) { device_->HandleEvent(ev); });
    if (options_.touch) pump.PlayMouseAsFinger();
    auto toCanvas = [this](engine::Vec2 p) { return renderer_->painter().ScreenToCanvas(p); };
    while (!quit_) {
        if (!pump.Pump(toCanvas)) quit_ = true;
        if (pump.sawPlayerInput()) lastInput = clock::now();
        // Escape in a text field only ends the typing.
        if (input.GetKeyDown(engine::Key::Escape) && !(eventSystem_ && eventSystem_->focused())) PressBack();
        if (quitPrompt_.view.quitChosen) quit_ = true;
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Frame(std::min(dt, 0.1f));  // a long stall slows the game instead of jumping it
        Draw();
        // With --seconds the window closes after that much game time, taking its screenshot last.
        const bool timeUp = options_.seconds > 0 && gameTime_ >= options_.seconds;
        const float shotAt = options_.seconds > 0 ? options_.seconds : 0.5f;
        if (!shotTaken && !options_.screenshot.empty() && gameTime_ >= shotAt) {
            renderer_->SavePNG(options_.screenshot);
            shotTaken = true;
        }
        renderer_->EndFrame();
        ++framesShown_;
        if (timeUp) quit_ = true;
        // At most 60 frames a second: a display that paces us at 60 takes this long anyway, and
        // one that does not (no vsync, a virtual display) would otherwise take a whole core. A
        // menu left alone shows only the front screen's slow idle turn: 20 are plenty for that,
        // until the player touches anything.
        const bool menuIdle = !inMatch() && !economyMoving() && clock::now() - lastInput > std::chrono::seconds(2);
        const auto frameTime = std::chrono::microseconds(menuIdle ? 50000 : 16667);
        auto spent = clock::now() - now;
        if (spent < frameTime) std::this_thread::sleep_for(frameTime - spent);
    }
    storedSummary_ = PlayerSummary();
    PrintSummary();
    if (exitCode_ != 0) return exitCode_;
    return ReportUnsavedProgress();
}

nlohmann::ordered_json Game::Summary() const {
    nlohmann::ordered_json s;
    s["mode"] = options_.headless ? "headless" : "window";
    if (options_.seed) s["seed"] = *options_.seed;
    s["frames"] = frames_;
    s["gameSeconds"] = std::round(static_cast<double>(gameTime_) * 1000.0) / 1000.0;
    s["dataDir"] = dataDir_;
    s["content"] = {{"characters", content_.characters.size()},
                    {"weapons", content_.weapons[0].size() + content_.weapons[1].size() + content_.weapons[2].size() +
                                    content_.weapons[3].size()},
                    {"talents", content_.talents.size()},
                    {"maps", content_.maps.size()},
                    {"sprites", sprites_.size()},
                    {"sounds", sounds_ ? sounds_->size() : 0}};
    // The arena in front: the match's once one has been set up, before that the menu's backdrop.
    const GameManager* manager = match_.gameManager;
    if (manager && manager->currentMap && !manager->players.empty()) {
        s["map"] = manager->currentMap->data.name;
        auto& list = s["fighters"] = nlohmann::ordered_json::array();
        for (const auto* f : manager->players)
            list.push_back({{"name", f->name}, {"character", f->character ? f->character->itemId : ""}});
    } else if (frontScreen_) {
        s["map"] = frontScreen_->mapName();
        auto& list = s["fighters"] = nlohmann::ordered_json::array();
        for (const auto& f : frontScreen_->fighters())
            list.push_back({{"name", f.name}, {"character", f.character->itemId}});
    }
    if (match_.gameManager && (playPressed_ || !match_.gameManager->summary.fighters.empty())) {
        const auto& m = match_.gameManager->summary;
        auto& out = s["match"];
        auto& list = out["fighters"] = nlohmann::ordered_json::array();
        for (const auto& f : m.fighters)
            list.push_back({{"name", f.name}, {"id", f.id}, {"bot", f.bot}, {"kills", f.kills}, {"deaths", f.deaths}});
        out["kills"] = m.kills;
        out["deaths"] = m.deaths;
        out["localRuns"] = m.localRuns;
        out["bestStreak"] = m.bestStreak;
        out["bestLocalStreak"] = m.bestLocalStreak;
        out["kings"] = m.kings;
        match_.gameManager->recorder.AddTo(out);
    }
    if (collection_) s["loadouts"] = HeadlessLoadout::Loadouts(*collection_);
    if (!levelsSummary_.empty()) s["levelsReached"] = levelsSummary_;
    s["language"] = SettingsManager::selectedLanguage == 1 ? "fi" : "en";
    if (!remindersSummary_.is_null()) s["reminders"] = remindersSummary_;
    s["economy"] = EconomyReport::Summary(store_, spinners_, ads_);
    if (!storedSummary_.empty()) s["player"] = storedSummary_;
    if (database_) s["database"] = database_->Describe();
    if (!options_.screenshot.empty()) s["screenshot"] = options_.screenshot;
    return s;
}

void Game::PrintSummary() const {
    auto s = Summary();
    if (options_.json) {
        // Names players typed need not be valid UTF-8; they are printed with replacement marks.
        std::printf("%s\n", platform::DocumentToText(s).c_str());
        return;
    }
    std::printf("Pellet Arena (%s): %lld frames, %.2f s of game time\n", s["mode"].get<std::string>().c_str(),
                static_cast<long long>(frames_), gameTime_);
    std::printf("content: %zu characters, %zu weapons, %zu talents, %zu maps, %zu sprites, %zu sounds\n",
                s["content"]["characters"].get<size_t>(), s["content"]["weapons"].get<size_t>(),
                s["content"]["talents"].get<size_t>(), s["content"]["maps"].get<size_t>(),
                s["content"]["sprites"].get<size_t>(), s["content"]["sounds"].get<size_t>());
    if (s.contains("map")) {
        std::printf("arena: %s\n", s["map"].get<std::string>().c_str());
        for (const auto& f : s["fighters"])
            std::printf("  %-20s %s\n", f["name"].get<std::string>().c_str(),
                        f["character"].get<std::string>().c_str());
    }
    if (s.contains("match") && match_.gameManager)
        std::printf("match:\n%s", match_.gameManager->summary.ToText().c_str());
    if (s.contains("player")) {
        const auto& p = s["player"];
        std::string keys;
        for (const auto& k : p["storedKeys"]) keys += (keys.empty() ? "" : ", ") + k.get<std::string>();
        std::printf("player: %s \"%s\" (%s), %d coins, %d gems\n", p["userId"].get<std::string>().c_str(),
                    p["username"].get<std::string>().c_str(), s["database"].get<std::string>().c_str(),
                    p["coins"].get<int>(), p["gems"].get<int>());
        std::printf("stored document keys: %s\n", keys.empty() ? "(none yet)" : keys.c_str());
        std::printf("level %d, %d experience; %s winnings %lld (%s)\n", p["level"].get<int>(),
                    p["experience"].get<int>(), p["month"].get<std::string>().c_str(),
                    static_cast<long long>(p["winnings"].get<int64_t>()),
                    p["winningsState"].get<std::string>().c_str());
        if (p.contains("leaderboardEntry"))
            std::printf("leaderboard entry (%s players): %s\n",
                        platform::DocumentToText(p.value("leaderboardPlayers", nlohmann::ordered_json())).c_str(),
                        platform::DocumentToText(p["leaderboardEntry"]).c_str());
    }
    for (const auto& c : s.value("loadouts", nlohmann::ordered_json::array())) {
        std::string weapons;
        for (const auto& w : c["weapons"]) weapons += (weapons.empty() ? "" : ", ") + w.get<std::string>();
        std::printf("class %d%s: %s with %s\n", c["class"].get<int>(), c["selected"].get<bool>() ? " (selected)" : "",
                    c["character"].get<std::string>().c_str(), weapons.c_str());
    }
    if (s.contains("player") && s["player"].contains("Classes"))
        std::printf("stored Classes: %s\n", s["player"]["Classes"].dump().c_str());
    EconomyReport::Print(s["economy"]);
    for (const auto& l : s.value("levelsReached", nlohmann::ordered_json::array())) {
        std::string rewards;
        for (const auto& r : l["rewards"]) rewards += (rewards.empty() ? "" : ", ") + r.get<std::string>();
        std::printf("level %d reached, rewards paid on leaving: %s\n", l["level"].get<int>(), rewards.c_str());
    }
    for (const auto& r : s.value("reminders", nlohmann::ordered_json::array()))
        std::printf("reminder in %llds: %s / %s\n", static_cast<long long>(r["inSeconds"].get<int64_t>()),
                    r["title"].get<std::string>().c_str(), r["text"].get<std::string>().c_str());
    if (s.contains("screenshot")) std::printf("screenshot: %s\n", s["screenshot"].get<std::string>().c_str());
}
