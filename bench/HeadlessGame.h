#pragma once
// The whole game built headless as the app builds it, on a data folder of its own, for the
// benchmarks that play matches.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"

namespace benchgame {

constexpr float kAppFrame = 1.0f / 60.0f;  // the headless app's frame
constexpr float kPlayAt = 6.0f;            // game time at which the headless app presses Play

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arena-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

struct HeadlessGame {
    TempDir data;
    std::unique_ptr<Game> game;
    bool ok = false;

    // An empty `mapName` lets the seed choose the arena.
    explicit HeadlessGame(int fighters, uint64_t seed = 1, const std::string& mapName = {}) {
        Options o;
        o.headless = true;
        o.seed = seed;
        o.contentDir = ARENA_CONTENT_DIR;
        o.dataDir = data.path.string();
        o.fighters = fighters;
        o.mapName = mapName;
        game = std::make_unique<Game>(o);
        std::string error;
        ok = game->Start(error);
        if (!ok) std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
    }
    // Plays app frames until `seconds` of game time.
    void RunUntil(float seconds) {
        while (game->gameTime() < seconds) game->Frame(kAppFrame);
    }
};

}  // namespace benchgame
