#pragma once
// Options of `arena report`: which seeded matches to play, how long, on how many cores, and the
// rules every match of the report shares.
#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct ReportOptions {
    std::string seedsText = "1-200";
    std::vector<uint64_t> seeds;  // from seedsText, in the order given
    float seconds = 300;          // match time of each match
    int jobs = 0;                 // matches played at once; 0 means one per core
    std::string mapName;          // empty: each match draws its arena
    bool sameGear = false;
    std::string local = "autopilot";  // "autopilot" or "none"
    std::string outDir = ".";
    std::string contentDir;
    std::string cacheDir;    // handed to every match; empty: each uses its default
    std::string executable;  // the arena program that plays each match; empty: this one
};

// Registers the `report` subcommand with its options on `app`.
CLI::App& AddReportCommand(CLI::App& app, ReportOptions& out);

// "7", "1-200" or "1-5,9,20-22" into seeds, in the order given; false with a message naming the
// part that is wrong (empty, not a number, a range that runs backwards, a seed given twice).
bool ParseSeeds(const std::string& text, std::vector<uint64_t>& out, std::string& error);
