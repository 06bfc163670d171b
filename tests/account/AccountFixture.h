#pragma once
// A small headless game for the account tests: scene, frame loop, a real SQLite database and the
// database-backed sign-in in a data folder, and the managers the start-up calls. Two fixtures
// built on the same folder one after the other are two launches of the game.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "account/CloudManager.h"
#include "account/SettingsManager.h"
#include "app/AccountHooks.h"
#include "economy/CurrencySlot.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/Preferences.h"
#include "platform/auth/DatabaseAuthService.h"
#include "platform/db/SqliteDatabase.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
#include "progression/LevelManager.h"
#include "progression/NotiBallsManager.h"
#include "support/TempDir.h"
#include "ui/PopUpManager.h"

namespace accounttest {

using TempDir = testsupport::TempDir;

// The real SQLite database with switches that make reads of "users" or "gamesettings" fail, as
// an unreachable server would.
class UnreachableUsersDatabase final : public platform::DocumentDatabase {
public:
    UnreachableUsersDatabase(std::unique_ptr<platform::SqliteDatabase> inner, engine::MainThreadQueue& queue)
        : DocumentDatabase(queue), inner_(std::move(inner)) {}
    ~UnreachableUsersDatabase() override { StopWorker(); }

    platform::ReadResult GetNow(const std::string& collection, const std::string& id,
                                platform::Source source) override {
        if (collection == "users" && failingUserReads > 0) {
            --failingUserReads;
            ++failedUserReads;
            platform::ReadResult r;
            r.error = "server unreachable";
            return r;
        }
        if (collection == "gamesettings" && failingSettingsReads > 0) {
            --failingSettingsReads;
            platform::ReadResult r;
            r.error = "server unreachable";
            return r;
        }
        return inner_->GetNow(collection, id, source);
    }
    bool SetNow(const std::string& collection, const std::string& id, const platform::Document& document) override {
        if (collection == "users" && usersFull) return false;  // as a full disk answers
        return inner_->SetNow(collection, id, document);
    }
    platform::TransactionResult RunTransactionNow(const std::string& collection, const std::string& id,
                                                  const platform::TransactionBody& body) override {
        if (collection == "leaderboards" && boardDown) {
            ++failedBoardWrites;
            platform::TransactionResult r;
            r.error = "server unreachable";
            return r;
        }
        if (collection == "accounts" && failingSignIns > 0) {
            --failingSignIns;
            ++failedSignIns;
            platform::TransactionResult r;
            r.error = "server unreachable";
            return r;
        }
        return inner_->RunTransactionNow(collection, id, body);
    }
    platform::TimeResult ServerTimeNow() override { return inner_->ServerTimeNow(); }
    std::string Describe() const override { return "unreachable-users(" + inner_->Describe() + ")"; }

    std::atomic<int> failingUserReads{0};
    std::atomic<int> failedUserReads{0};
    std::atomic<int> failingSettingsReads{0};
    // Guest sign-ins create their account in a transaction on "accounts".
    std::atomic<int> failingSignIns{0};
    std::atomic<int> failedSignIns{0};
    // Submissions to the monthly boards fail while this is set.
    std::atomic<bool> boardDown{false};
    // Saves of player documents fail while this is set.
    std::atomic<bool> usersFull{false};
    std::atomic<int> failedBoardWrites{0};

private:
    std::unique_ptr<platform::SqliteDatabase> inner_;
};

// A device that has Game Center: the local player is authenticated and vouches for `player`.
// Everything else is the real database-backed sign-in.
class GameCenterDeviceAuth final : public platform::AuthService {
public:
    GameCenterDeviceAuth(platform::AuthService& inner, engine::MainThreadQueue& queue, std::string player)
        : inner_(inner), queue_(queue), player_(std::move(player)) {}

    void SignInAnonymously(AuthCallback callback) override { inner_.SignInAnonymously(std::move(callback)); }
    void SignInWithCredential(const platform::Credential& c, AuthCallback callback) override {
        inner_.SignInWithCredential(c, std::move(callback));
    }
    void LinkWithCredential(const platform::Credential& c, AuthCallback callback) override {
        inner_.LinkWithCredential(c, std::move(callback));
    }
    void SignOut() override { inner_.SignOut(); }
    std::optional<platform::AuthUser> CurrentUser() const override { return inner_.CurrentUser(); }
    int AddAuthStateListener(AuthStateListener listener) override {
        return inner_.AddAuthStateListener(std::move(listener));
    }
    void RemoveAuthStateListener(int handle) override { inner_.RemoveAuthStateListener(handle); }
    void AuthenticateGameCenterLocalPlayer(std::function<void(bool, std::string)> callback) override {
        queue_.Post([callback = std::move(callback)] { callback(true, ""); });
    }
    void GetGameCenterCredential(
        std::function<void(std::optional<platform::Credential>, std::string)> callback) override {
        queue_.Post([callback = std::move(callback), player = player_] {
            callback(platform::Credential{platform::GameCenterProviderId, player}, "");
        });
    }

private:
    platform::AuthService& inner_;
    engine::MainThreadQueue& queue_;
    std::string player_;
};

inline DefinitionsManager::Item MakeItem(std::string id, DefinitionsManager::itemType type, int tier) {
    DefinitionsManager::Item item;
    item.itemId = std::move(id);
    item.itemType = type;
    item.tier = tier;
    return item;
}

struct Game {
    static constexpr float kFrame = 1.0f / 60.0f;

    // A non-empty gameCenterPlayer makes this a device with Game Center signed in as that player.
    explicit Game(const std::filesystem::path& folder, int failingUserReads = 0,
                  const std::string& gameCenterPlayer = "") {
        engine::Random::Seed(7);
        std::string error;
        auto sqlite = platform::SqliteDatabase::Open(folder / "cloud.sqlite", loop.continuations(), &error);
        if (!sqlite) ADD_FAILURE() << error;
        db = std::make_unique<UnreachableUsersDatabase>(std::move(sqlite), loop.continuations());
        db->failingUserReads = failingUserReads;
        auth = std::make_unique<platform::DatabaseAuthService>(*db, folder);
        if (!gameCenterPlayer.empty())
            gameCenterAuth = std::make_unique<GameCenterDeviceAuth>(*auth, loop.continuations(), gameCenterPlayer);
        platform::AuthService* signIn =
            gameCenterAuth ? static_cast<platform::AuthService*>(gameCenterAuth.get()) : auth.get();
        preferences = std::make_unique<engine::Preferences>(folder);

        auto& root = scene.root();
        defs = &root.CreateChild("DefinitionsManager").AddBehaviour<DefinitionsManager>();
        defs->characters = {MakeItem("characterDefault0", DefinitionsManager::itemType::Character, 0),
                            MakeItem("characterDefault1", DefinitionsManager::itemType::Character, 0),
                            MakeItem("knight", DefinitionsManager::itemType::Character, 3)};
        defs->weapons0 = {MakeItem("pistol", DefinitionsManager::itemType::Weapon0, 0),
                          MakeItem("blaster", DefinitionsManager::itemType::Weapon0, 3)};
        settingsManager =
            &root.CreateChild("SettingsManager").AddBehaviour<SettingsManager>(preferences.get(), nullptr);
        popUps = &root.CreateChild("PopUpManager").AddBehaviour<PopUpManager>();
        notiBalls = &root.CreateChild("NotiBallsManager").AddBehaviour<NotiBallsManager>();
        levels = &root.CreateChild("LevelManager").AddBehaviour<LevelManager>();
        timers = &root.CreateChild("TimersManager").AddBehaviour<TimersManager>();
        store = &root.CreateChild("StoreManager").AddBehaviour<StoreManager>();
        collection = &root.CreateChild("CollectionManager").AddBehaviour<CollectionManager>();
        collection->currencySlot = &coins;
        collection->specialCurrencySlot = &gems;
        cloud = &root.CreateChild("CloudManager").AddBehaviour<CloudManager>(db.get(), signIn, preferences.get());
        ConnectAccountHooks(*cloud);
    }

    ~Game() {
        // The managers go first: they hold the sign-in listener and pending requests.
        auto& root = scene.root();
        for (size_t i = 0; i < root.childCount(); ++i) root.child(i)->Destroy();
        scene.CollectGarbage();
        gameCenterAuth.reset();
        auth.reset();
        db.reset();
    }

    void Frame(float dt = kFrame) { loop.RunFrame(dt); }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    // Runs frames until `done` holds. Before each frame the database worker finishes what it was
    // asked, so its answers arrive at the start of that frame: maxFrames counts the game's steps,
    // however busy the machine is. Frames of zero length keep game time still unless told otherwise.
    bool RunUntil(const std::function<bool()>& done, float dt = 0, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            db->WaitForRequests();
            Frame(dt);
        }
        return done();
    }

    // Whatever the worker still has queued has run and its completions were delivered.
    void Settle() {
        bool answered = false;
        db->Get("settle", "settle", platform::Source::Default, [&](platform::ReadResult) { answered = true; });
        ASSERT_TRUE(RunUntil([&] { return answered; }));
    }

    // Signs in, loads, names a new player when asked, reads the settings; ends with the login
    // screen closed and every save made.
    void StartUp(const std::string& name = "Pelaaja") {
        ASSERT_TRUE(RunUntil([&] {
            return cloud->signIn.view.namePromptShown || cloud->signIn.view.loadingStage == "Settings";
        })) << "stage "
            << cloud->signIn.view.loadingStage;
        if (cloud->signIn.view.namePromptShown) {
            cloud->signIn.playerNameInputText = name;
            cloud->ConfirmName();
        }
        ASSERT_TRUE(RunUntil([&] { return !cloud->signIn.view.loginScreenShown; }, 0.1f));
        Frames(3);
        Settle();
    }

    std::optional<platform::Document> Stored(const std::string& collectionName, const std::string& id) {
        Settle();
        std::optional<platform::Document> out;
        bool answered = false;
        db->Get(collectionName, id, platform::Source::Server, [&](platform::ReadResult r) {
            out = r.document;
            answered = true;
        });
        EXPECT_TRUE(RunUntil([&] { return answered; }));
        return out;
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<UnreachableUsersDatabase> db;
    std::unique_ptr<platform::DatabaseAuthService> auth;
    std::unique_ptr<GameCenterDeviceAuth> gameCenterAuth;
    std::unique_ptr<engine::Preferences> preferences;
    CurrencySlot coins;
    CurrencySlot gems;
    DefinitionsManager* defs = nullptr;
    SettingsManager* settingsManager = nullptr;
    PopUpManager* popUps = nullptr;
    NotiBallsManager* notiBalls = nullptr;
    LevelManager* levels = nullptr;
    TimersManager* timers = nullptr;
    StoreManager* store = nullptr;
    CollectionManager* collection = nullptr;
    CloudManager* cloud = nullptr;
};

}  // namespace accounttest
