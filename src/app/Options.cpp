/*
 * Turns the command line and a few environment variables into one Options record, and names the
 * data and cache folders from it. ParseOptions binds the flags to fields, parses once, and then
 * settles what depends on several values or on the environment. The two Resolve functions read the
 * finished record, so they belong after it. ParseLocalTime also serves as the check on --clock, so
 * a clock text that gets through the command line is one it can turn into ticks.
 */
#include "app/Options.h"

#include "app/EconomyDriver.h"
#include "engine/core/WallClock.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The match is exact and case-sensitive. Keep this list in step with kShotScreenNames, which the
// help prints: a name added only here works unlisted, and one added only there is advertised but
// refused.
bool IsShotScreen(const std::string& name) {
    for (const char* s :
         {"settings", "name-prompt", "talents", "upgrade", "leaderboard", "profile", "level-up", "game-over"})
        if (name == s) return true;
    return false;
}

// The parser writes straight into out, so a field whose option is absent keeps the value it came
// with, and after an error out may be partly filled. An empty result means the program should go
// on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App app{"Pellet Arena: a twin-stick arena shooter"};
    app.add_flag("--headless", out.headless, "Run without a window, as fast as the CPU allows");
    app.add_option("--seconds", out.seconds, "Game time to run headless (seconds)")->check(CLI::NonNegativeNumber);
    // Parsed into a local so that out.seed stays empty when the option is absent; --seed 0 is then
    // still different from no seed.
    uint64_t seed = 0;
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the game's random generator");
    app.add_option("--screenshot", out.screenshot, "Render a frame into this PNG file");
    app.add_option("--content", out.contentDir, "Content folder")->check(CLI::ExistingDirectory);
    app.add_option("--data-dir", out.dataDir, "Data folder (database, preferences)");
    app.add_option(
        "--cache-dir", out.cacheDir,
        "Folder for what is derived and kept between runs, such as the maps' walkable areas and the sounds' samples "
        "(default: $XDG_CACHE_HOME/pellet-arena; none keeps nothing)");
    app.add_option("--database", out.databaseUrl,
                   "PostgreSQL connection string (default: $ARENA_DATABASE_URL, else the local SQLite file)");
    app.add_option("--name", out.name, "Player name to give when a new player is asked for one");
    app.add_option("--fighters", out.fighters, "Fighters in the arena; more than 8 plays on a generated big arena")
        ->check(CLI::Range(8, 1024));
    app.add_option("--language", out.language, "Language of the game: en or fi (default: the device's)")
        ->check(CLI::IsMember({"en", "fi"}));
    app.add_flag("--json", out.json, "Print the closing summary as one JSON object");
    app.add_flag("--touch", out.touch, "Play the mouse as a finger (touch events)");
    app.add_option("--open", out.openScreen,
                   "Open at start: a menu section (store, items, play, talents, ranks) or a screen "
                   "(characters, weapons0..weapons3, talents-screen, popup)");
    app.add_option("--screen", out.screen,
                   std::string("Open this screen for a screenshot instead of playing: ") +
                       EconomyDriver::ScreenNames() + ", " + kShotScreenNames)
        ->check([](const std::string& name) {
            // A check returns an empty string to accept the value; other text is the error shown
            // to the user.
            return EconomyDriver::KnownScreen(name) || IsShotScreen(name) ? std::string() : "unknown screen " + name;
        });
    // The old name of --screen settings, kept for the scripts that use it; not listed.
    bool openSettings = false;
    app.add_flag("--open-settings", openSettings)->group("");
    app.add_option("--width", out.width, "Window or screenshot width")->check(CLI::Range(320, 7680));
    app.add_option("--height", out.height, "Window or screenshot height")->check(CLI::Range(240, 4320));
    app.add_option("--map", out.mapName, "Play the match on this arena");
    app.add_flag("--same-gear", out.sameGear, "Every bot wears the local player's loadout at level 0");
    std::string local = "autopilot";
    app.add_option("--local", local, "The local player (headless): played by the autopilot, or absent")
        ->check(CLI::IsMember({"autopilot", "none"}));
    app.add_option("--match-seconds", out.matchSeconds, "Headless: play until the match has lasted this long")
        ->check(CLI::PositiveNumber);
    app.add_option("--events", out.eventsFile, "Write the match's happenings to this file, one JSON line each");
    app.add_option("--clock", out.clock,
                   std::string("The local wall clock at start, YYYY-MM-DDTHH:MM:SS; it then runs with game time "
                               "(default: the device's; seeded headless runs: ") +
                       Options::kSeededClock + ")")
        ->check([](const std::string& text) {
            return ParseLocalTime(text) ? std::string() : "not a date and time YYYY-MM-DDTHH:MM:SS: " + text;
        });
    // The subcommand has fields of its own. In "--map A report --map B" the first goes to
    // out.mapName and the second to out.reportOptions.mapName.
    CLI::App& report = AddReportCommand(app, out.reportOptions);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception too. exit prints the help or the error and gives 0
        // for help, nonzero for an error.
        return app.exit(e);
    }
    // The option converts to true when it was given on the command line.
    if (*seedOpt) out.seed = seed;
    if (openSettings) {
        // --open-settings together with --screen settings is accepted, since both ask for the same
        // screen; with another screen the two contradict each other.
        if (!out.screen.empty() && out.screen != "settings")
            return app.exit(CLI::ExcludesError("--open-settings", "--screen " + out.screen));
        out.screen = "settings";
    }
    out.localPlays = local != "none";
    out.report = report.parsed();
    // This default must be filled in before the next line copies it. A report thus takes its own
    // --content first, then the main one, then the built-in folder.
    if (out.contentDir.empty()) out.contentDir = ARENA_CONTENT_DIR;
    if (out.reportOptions.contentDir.empty()) out.reportOptions.contentDir = out.contentDir;
    // The flag wins over the variable. With neither, the text stays empty, which selects the local
    // SQLite file.
    if (out.databaseUrl.empty())
        if (const char* env = std::getenv("ARENA_DATABASE_URL")) out.databaseUrl = env;
    return std::nullopt;
}

std::optional<int64_t> ParseLocalTime(const std::string& text) {
    engine::LocalDateTime t;
    // Catches anything after the seconds: "2026-06-01T12:00:00Z" fills seven fields instead of six
    // and is refused. The widths in the format are upper limits, so "2026-6-1T9:5:0" is accepted.
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second,
                    &tail) != 6)
        return std::nullopt;
    // The lower bounds on the time are needed because %2d also reads a sign, so "-1" would pass as
    // an hour.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return std::nullopt;
    const int64_t ticks = engine::ToTicks(t);
    // The range check lets day 31 through for every month; the trip to ticks and back shows
    // whether the date survives unchanged.
    const engine::LocalDateTime back = engine::FromTicks(ticks);
    if (back.day != t.day || back.month != t.month) return std::nullopt;  // 31 February and the like
    return ticks;
}

std::string ResolveDataDir(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset; otherwise the result would be a relative
    // path, "pellet-arena".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "pellet-arena").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "pellet-arena").string();
    // With no home the data still needs a place, so it goes under the working directory.
    // ResolveCacheDir returns empty in that case, since derived data can be made again.
    return (fs::current_path() / "pellet-arena-data").string();
}

std::string ResolveCacheDir(const Options& options) {
    // Tested before the general case, which would take "none" as the name of a folder.
    if (options.cacheDir == "none") return {};
    if (!options.cacheDir.empty()) return options.cacheDir;
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return (fs::path(xdg) / "pellet-arena").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".cache" / "pellet-arena").string();
    return {};
}
