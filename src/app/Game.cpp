#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "account/CloudManager.h"
#include "account/IntroScript.h"
#include "account/NotificationsManager.h"
#include "account/SettingsManager.h"
#include "app/AccountHooks.h"
#include "app/EconomyDriver.h"
#include "app/FrontScreen.h"
#include "app/HeadlessDriver.h"
#include "app/MenuScreen.h"
#include "app/RunSummary.h"
#include "app/SaveFileOpening.h"
#include "app/ShotScreens.h"
#include "content/ContentLoader.h"
#include "economy/AdsManager.h"
#include "economy/CurrencySlot.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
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
#include "match/AudioManager.h"
#include "match/GameManager.h"
#include "match/MatchInput.h"
#include "match/MatchUi.h"
#include "match/UtilitiesManager.h"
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
#include "progression/LevelManager.h"
#include "progression/NotiBall.h"
#include "progression/NotiBallsManager.h"
#include "progression/TalentsManager.h"
#include "ui/ButtonScript.h"
#include "ui/FocusNavigator.h"
#include "ui/MenuSystem.h"
#include "ui/PopUpManager.h"

namespace fs = std::filesystem;

namespace {
const engine::Color kBackdrop{0.09f, 0.1f, 0.16f, 1};

}  // namespace

Game::Game(Options options) : options_(std::move(options)) {}

Game::~Game() {
    // Managers and screens go before the services they use; the database finishes its queued
    // writes before the main-thread queue it answers through goes away.
    auto& root = scene_.root();
    for (size_t i = 0; i < root.childCount(); ++i) root.child(i)->Destroy();
    scene_.CollectGarbage();
    CloseServices();
}

void Game::CloseForExit() {
    // The audio device stops before the samples it plays go.
    audio_.reset();
    sounds_.reset();
    events_.reset();
    CloseServices();
}

void Game::CloseServices() {
    adverts_.reset();
    auth_.reset();
    saveFileOpening_.reset();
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
    if (options_.databaseUrl.empty())
        saveFileOpening_ =
            std::make_unique<SaveFileOpening>(fs::path(dataDir_) / "arena.sqlite", loop_.continuations());

    // The sprites and the sounds are built on threads of their own from the moment their files have
    // passed, while the other files are checked and the services start; nothing draws, plays or
    // looks one up before the renderer opens.
    sounds_ = std::make_unique<engine::SoundLibrary>();
    std::future<std::string> spritesBuilt, soundsBuilt;
    ContentLoader::Handoff handoff;
    handoff.spritesChecked = [this, &spritesBuilt](
                                 const std::vector<std::string>& files,
                                 const std::vector<std::shared_ptr<const nlohmann::json>>& documents) {
        spritesBuilt = std::async(std::launch::async, [this, files, docs = documents]() mutable {
            std::string why;
            bool built = true;
            for (size_t i = 0; i < files.size() && built; ++i)
                built = sprites_.LoadSpritesFromJson(*docs[i], why, files[i]);
            docs.clear();  // the documents are taken apart off the main thread, further down
            return built ? std::string() : "broken content: " + why;
        });
    };
    handoff.soundsChecked = [this, &soundsBuilt](const std::shared_ptr<const nlohmann::json>& document) {
        soundsBuilt = std::async(std::launch::async, [this, doc = document]() mutable {
            std::string why = LoadSounds(doc.get());
            doc.reset();
            return why;
        });
    };
    try {
        content_ = ContentLoader::Load(options_.contentDir, handoff);
    } catch (const ContentError& e) {
        error = std::string("broken content: ") + e.what();
        return false;
    }
    StartServices();
    const std::string soundError = soundsBuilt.valid() ? soundsBuilt.get() : LoadSounds(nullptr);
    // A broken sprite is named before a broken sound, as the content loader orders its files.
    if (std::string broken = spritesBuilt.valid() ? spritesBuilt.get() : ""; !broken.empty()) {
        error = std::move(broken);
        return false;
    }
    // Read once; the libraries hold the sprites and sounds now. Taking the documents apart is a
    // good share of start-up, and nothing waits for it.
    contentFreed_ = std::async(std::launch::async, [sprites = std::move(content_.spriteDocuments),
                                                    sounds = std::move(content_.soundDocument)]() mutable {
        sprites.clear();
        sounds.reset();
    });
    content_.spriteDocuments.clear();
    if (!soundError.empty()) {
        error = soundError;
        return false;
    }
    if (!OpenRenderer(error)) return false;
    return CreateManagers(error);
}

std::string Game::LoadSounds(const nlohmann::json* document) {
    // The samples are read or made on worker threads while the game starts; only their lengths are
    // needed now, and the headless recorder needs nothing more.
    const fs::path soundFile = fs::path(options_.contentDir) / "sounds.json";
    const engine::SoundCache& soundCache = engine::SoundCache::Shared();
    const engine::SoundLibrary::Background background{soundCache.folder().empty() ? nullptr : &soundCache,
                                                      !options_.headless};
    std::string why;
    // The content loader has read and checked the file already: its document serves here too.
    const bool loaded = document ? sounds_->LoadJsonInBackground(*document, soundFile.string(), why, background)
                                 : sounds_->LoadFileInBackground(soundFile, why, background);
    return loaded ? std::string() : "broken content: " + why;
}

void Game::StartServices() {
    adverts_ = std::make_unique<platform::HouseAdverts>(loop_.continuations());
    // The economy opens its own screens for a screenshot; for another asked screen it runs no errands.
    if (EconomyDriver::KnownScreen(options_.screen))
        economy_ = std::make_unique<EconomyDriver>(options_.screen);
    else if (!ShotScreens::Asked(options_))
        economy_ = std::make_unique<EconomyDriver>("");
    preferences_ = std::make_unique<engine::Preferences>(dataDir_);
    device_ = std::make_unique<platform::SdlDevice>();
    // Headless runs never pop anything up on the desktop.
    if (options_.headless)
        notifications_ = std::make_unique<platform::RecordingNotifications>();
    else
        notifications_ = std::make_unique<platform::DesktopNotifications>(dataDir_, "Pellet Arena");
    audio_ = options_.headless ? engine::AudioSystem::CreateHeadless() : engine::AudioSystem::CreateForWindow();
    if (auto* silent = audio_->silent()) silent->SetRecording(false);  // nobody reads the record here
}

bool Game::OpenDatabase(std::string& error) {
    auto& queue = loop_.continuations();
    std::string why;
    if (saveFileOpening_) {
        SaveFileOpening::Outcome opened = saveFileOpening_->Take();
        saveFileOpening_.reset();
        database_ = std::move(opened.database);
        if (!database_) {
            // Only a file that is not ours may be moved away; a full disk or a locked folder is not its fault.
            const bool fileAtFault = opened.problem == platform::SqliteDatabase::OpenProblem::NotOurs;
            error = "cannot use the save file: " + opened.why +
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
    // The first to need the save file: what comes before runs while it opens.
    if (!OpenDatabase(error)) return false;
    cloud_ =
        &root.CreateChild("CloudManager").AddBehaviour<CloudManager>(database_.get(), auth_.get(), preferences_.get());
    ConnectAccountHooks(*cloud_);
    // A set clock is the run's only clock: on the local database it also stands for the server's (its
    // reading taken as UTC), so the month a seeded run stores to, and the board it shows, are the same
    // whenever it runs. A shared PostgreSQL server keeps its own: a command line must not pick
    // another month's board.
    if (clock_ && options_.databaseUrl.empty()) {
        const GameTimeClock* set = clock_.get();
        const int64_t unixEpoch = engine::ToTicks({1970, 1, 1});
        cloud_->clock.serverClock = [set, unixEpoch] {
            return (set->NowTicks() - unixEpoch) / (engine::kTicksPerSecond / 1000);
        };
    }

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
    matchOptions.poolsForRoster = true;
    camera_.orthographicSize = 7.0f;
    // The match's view knows its shape before its first drawn frame: a headless run draws only its
    // screenshot, and the camera keeps the view inside the arena by this shape every step.
    if (renderer_) camera_.SetViewport(renderer_->painter().canvasSize());
    match_ = MatchSetup::Create(root, content_, sprites_, matchOptions);
    if (!ApplyMatchRules(error)) return false;
    if (match_.ui && match_.ui->matchInput) match_.ui->matchInput->eventSystem = &eventSystem;

    BuildScreens(screens, popUps, badges, talents);
    intro_->object().SetAsLastSibling();
    // Everything is loaded by the time the intro runs; its bar fills as the first frames pass.
    intro_->SetLoadProgress(1.0f);
    if (options_.headless) driver_ = std::make_unique<HeadlessDriver>(*this, economy_.get());
    shots_ = std::make_unique<ShotScreens>(*this);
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

bool Game::menuReady() const {
    // Play is pressed at the same moment of every run, so a seed gives the same match whatever the
    // start-up had to do (a new player is asked for a name, a returning one is not).
    constexpr float kPlayAt = 6.0f;
    return cloud_ && !cloud_->signIn.view.loginScreenShown && gameTime_ >= kPlayAt;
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
        if (options_.autopilot && driver_) driver_->Frame();
        if (database_) database_->WaitForRequests();
        if (adverts_) adverts_->WaitForRequests();
    } else if (economy_ && economy_->showingScreen()) {
        economy_->Frame(menuReady(), inMatch());
    }
    UpdateMenuState();
    loop_.RunFrame(dt);
    if (frontScreen_) frontScreen_->object().SetActive(!inMatch());
    if (shots_) shots_->Frame();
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
    if (!cloud_ || !database_) return {};
    // Two more frames let a save started by the last write go out.
    Frame(HeadlessDriver::kFrame);
    Frame(HeadlessDriver::kFrame);
    SettleDatabase();
    return RunSummary::StoredPlayer(*cloud_, *database_, levels_);
}

int Game::Run() { return options_.headless ? driver_->Run(*shots_) : RunWindow(); }

int Game::WaitForSounds() {
    if (sounds_ && !soundsChecked_) {
        sounds_->WaitUntilReady();
        CheckSounds();
    }
    return exitCode_;
}

int Game::Finish() {
    storedSummary_ = PlayerSummary();
    PrintSummary();
    if (exitCode_ != 0) return exitCode_;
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
    return Finish();
}

nlohmann::ordered_json Game::Summary() const { return RunSummary::Assemble(*this); }

void Game::PrintSummary() const { RunSummary::Print(*this); }

Game::Parts Game::parts() const {
    Parts p;
    p.options = &options_;
    p.dataDir = &dataDir_;
    p.content = &content_;
    p.sprites = &sprites_;
    p.sounds = sounds_.get();
    p.database = database_.get();
    p.device = device_.get();
    p.notifications = notifications_.get();
    p.eventSystem = eventSystem_;
    p.cloud = cloud_;
    p.definitions = definitions_;
    p.collection = collection_;
    p.levels = levels_;
    p.reminders = reminders_;
    p.store = store_;
    p.spinners = spinners_;
    p.ads = ads_;
    p.match = &match_;
    p.frontScreen = frontScreen_;
    p.menu = menuScreen_;
    p.loginScreen = loginScreen_;
    return p;
}
