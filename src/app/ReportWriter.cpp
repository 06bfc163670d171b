/*
 * Renders a report as JSON, CSV and Markdown text and writes the three files. Json and Markdown
 * show the summed tables, while Csv walks the match records themselves and gives a line to every
 * fighter of every match. Json also carries the records whole, after the tables. The small helpers
 * at the top fix how numbers, shares and text fields look. WriteAll builds and writes the files
 * one after another and stops at the first that fails.
 */
#include "app/ReportWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using json = nlohmann::ordered_json;

namespace {

// Keeps four decimals, so 0.123456 becomes 0.1235 and the JSON stays free of long fractions.
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Always prints the given number of decimals: 2 with two places is "2.00". The buffer bounds the
// length, and snprintf cuts off what does not fit.
std::string Fixed(double v, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// Takes a fraction, not a percentage: 0.256 gives "25.6%".
std::string Percent(double share) { return Fixed(share * 100.0, 1) + "%"; }

// K/D with no deaths is the kills themselves, marked so it is not read as a ratio.
std::string KillsPerDeath(int64_t kills, int64_t deaths) {
    // 10 kills and 4 deaths give "2.50"; 3 kills without a death give "3 (no deaths)". The casts
    // keep the division from being a whole-number one.
    return deaths > 0 ? Fixed(static_cast<double>(kills) / static_cast<double>(deaths), 2)
                      : std::to_string(kills) + " (no deaths)";
}

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string Field(const std::string& s) {
    // Quotes inside a quoted field are doubled, so a"b is written as "a""b".
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Strings go through Field because dump would add JSON's own quotes and escapes. Null becomes an
// empty field, which keeps the column in place; numbers and booleans are written as JSON writes
// them.
std::string Cell(const json& v) {
    if (v.is_string()) return Field(v.get<std::string>());
    if (v.is_null()) return "";
    return v.dump();
}

// Binary mode keeps line ends as "\n" on every platform, and an existing file is replaced.
bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the last buffered text, so the check comes after it to catch a failed write
    // as well as a failed open.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Ends without a full stop, since Markdown adds one of its own.
std::string ReportWriter::Description() const {
    std::string s = std::to_string(matches_.size()) + " matches of " + Fixed(options_.seconds, 0) + " s, seeds " +
                    options_.seedsText + ", ";
    s += options_.mapName.empty() ? "each on the arena it drew" : "all on " + options_.mapName;
    s += options_.sameGear ? ", every bot on the same gear" : ", bots on the gear their difficulty drew";
    s += options_.local == "none" ? ", no local player" : ", the local player on autopilot";
    return s;
}

json ReportWriter::Json() const {
    const ReportTables& t = tables_;
    // The ordered JSON type keeps keys in the order they are added, so the statements below set
    // the layout of report.json.
    json out;
    out["report"] = {{"seeds", options_.seedsText}, {"matches", matches_.size()},    {"seconds", options_.seconds},
                     {"map", options_.mapName},     {"sameGear", options_.sameGear}, {"local", options_.local}};
    // Both rates are taken over the time of all matches together and fall back to 0 when there is
    // none. kingSeconds is in seconds, hence the minutes times 60: 90 king seconds in 2 minutes
    // give 0.75.
    out["totals"] = {
        {"kills", t.kills},
        {"deaths", t.deaths},
        {"uncreditedDeaths", t.uncreditedDeaths},
        {"killRate", t.minutes > 0 ? Round4(t.kills / t.minutes) : 0.0},
        {"streaksReached", {{"2", t.streaksReached[0]}, {"5", t.streaksReached[1]}, {"8", t.streaksReached[2]}}},
        {"kingShare", t.minutes > 0 ? Round4(t.kingSeconds / (t.minutes * 60)) : 0.0}};
    // The reference points into out, whose members sit in a vector, so adding another key to out
    // may move them. The list must be filled before the next key is added; the same goes for
    // weapons below.
    json& bands = out["bands"] = json::array();
    for (const auto& b : t.bands)
        bands.push_back({{"band", b.label},
                         {"local", b.local},
                         {"low", b.low},
                         {"high", b.high},
                         {"fighterMatches", b.fighterMatches},
                         {"kills", b.kills},
                         {"deaths", b.deaths},
                         {"shots", b.shots},
                         {"hits", b.hits},
                         {"dodges", b.dodges},
                         {"killsPerMinute", Round4(b.KillsPerMinute())},
                         {"deathsPerMinute", Round4(b.DeathsPerMinute())},
                         {"hitRate", Round4(b.HitRate())},
                         {"dodgesPerMinute", Round4(b.DodgesPerMinute())},
                         {"aliveShare", Round4(b.AliveShare())},
                         {"meanBestStreak", Round4(b.MeanBestStreak())}});
    // Row and column i of deaths both belong to the label at i in this object's own bands list,
    // with the shooter as the row.
    out["killMatrix"] = {{"bands", json::array()}, {"deaths", t.killMatrix}};
    for (const auto& b : t.bands) out["killMatrix"]["bands"].push_back(b.label);
    json& weapons = out["weapons"] = json::array();
    // Held time is rounded to milliseconds, but the rate beside it is worked out from the
    // unrounded sum.
    for (const auto& w : t.weapons)
        weapons.push_back({{"slot", w.slot},
                           {"item", w.item},
                           {"carried", w.carried},
                           {"lives", w.lives},
                           {"shots", w.shots},
                           {"hits", w.hits},
                           {"kills", w.kills},
                           {"secondsHeld", std::round(w.seconds * 1000.0) / 1000.0},
                           {"killsPerMinuteHeld", Round4(w.KillsPerMinuteHeld())},
                           {"hitRate", Round4(w.HitRate())}});
    out["matches"] = matches_;
    return out;
}

// The header and the rows are written by separate code and must agree in order and number: 9
// columns on the match and fighter, 6 for each of 4 weapon slots, then 14 results, 47 in all. A
// new column needs a change in both places.
std::string ReportWriter::Csv() const {
    std::ostringstream s;
    s << "seed,map,seconds,index,bot,name,difficulty,band,character";
    for (int slot = 0; slot < 4; ++slot)
        s << ",weapon" << slot << ",level" << slot << ",movementSpeed" << slot << ",fireRate" << slot << ",range"
          << slot << ",velocity" << slot;
    s << ",kills,deaths,shots,hits,hitRate,lives,timeAlive,bestStreak,reached2,reached5,reached8,kings,"
         "reignSeconds,dodges\n";
    for (const json& m : matches_) {
        for (const json& f : m["fighters"]) {
            const bool bot = f.value("bot", true);
            const float d = f.value("difficulty", 0.0f);
            // Reading a const record with [] requires the key to be there, whereas value()
            // supplies a default. MatchRecord sets seed, map, seconds and fighters in every
            // record; the fighter's own keys come straight from the game's summary.
            s << m["seed"] << ',' << Cell(m["map"]) << ',' << m["seconds"] << ',' << f["index"] << ','
              << (bot ? "true" : "false") << ',' << Cell(f["name"]) << ',' << f["difficulty"] << ','
              << Field(bot ? ReportTables::BotBandLabel(ReportTables::BotBand(d)) : std::string("local player")) << ','
              << Cell(f["character"]);
            const json weapons = f.value("weapons", json::array());
            // Four slots are written whatever the fighter carried. Here the position in the list
            // stands for the slot, and a missing weapon becomes an empty object whose six fields
            // come out blank, so later columns do not shift.
            for (size_t slot = 0; slot < 4; ++slot) {
                const json w = slot < weapons.size() ? weapons[slot] : json::object();
                s << ',' << Cell(w.value("item", json())) << ',' << Cell(w.value("level", json())) << ','
                  << Cell(w.value("movementSpeed", json())) << ',' << Cell(w.value("fireRate", json())) << ','
                  << Cell(w.value("range", json())) << ',' << Cell(w.value("velocity", json()));
            }
            const int64_t shots = f.value("shots", int64_t{0}), hits = f.value("hits", int64_t{0});
            const json reached = f.value("streaksReached", json::object());
            // The hit rate is left blank without shots, so that it cannot be taken for a real rate
            // of 0; 3 hits from 8 shots give 0.3750.
            s << ',' << f["kills"] << ',' << f["deaths"] << ',' << shots << ',' << hits << ','
              << (shots > 0 ? Fixed(static_cast<double>(hits) / static_cast<double>(shots), 4) : "") << ','
              << f["lives"] << ',' << f["timeAlive"] << ',' << f["bestStreak"] << ','
              << Cell(reached.value("2", json())) << ',' << Cell(reached.value("5", json())) << ','
              << Cell(reached.value("8", json())) << ',' << f["kings"] << ',' << f["reignSeconds"] << ',' << f["dodges"]
              << '\n';
        }
    }
    return s.str();
}

// The numbers are rounded for reading, so report.json is the place for finer values. Each table
// row must have as many cells as its header, or the columns no longer line up.
std::string ReportWriter::Markdown() const {
    const ReportTables& t = tables_;
    std::ostringstream s;
    s << "# Balance report\n\n" << Description() << ".\n\n";
    s << "- kills per minute of match: " << Fixed(t.minutes > 0 ? t.kills / t.minutes : 0, 2) << " (" << t.kills
      << " kills, " << t.deaths << " deaths, " << t.uncreditedDeaths << " by shooters who had died meanwhile)\n";
    // Turns sums into averages per match here and in the kill matrix: 50 streaks over 40 matches
    // show as 1.25. Without matches the factor is 0, so the figures print as 0.00.
    const double perMatch = t.matches ? 1.0 / t.matches : 0;
    s << "- streaks reaching 2 / 5 / 8 kills per match: " << Fixed(t.streaksReached[0] * perMatch, 2) << " / "
      << Fixed(t.streaksReached[1] * perMatch, 2) << " / " << Fixed(t.streaksReached[2] * perMatch, 2) << "\n";
    s << "- share of match time with a king: " << Percent(t.minutes > 0 ? t.kingSeconds / (t.minutes * 60) : 0)
      << "\n\n";

    s << "## By difficulty band\n\n"
         "Rates are per minute of match time (dead time included); hit rate is kills made per pellet fired.\n\n";
    s << "| band | fighter-matches | kills/min | deaths/min | K/D | hit rate | dodge reactions/min | time alive | "
         "mean best streak |\n";
    s << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // The Band methods return 0 when their divisor is 0, so a band no fighter fell into still
    // prints a full row.
    for (const auto& b : t.bands)
        s << "| " << b.label << " | " << b.fighterMatches << " | " << Fixed(b.KillsPerMinute(), 2) << " | "
          << Fixed(b.DeathsPerMinute(), 2) << " | " << KillsPerDeath(b.kills, b.deaths) << " | " << Percent(b.HitRate())
          << " | " << Fixed(b.DodgesPerMinute(), 1) << " | " << Percent(b.AliveShare()) << " | "
          << Fixed(b.MeanBestStreak(), 2) << " |\n";

    s << "\n## Who kills whom\n\nDeaths per match, by the band of the shooter (rows) and of the victim (columns).\n\n";
    s << "| shooter \\ victim |";
    for (const auto& b : t.bands) s << " " << b.label << " |";
    s << "\n|---|";
    // The width follows the bands: one column for the shooter's label, written above, and one for
    // each victim band.
    for (size_t i = 0; i < t.bands.size(); ++i) s << "---:|";
    s << "\n";
    // Relies on killMatrix having a row for each entry of bands in the same order, as
    // ReportTables::Build leaves it.
    for (size_t r = 0; r < t.killMatrix.size(); ++r) {
        s << "| " << t.bands[r].label << " |";
        // 12 deaths over 8 matches print as 1.50.
        for (int64_t n : t.killMatrix[r]) s << " " << Fixed(static_cast<double>(n) * perMatch, 2) << " |";
        s << "\n";
    }

    s << "\n## By streak weapon\n\n"
         "Slot 0 is held from the start of a life, slot 1 from the 2nd kill, slot 2 from the 5th, "
         "slot 3 from the 8th. Kills per minute are per minute the weapon was held.\n\n";
    s << "| slot | weapon | carried | lives reaching it | seconds held | shots | kills | kills/min held | hit rate |\n";
    s << "|---:|---|---:|---:|---:|---:|---:|---:|---:|\n";
    // A weapon that never fired shows "-" for its hit rate, while one that fired and missed shows
    // 0.0%.
    for (const auto& w : t.weapons)
        s << "| " << w.slot << " | " << w.item << " | " << w.carried << " | " << w.lives << " | " << Fixed(w.seconds, 0)
          << " | " << w.shots << " | " << w.kills << " | " << Fixed(w.KillsPerMinuteHeld(), 2) << " | "
          << (w.shots > 0 ? Percent(w.HitRate()) : std::string("-")) << " |\n";
    // WriteAll does not make this picture; ReportPlot::Save does, at the path its caller gives, so
    // the name there has to match this sentence.
    s << "\nThe plot of kills and deaths per minute against difficulty is report.png.\n";
    return s.str();
}

// The folder must already exist, because opening a file does not create it. When a write fails,
// the files before it stay on disk, those after it are not attempted, and error names the one that
// failed.
bool ReportWriter::WriteAll(const std::filesystem::path& folder, std::string& error) const {
    return WriteFile(folder / "report.json", Json().dump(2) + "\n", error) &&
           WriteFile(folder / "report.csv", Csv(), error) && WriteFile(folder / "report.md", Markdown(), error);
}
