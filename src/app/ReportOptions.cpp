/*
 * Declares the report subcommand and turns its seed text into a list of numbers. The command line
 * only stores the text; ParseSeeds runs later, from Report::Prepare, and reports its errors as
 * messages instead of parser exceptions.
 */
#include "app/ReportOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <set>
#include <string_view>

// The app owns the subcommand. The reference lets the caller ask after parsing whether it was
// used.
CLI::App& AddReportCommand(CLI::App& app, ReportOptions& out) {
    CLI::App& cmd = *app.add_subcommand(
        "report", "Play many seeded matches on all cores and write report.json, .csv, .md and .png");
    cmd.add_option("--seeds", out.seedsText, "Seeds to play: 7, 1-200 or 1-5,9,20-22")->capture_default_str();
    cmd.add_option("--seconds", out.seconds, "Match time of each match (seconds)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // 0 cannot be typed here; it remains only as the field's default, meaning one per core.
    cmd.add_option("--jobs", out.jobs, "Matches played at once (default: one per core)")->check(CLI::Range(1, 1024));
    cmd.add_option("--map", out.mapName, "Play every match on this arena");
    cmd.add_flag("--same-gear", out.sameGear, "Every bot wears the same loadout, so only behaviour differs");
    cmd.add_option("--local", out.local, "The local player: played by the autopilot, or absent")
        ->check(CLI::IsMember({"autopilot", "none"}))
        ->capture_default_str();
    cmd.add_option("--out", out.outDir, "Folder the four report files are written to")->capture_default_str();
    cmd.add_option("--content", out.contentDir, "Content folder")->check(CLI::ExistingDirectory);
    cmd.add_option("--cache-dir", out.cacheDir, "Cache folder the matches share (default: the game's own)");
    return cmd;
}

namespace {
// The whole text must be digits that fit 64 bits: "12x", "+5", " 5" and an overflowing number all
// fail.
bool ParseNumber(std::string_view text, uint64_t& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

bool ParseSeeds(const std::string& text, std::vector<uint64_t>& out, std::string& error) {
    // A report of more matches than this is a typing slip, not a study.
    constexpr uint64_t kMaxSeeds = 100000;
    // Cleared first, so old seeds never mix in; after a failure out may hold the seeds of earlier
    // parts.
    out.clear();
    std::set<uint64_t> seen;
    std::string_view rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        const size_t dash = part.find('-');
        uint64_t low = 0, high = 0;
        // A single number becomes a range of one: "7" gives low and high 7. Only the first dash
        // splits, so "1-5-9" fails on "5-9".
        const bool ok = dash == std::string_view::npos
                            ? ParseNumber(part, low) && (high = low, true)
                            : ParseNumber(part.substr(0, dash), low) && ParseNumber(part.substr(dash + 1), high);
        if (!ok) {
            error = "--seeds: \"" + std::string(part) + "\" is not a seed or a range like 1-200";
            return false;
        }
        if (high < low) {
            error = "--seeds: the range \"" + std::string(part) + "\" runs backwards";
            return false;
        }
        // Compares the difference, because high - low + 1 would overflow for the full 64-bit
        // range. With an empty list 1-100000 passes (difference 99999) and 0-100000 is refused.
        // The first test also keeps the sum in the second from overflowing.
        if (high - low >= kMaxSeeds || out.size() + (high - low) >= kMaxSeeds) {
            error = "--seeds: more than " + std::to_string(kMaxSeeds) + " matches";
            return false;
        }
        // The end test comes after the push, so a range ending at the largest 64-bit value stops
        // instead of wrapping round to 0.
        for (uint64_t s = low;; ++s) {
            if (!seen.insert(s).second) {
                error = "--seeds: seed " + std::to_string(s) + " is given twice";
                return false;
            }
            out.push_back(s);
            if (s == high) break;
        }
        // Tested after the part is handled, so "1,2," leaves an empty last part, which is refused,
        // as is an empty text.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}
