#pragma once
// The composition root: creates the engine services and every manager in a fixed order, builds
// the screens, and runs the frame loop in a window or headless. What a headless run presses lives
// in HeadlessDriver, the screens opened for screenshots in ShotScreens, the closing summary in
// RunSummary.
#include <future>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/QuitPrompt.h"
#include "content/GameContent.h"
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/WorldRenderer.h"
#include "match/MatchSetup.h"

class SaveFileOpening;
namespace engine {
namespace ui {
class EventSystem;
}
class Renderer;
class AudioSystem;
class SoundLibrary;
class Preferences;
class PhysicsWorld;
}  // namespace engine
namespace platform {
class HouseAdverts;
class SdlDevice;
class INotifications;
class DocumentDatabase;
class DatabaseAuthService;
}  // namespace platform
class EconomyDriver;
class HeadlessDriver;
class ShotScreens;
class StoreManager;
class SpinnerManager;
class AdsManager;
class DefinitionsManager;
class CollectionManager;
class UtilitiesManager;
class FrontScreen;
class MenuScreen;
class FocusNavigator;
class CloudManager;
class IntroScript;
class LoginScreen;
class AudioManager;
class SettingsManager;
class NotificationsManager;
class LevelManager;
class PopUpManager;
class NotiBallsManager;
class TalentsManager;

class Game {
public:
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Loads content and opens the services. False, with a message that says what to fix, when the
    // install or the content is broken.
    bool Start(std::string& error);
    // Runs until the window closes, or for the asked game time headless. Returns the exit code.
    int Run();
    void Frame(float dt);
    // One back press, as Escape or a gamepad's B gives it.
    void PressBack();
    const QuitPrompt& quitPrompt() const { return quitPrompt_; }
    bool RenderScreenshot(const std::string& path, std::string& error);
    // Draws and presents one frame (window, or the headless surface when there is one).
    void DrawFrame();
    // True once a frame has been presented (the intro's first one comes during Start in a window).
    bool firstFrameShown() const { return framesShown_ > 0; }

    // The signed-in player and the keys of the document stored for them (after letting the last
    // save go out).
    nlohmann::ordered_json PlayerSummary();
    nlohmann::ordered_json Summary() const;
    void PrintSummary() const;

    // What the root built, for the helpers that drive and report a run; null where not built.
    struct Parts {
        const Options* options = nullptr;
        const std::string* dataDir = nullptr;
        const GameContent* content = nullptr;
        const engine::SpriteLibrary* sprites = nullptr;
        const engine::SoundLibrary* sounds = nullptr;
        platform::DocumentDatabase* database = nullptr;
        platform::SdlDevice* device = nullptr;
        platform::INotifications* notifications = nullptr;
        engine::ui::EventSystem* eventSystem = nullptr;
        CloudManager* cloud = nullptr;
        DefinitionsManager* definitions = nullptr;
        CollectionManager* collection = nullptr;
        LevelManager* levels = nullptr;
        NotificationsManager* reminders = nullptr;
        StoreManager* store = nullptr;
        SpinnerManager* spinners = nullptr;
        AdsManager* ads = nullptr;
        const MatchSetup* match = nullptr;
        const FrontScreen* frontScreen = nullptr;
        MenuScreen* menu = nullptr;
        LoginScreen* loginScreen = nullptr;
    };
    Parts parts() const;
    // Headless only: the run's hands.
    const HeadlessDriver* headlessDriver() const { return driver_.get(); }
    const nlohmann::ordered_json& storedPlayer() const { return storedSummary_; }
    int64_t frames() const { return frames_; }

    engine::Scene& scene() { return scene_; }
    engine::Renderer* renderer() const { return renderer_.get(); }  // null without one
    platform::HouseAdverts* adverts() { return adverts_.get(); }
    engine::AudioSystem* audio() { return audio_.get(); }
    const GameContent& content() const { return content_; }
    const MatchSetup& match() const { return match_; }
    float gameTime() const { return gameTime_; }
    // In a match, or on its way in (the search screen).
    bool inMatch() const;
    // The start-up screens are gone and the menu has been up long enough to press in.
    bool menuReady() const;
    bool quitting() const { return quit_; }
    // Waits for the sound synthesis, refusing a broken recipe; the exit code so far.
    int WaitForSounds();
    // The end of a run: the stored player read back, the summary printed. Returns the exit code.
    int Finish();
    // For a process about to end without tearing the game down: closes what must reach the disk
    // (the save file with its queued writes, the event stream, the sound workers that may be
    // writing the cache). Nothing of the game may run afterwards; the rest is memory the exit drops.
    void CloseForExit();

private:
    // The services that answer through the main-thread queue, the save file's last: its queued
    // writes finish before the queue goes.
    void CloseServices();
    // Builds the sound library from the checked sounds.json (null: reads the file); the error, or empty.
    std::string LoadSounds(const nlohmann::json* document);
    // The adverts, preferences, device, notifications and audio, none of which can fail to start.
    void StartServices();
    bool OpenRenderer(std::string& error);
    bool OpenDatabase(std::string& error);
    // Lets the database worker finish what it was asked and delivers its answers.
    void SettleDatabase();
    bool CreateManagers(std::string& error);
    // The menu's screens, then the start-up screens over everything (GameScreens.cpp).
    void BuildScreens(engine::SceneObject& screens, PopUpManager& popUps, NotiBallsManager& badges,
                      TalentsManager& talents);
    // The match rules and the event stream asked for on the command line.
    bool ApplyMatchRules(std::string& error);
    // The menu's keys, focus and backdrop follow what lies on top this frame.
    void UpdateMenuState();
    bool economyMoving() const;
    // The last stop of a back press: leave the match, or ask before quitting from the menu.
    bool BackWithNothingOpen();
    static constexpr int kBackFallbackOrder = -1000;
    // Stops the game when the sounds made after start-up turn out broken.
    void CheckSounds();
    void Draw();
    int RunWindow();
    // 0, or (with a message on stderr) 3 when progress made this run could not be saved.
    int ReportUnsavedProgress() const;

    Options options_;
    std::string dataDir_;
    GameContent content_;
    // The content files' documents, freed on a thread of their own once read (joined at the end).
    std::future<void> contentFreed_;
    engine::SpriteLibrary sprites_;
    std::unique_ptr<engine::SoundLibrary> sounds_;
    std::unique_ptr<engine::Preferences> preferences_;
    std::unique_ptr<platform::SdlDevice> device_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<platform::INotifications> notifications_;

    std::unique_ptr<platform::DocumentDatabase> database_;
    // The local save file while it opens beside the content loading (taken by OpenDatabase).
    std::unique_ptr<SaveFileOpening> saveFileOpening_;
    std::unique_ptr<platform::DatabaseAuthService> auth_;
    std::unique_ptr<platform::HouseAdverts> adverts_;
    std::unique_ptr<EconomyDriver> economy_;
    std::unique_ptr<HeadlessDriver> driver_;
    std::unique_ptr<ShotScreens> shots_;
    // The wall clock when one was set (--clock, or a seeded headless run): it runs with game time.
    struct GameTimeClock final : engine::WallClock {
        int64_t start = 0;
        const float* gameTime = nullptr;
        int64_t NowTicks() const override {
            return start + static_cast<int64_t>(static_cast<double>(*gameTime) * engine::kTicksPerSecond);
        }
    };
    std::unique_ptr<GameTimeClock> clock_;
    engine::Subscription leaderboardTimerSub_;  // the leaderboard's month countdown
    engine::Subscription tripleRewardsSub_;     // the store's credited tripling, paid by the match
    std::unique_ptr<engine::PhysicsWorld> physics_;
    std::unique_ptr<std::ofstream> events_;
    nlohmann::ordered_json storedSummary_;
    LevelManager* levels_ = nullptr;

    // The scene goes before the managers and after the services they use.
    engine::Scene scene_;
    engine::FrameLoop loop_{scene_};
    engine::Camera camera_;       // the match's view, moved by the game manager
    engine::Camera frontCamera_;  // the front screen's view
    engine::WorldRenderer worldRenderer_;

    DefinitionsManager* definitions_ = nullptr;
    CollectionManager* collection_ = nullptr;
    UtilitiesManager* utilities_ = nullptr;
    CloudManager* cloud_ = nullptr;
    IntroScript* intro_ = nullptr;
    LoginScreen* loginScreen_ = nullptr;
    AudioManager* audioManager_ = nullptr;
    SettingsManager* settings_ = nullptr;
    NotificationsManager* reminders_ = nullptr;
    engine::Subscription soundSubscriptions_[2];
    StoreManager* store_ = nullptr;
    SpinnerManager* spinners_ = nullptr;
    AdsManager* ads_ = nullptr;
    MatchSetup match_;
    FrontScreen* frontScreen_ = nullptr;
    MenuScreen* menuScreen_ = nullptr;
    FocusNavigator* navigator_ = nullptr;
    float buttonFeelClock_ = 0;

    int64_t frames_ = 0;
    int64_t framesShown_ = 0;
    bool soundsChecked_ = false;
    int exitCode_ = 0;
    float gameTime_ = 0;
    bool quit_ = false;
    QuitPrompt quitPrompt_;
    engine::ui::EventSystem* eventSystem_ = nullptr;
    engine::Subscription backFallback_;  // back with no screen open: leave the match, or ask to quit
};
