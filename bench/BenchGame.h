/*
 * Builds a scene of manager behaviours over a database, an auth service and preferences that share
 * one randomly named folder, then runs frames until the account has signed in. The constructor
 * does all of this, so a benchmark only declares the struct and calls Frame to move time on.
 * CloudManager gets raw pointers to the three services, so the destructor takes the scene's
 * objects down before it releases auth and the database.
 */
#pragma once
// A signed-in game on a real SQLite file in a temporary folder, for the benchmarks that go
// through the player document.

#include <filesystem>
#include <random>

#include "account/CloudManager.h"
#include "app/AccountHooks.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/prefs/Preferences.h"
#include "platform/auth/DatabaseAuthService.h"
#include "platform/db/SqliteDatabase.h"
#include "progression/CollectionManager.h"
#include "progression/DefinitionsManager.h"
#include "progression/LevelManager.h"
#include "progression/NotiBallsManager.h"
#include "ui/PopUpManager.h"

namespace benchgame {
namespace fs = std::filesystem;

struct SignedInGame {
    fs::path folder;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    std::unique_ptr<platform::SqliteDatabase> db;
    std::unique_ptr<platform::DatabaseAuthService> auth;
    std::unique_ptr<engine::Preferences> prefs;
    CloudManager* cloud = nullptr;

    SignedInGame() {
        folder = fs::temp_directory_path() / ("arena-bench-cloud-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        db = platform::SqliteDatabase::Open(folder / "arena.sqlite", loop.continuations());
        auth = std::make_unique<platform::DatabaseAuthService>(*db, folder);
        prefs = std::make_unique<engine::Preferences>(folder);
        auto& root = scene.root();
        auto& defs = root.CreateChild("DefinitionsManager").AddBehaviour<DefinitionsManager>();
        DefinitionsManager::Item character;
        character.itemId = "characterDefault0";
        defs.characters = {character};
        character.itemId = "characterDefault1";
        defs.characters.push_back(character);
        root.CreateChild("PopUpManager").AddBehaviour<PopUpManager>();
        root.CreateChild("NotiBallsManager").AddBehaviour<NotiBallsManager>();
        root.CreateChild("LevelManager").AddBehaviour<LevelManager>();
        root.CreateChild("TimersManager").AddBehaviour<TimersManager>();
        root.CreateChild("StoreManager").AddBehaviour<StoreManager>();
        root.CreateChild("CollectionManager").AddBehaviour<CollectionManager>();
        cloud = &root.CreateChild("CloudManager").AddBehaviour<CloudManager>(db.get(), auth.get(), prefs.get());
        ConnectAccountHooks(*cloud);
        // Stops once the document is loaded and either the name prompt is up or the login screen
        // is gone. After 2000 frames it gives up without an error, so callers check IsLoaded
        // themselves.
        for (int i = 0; i < 2000 && !(cloud->IsLoaded() &&
                                      (cloud->signIn.view.namePromptShown || !cloud->signIn.view.loginScreenShown));
             ++i)
            Frame();
        if (cloud->signIn.view.namePromptShown) {
            cloud->signIn.playerNameInputText = "Bench";
            cloud->ConfirmName();
        }
        for (int i = 0; i < 200; ++i) Frame();
    }
    ~SignedInGame() {
        auto& root = scene.root();
        for (size_t i = 0; i < root.childCount(); ++i) root.child(i)->Destroy();
        scene.CollectGarbage();
        // auth was built on *db and goes first; the database is closed before its file is deleted
        // with the folder.
        auth.reset();
        db.reset();
        fs::remove_all(folder);
    }
    void Frame() {
        // Waiting first means that requests made in one frame are finished before the next one
        // runs, however slow the disk is.
        db->WaitForRequests();
        loop.RunFrame(1.0f / 60.0f);
    }
};
}  // namespace benchgame
