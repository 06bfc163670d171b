#pragma once
// Plays the matches of a report, several at once: each seed in a headless game of its own (a
// child process with a throwaway data folder), whose JSON summary becomes the match's record.
// Records come back in seed order, so the result does not depend on how many run at once.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ReportOptions.h"

class ReportRunner {
public:
    explicit ReportRunner(ReportOptions options) : options_(std::move(options)) {}

    // Plays every seed of the options. False, naming the seed and what its game said, when a
    // match could not be played; the matches already running are let finish.
    bool Run(std::vector<nlohmann::ordered_json>& matches, std::string& error);

    // The record of one match from its game's summary: the match's figures and its fighters in
    // roster order, without anything that differs between two runs of the seed (ids, paths).
    static bool MatchRecord(uint64_t seed, const nlohmann::ordered_json& summary, nlohmann::ordered_json& out,
                            std::string& error);
    // The command line that plays one seed.
    std::vector<std::string> ArgumentsFor(uint64_t seed, const std::string& dataDir) const;
    int jobs() const;

private:
    bool PlayOne(uint64_t seed, const std::string& folder, nlohmann::ordered_json& out, std::string& error) const;

    ReportOptions options_;
};
