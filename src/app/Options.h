#pragma once
// Command-line options of the arena executable.
#include <cstdint>
#include <optional>
#include <string>

#include "app/ReportOptions.h"

struct Options {
    bool headless = false;
    float seconds = 0;  // headless game time; 0 means the app's default
    std::optional<uint64_t> seed;
    std::string screenshot;  // PNG path; renders a frame even headless
    std::string contentDir;  // default: the checkout's content folder
    std::string dataDir;     // default: $XDG_DATA_HOME/pellet-arena
    std::string
        cacheDir;  // derived data kept between runs (the maps' walkable areas, the sounds' samples); "none" keeps none
    std::string databaseUrl;  // PostgreSQL connection string; empty means the local SQLite file
    std::string name;         // the name given when a new player is asked for one (headless)
    bool json = false;
    std::string language;    // "en" or "fi"; empty keeps the stored choice (first launch: the device's)
    bool touch = false;      // the mouse plays a finger (SDL touch events)
    std::string openScreen;  // a menu section or screen to open at start (for screenshots)
    // The local wall clock's reading at start, "YYYY-MM-DDTHH:MM:SS"; it then runs with game time.
    // Empty: the device's clock, except seeded headless runs, which start at kSeededClock so that
    // a seed gives the same timers whenever it is run.
    std::string clock;
    static constexpr const char* kSeededClock = "2026-06-01T12:00:00";
    bool autopilot = true;  // headless: the player's hands (Play, the economy's errands); tests turn it off
    std::string screen;     // a screen opened for a screenshot instead of playing (see --screen)
    int fighters = 8;       // more makes one generated arena of that size (stress runs)
    int width = 1280, height = 720;

    // The match's rules (headless studies; the ordinary game by default).
    std::string mapName;  // play on this arena
    bool sameGear = false;
    bool localPlays = true;
    float matchSeconds = 0;  // headless: run until the match has lasted this long (instead of --seconds)
    std::string eventsFile;  // one JSON line per happening in the match

    // `arena report`: many seeded matches instead of one game.
    bool report = false;
    ReportOptions reportOptions;
};

// The screens --screen opens after the run for its screenshot, and settings, open from the start (in
// a window too); the economy's are opened from the menu.
bool IsShotScreen(const std::string& name);
inline constexpr const char* kShotScreenNames =
    "settings, name-prompt, talents, upgrade, leaderboard, profile, level-up, game-over";

// Parses argv; on --help or an error prints the message and returns the exit code to use.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// Ticks of a local time written "YYYY-MM-DDTHH:MM:SS"; nullopt when it is not one.
std::optional<int64_t> ParseLocalTime(const std::string& text);

// Data folder: --data-dir, else $XDG_DATA_HOME/pellet-arena, else ~/.local/share/pellet-arena.
std::string ResolveDataDir(const Options& options);

// Cache folder: --cache-dir ("none": empty, nothing kept between runs), else $XDG_CACHE_HOME/pellet-arena,
// else ~/.cache/pellet-arena; empty when there is no home either.
std::string ResolveCacheDir(const Options& options);
