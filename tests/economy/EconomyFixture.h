#pragma once
// The whole game, headless, with no autopilot, signed in as a new player and with a wall clock the
// test sets: every economy test drives it through the managers and screens a player would use.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "account/CloudManager.h"
#include "account/DocumentKeys.h"
#include "app/Game.h"
#include "economy/AdsManager.h"
#include "economy/SpinnerManager.h"
#include "economy/StoreManager.h"
#include "economy/TimersManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/WallClock.h"
#include "platform/adverts/HouseAdverts.h"
#include "progression/CollectionManager.h"

namespace economytest {

constexpr float kFrame = 1.0f / 60.0f;

inline int64_t At(int year, int month, int day, int hour, int minute, int second, int64_t subTicks = 0) {
    return engine::ToTicks({year, month, day, hour, minute, second, subTicks});
}

class Economy : public ::testing::Test {
protected:
    void SetUp() override { Launch(At(2026, 12, 24, 14, 59, 50)); }
    void TearDown() override {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Launch(int64_t now, uint64_t seed = 11) {
        clock.Set(now);
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("arena-economy-" + std::to_string(rd()));
        Options o;
        o.headless = true;
        o.autopilot = false;
        o.seed = seed;
        o.contentDir = ARENA_CONTENT_DIR;
        o.dataDir = dir.string();
        game = std::make_unique<Game>(o);
        std::string error;
        ASSERT_TRUE(game->Start(error)) << error;
        TimersManager::instance->SetClock(&clock);
        if (auto* silent = game->audio()->silent()) silent->SetRecording(true);  // the tests count sounds
        ASSERT_TRUE(RunUntil([] { return TimersManager::instance->ticksRun > 0; }, 30)) << "never loaded";
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    // Moves the wall clock and lets the next one-second tick see it.
    void MoveClock(int64_t ticks) {
        clock.Set(ticks);
        Seconds(1.05f);
    }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (done()) return true;
            game->Frame(kFrame);
        }
        return done();
    }

    StoreManager& store() { return *StoreManager::instance; }
    TimersManager& timers() { return *TimersManager::instance; }
    SpinnerManager& spinners() { return *SpinnerManager::instance; }
    AdsManager& ads() { return *AdsManager::instance; }
    CollectionManager& wallet() { return *CollectionManager::instance; }
    CloudManager& cloud() { return *CloudManager::instance; }
    platform::HouseAdverts& adverts() { return *game->adverts(); }
    // How often a clip was played since the game started.
    int Played(const std::string& clip) {
        int n = 0;
        if (auto* silent = game->audio()->silent())
            for (const auto& p : silent->played()) n += p.clip == clip;
        return n;
    }
    int32_t Balance(const char* key) { return wallet().RequestAmount(key); }
    int64_t Uses(const char* type) { return timers().GetMiscTimerInfo(type, "Amount"); }
    // Sets a balance to exactly `amount`.
    void SetBalance(const char* key, int32_t amount) { wallet().ModifyAmount(key, amount - Balance(key)); }

    engine::ManualWallClock clock;
    std::filesystem::path dir;
    std::unique_ptr<Game> game;
};

}  // namespace economytest
