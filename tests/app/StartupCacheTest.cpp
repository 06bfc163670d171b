/*
 * Plays the same seeded headless game twice in one process, giving each run its own data folder
 * but both the same sound cache folder. The cold run has to come first: it makes the sounds that
 * the warm run is then expected to find in the cache. Each run is boiled down to its summary text,
 * exit code and sound origin, and the two summaries must match.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "engine/audio/SoundCache.h"
#include "engine/audio/SoundLibrary.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct SeededRun {
    std::string summary;  // with the player's random id and the data folder taken out
    engine::SoundLibrary::Origin sounds = engine::SoundLibrary::Origin::Made;
    int code = -1;
};

SeededRun PlaySeeded(const fs::path& data) {
    Options o;
    o.headless = true;
    o.seed = 1;
    o.seconds = 20;  // start-up, the menu and the first seconds of a match
    o.contentDir = ARENA_CONTENT_DIR;
    o.dataDir = data.string();
    Game game(o);
    std::string error;
    EXPECT_TRUE(game.Start(error)) << error;
    SeededRun run;
    ::testing::internal::CaptureStdout();
    run.code = game.Run();
    ::testing::internal::GetCapturedStdout();
    run.sounds = game.parts().sounds->origin();
    std::string text = game.Summary().dump(1);
    text = std::regex_replace(text, std::regex("[A-Za-z0-9]{28}"), "<uid>");
    run.summary = std::regex_replace(text, std::regex(data.string()), "<data>");
    return run;
}

}  // namespace

TEST(StartupCacheTest, AWarmSoundCacheMakesNoSoundsAndTheRunPlaysTheSame) {
    testsupport::TempDir dir("arena-startup-cache");
    engine::SoundCache::Shared().SetFolder(dir / "cache");
    // Declared after dir, so it is destroyed first: the shared cache is taken off the temporary
    // folder before dir goes, and tests that follow do not inherit the setting.
    struct Unset {
        ~Unset() { engine::SoundCache::Shared().SetFolder({}); }
    } unset;
    const SeededRun cold = PlaySeeded(dir / "cold");
    const SeededRun warm = PlaySeeded(dir / "warm");
    EXPECT_EQ(cold.code, 0);
    EXPECT_EQ(warm.code, 0);
    EXPECT_EQ(cold.sounds, engine::SoundLibrary::Origin::Made);
    EXPECT_EQ(warm.sounds, engine::SoundLibrary::Origin::Vouched) << "a headless run needs no samples";
    EXPECT_EQ(cold.summary, warm.summary);
}
