#pragma once
// The figures a report shows, summed from its match records: a row per difficulty band (and one
// for the local player), a row per weapon in each streak slot, the match totals, and a point per
// fighter and match for the plot.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ReportTables {
    struct Band {
        std::string label;
        bool local = false;
        float low = 0, high = 1;  // difficulty range [low, high); the last band includes 1
        int32_t fighterMatches = 0;
        double minutes = 0;  // match time of those fighter-matches
        double secondsAlive = 0;
        int64_t kills = 0, deaths = 0, shots = 0, hits = 0, dodges = 0, bestStreaks = 0;
        double KillsPerMinute() const { return minutes > 0 ? kills / minutes : 0; }
        double DeathsPerMinute() const { return minutes > 0 ? deaths / minutes : 0; }
        double HitRate() const { return shots > 0 ? static_cast<double>(hits) / static_cast<double>(shots) : 0; }
        double DodgesPerMinute() const { return minutes > 0 ? dodges / minutes : 0; }
        double AliveShare() const { return minutes > 0 ? secondsAlive / (minutes * 60) : 0; }
        double MeanBestStreak() const { return fighterMatches ? static_cast<double>(bestStreaks) / fighterMatches : 0; }
    };
    struct Weapon {
        int slot = 0;
        std::string item;
        int32_t carried = 0;  // fighter-matches with it in this slot
        int32_t lives = 0;    // lives that reached the slot with it
        int64_t shots = 0, hits = 0, kills = 0;
        double seconds = 0;  // time held
        double KillsPerMinuteHeld() const { return seconds > 0 ? kills * 60.0 / seconds : 0; }
        double HitRate() const { return shots > 0 ? static_cast<double>(hits) / static_cast<double>(shots) : 0; }
    };
    struct Point {
        float difficulty = 0;
        bool local = false;
        double killsPerMinute = 0, deathsPerMinute = 0;
    };

    std::vector<Band> bands;      // the local player first (when it played), then the bot bands
    std::vector<Weapon> weapons;  // by slot, then item id
    std::vector<Point> points;
    // [shooter band][victim band], bands in the order of `bands`: deaths by whose pellet.
    std::vector<std::vector<int64_t>> killMatrix;
    int32_t matches = 0;
    double minutes = 0;  // all matches' time
    int64_t kills = 0, deaths = 0, uncreditedDeaths = 0;
    std::array<int64_t, 3> streaksReached{};  // lives reaching 2, 5 and 8 kills
    double kingSeconds = 0;

    // Sums the records made by ReportRunner::MatchRecord.
    static ReportTables Build(const std::vector<nlohmann::ordered_json>& matches);
    // The band of a bot's difficulty: the four bands the bots' gear is drawn by.
    static int BotBand(float difficulty);
    static std::string BotBandLabel(int band);  // "bots 0.25-0.50"
    static constexpr std::array<float, 5> kBandEdges = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
};
