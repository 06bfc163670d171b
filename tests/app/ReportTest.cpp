// `arena report`: its options, a small report played for real (its figures must add up and must
// not depend on how many matches ran at once), and the plot it draws.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Report.h"
#include "app/ReportOptions.h"
#include "app/ReportPlot.h"
#include "app/ReportTables.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

using testsupport::TempDir;

// Reads in binary mode, since the plot is compared byte for byte as well as the text files. A file
// that can't be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Three seeds of twenty seconds keep the run short. The cache is placed next to the output folder,
// so reports written to sibling folders share it.
ReportOptions SmallReport(const fs::path& out, int jobs) {
    ReportOptions o;
    o.seedsText = "1-3";
    o.seconds = 20;
    o.jobs = jobs;
    o.outDir = out.string();
    o.contentDir = ARENA_CONTENT_DIR;
    o.cacheDir = (out.parent_path() / "cache").string();  // the tests leave the user's cache alone
    o.executable = ARENA_EXECUTABLE;
    return o;
}

TEST(ReportTest, SeedListsParseAndBadOnesSayWhatIsWrong) {
    struct Case {
        std::string text;
        std::vector<uint64_t> seeds;
        std::string error;  // a part of the message; empty when the text is good
    };
    // Seeds keep the order they are given in, so "9,1-2,20-21" starts with 9. Error texts quote
    // the faulty piece and not the whole list, which is why "1,,2" is expected to name an empty
    // one. The last range is refused for its size.
    const std::vector<Case> cases = {
        {"7", {7}, ""},
        {"1-4", {1, 2, 3, 4}, ""},
        {"9,1-2,20-21", {9, 1, 2, 20, 21}, ""},
        {"", {}, "is not a seed"},
        {"5-", {}, "\"5-\""},
        {"a-3", {}, "\"a-3\""},
        {"1,,2", {}, "\"\""},
        {"-3", {}, "\"-3\""},
        {"4-2", {}, "runs backwards"},
        {"1-3,2", {}, "seed 2 is given twice"},
        {"0-999999999", {}, "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint64_t> seeds;
        std::string error;
        const bool ok = ParseSeeds(c.text, seeds, error);
        EXPECT_EQ(ok, c.error.empty()) << error;
        if (ok)
            EXPECT_EQ(seeds, c.seeds);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(ReportTest, BadOptionsStopBeforeAnyMatchIsPlayed) {
    TempDir dir;
    struct Case {
        // Each change spoils one field of options that are otherwise good, so the error can come
        // only from that field.
        std::function<void(ReportOptions&)> change;
        std::string error;
    };
    const std::vector<Case> cases = {
        {[](ReportOptions& o) { o.mapName = "Nowhere"; }, "no map named \"Nowhere\" (maps: "},
        {[](ReportOptions& o) { o.seedsText = "3-1"; }, "--seeds"},
        {[](ReportOptions& o) { o.seconds = 0; }, "--seconds"},
        {[](ReportOptions& o) { o.local = "robot"; }, "--local"},
        {[&](ReportOptions& o) {
             // A plain file stands where the output folder should be, so the folder can't be made.
             std::ofstream(dir.path() / "file") << "x";
             o.outDir = (dir.path() / "file").string();
         },
         "--out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ReportOptions o = SmallReport(dir.path() / "out", 1);
        c.change(o);
        Report report(o);
        std::string error;
        EXPECT_FALSE(report.Prepare(error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "report.json"));
}

TEST(ReportTest, AMatchThatCannotBePlayedFailsTheReportNamingItsSeed) {
    TempDir dir;
    struct Case {
        std::string program;
        std::string error;
    };
    // Ordinary programs take the game's place: one exits with code 1, one succeeds but prints
    // nothing that could be parsed, and the last path doesn't exist.
    const std::vector<Case> cases = {
        {"/bin/false", "exited with code 1"},
        {"/bin/true", "its summary is not JSON"},
        {(dir.path() / "missing").string(), "cannot start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ReportOptions o = SmallReport(dir.path() / "out", 2);
        o.seedsText = "4";
        o.executable = c.program;
        Report report(o);
        std::string error;
        // Prepare accepts even a program that is missing. The failure belongs to Run, where it can
        // be tied to the seed being played.
        ASSERT_TRUE(report.Prepare(error)) << error;
        EXPECT_FALSE(report.Run(error));
        EXPECT_NE(error.find("seed 4: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "report.json"));
    }
}

TEST(ReportTest, SmallReportAddsUpAndReadsTheSameWhateverTheJobs) {
    TempDir dir;
    // Each number of jobs writes to its own folder, so the two reports can be compared afterwards.
    auto play = [&](int jobs) {
        const fs::path out = dir.path() / ("jobs" + std::to_string(jobs));
        Report report(SmallReport(out, jobs));
        std::string error;
        EXPECT_TRUE(report.Prepare(error)) << error;
        EXPECT_TRUE(report.Run(error)) << error;
        return out;
    };
    const fs::path one = play(1);
    const fs::path four = play(4);
    for (const char* file : {"report.json", "report.csv", "report.md", "report.png"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(one / file));
        // The files must match byte for byte, so nothing in them may depend on the time, the
        // output path, the number of jobs or the order in which matches finish.
        EXPECT_EQ(ReadAll(one / file), ReadAll(four / file));
    }

    const json report = json::parse(ReadAll(one / "report.json"));
    ASSERT_EQ(report["matches"].size(), 3u);
    int64_t kills = 0, deaths = 0, uncredited = 0, fighterRows = 0;
    for (const json& m : report["matches"]) {
        SCOPED_TRACE(m["seed"].dump());
        // A match may end a little off the twenty seconds asked for; 0.05 seconds is three steps
        // of a sixtieth.
        EXPECT_NEAR(m["seconds"].get<double>(), 20.0, 0.05);
        int64_t mk = 0, md = 0, hits = 0;
        std::vector<int64_t> killedByShooter(8, 0);
        ASSERT_EQ(m["fighters"].size(), 8u) << "seven bots and the autopilot";
        for (const json& f : m["fighters"]) {
            mk += f["kills"].get<int64_t>();
            md += f["deaths"].get<int64_t>();
            hits += f["hits"].get<int64_t>();
            // Entry i counts the times shooter i killed this fighter, so the list sums to the
            // fighter's deaths. Adding up the same entry over all fighters gives a shooter's
            // total: [0, 3, 0, ...] is three deaths here and adds three to shooter 1.
            const auto by = f["killedBy"].get<std::vector<int64_t>>();
            EXPECT_EQ(std::accumulate(by.begin(), by.end(), int64_t{0}), f["deaths"].get<int64_t>())
                << "every death has a killer";
            EXPECT_FALSE(f.contains("id")) << "the local player's id differs between runs";
            for (size_t i = 0; i < by.size() && i < 8; ++i) killedByShooter[i] += by[i];
            ++fighterRows;
        }
        EXPECT_EQ(mk, m["kills"].get<int64_t>());
        EXPECT_EQ(md, m["deaths"].get<int64_t>());
        // A death can have a killer and still give nobody a kill. With 12 deaths of which 2 are
        // uncredited, the kills must come to 10.
        EXPECT_EQ(mk, md - m["uncreditedDeaths"].get<int64_t>());
        // Hits are compared with all deaths, uncredited ones included, because one hit is one
        // death.
        EXPECT_EQ(hits, md);
        // A shooter's hits are the deaths it caused.
        for (const json& f : m["fighters"])
            EXPECT_EQ(f["hits"].get<int64_t>(), killedByShooter[f["index"].get<size_t>()]);
        kills += mk;
        deaths += md;
        uncredited += m["uncreditedDeaths"].get<int64_t>();
    }
    // Without a single kill the sums above and below would agree at zero and prove nothing.
    EXPECT_GT(kills, 0);
    EXPECT_EQ(report["totals"]["kills"].get<int64_t>(), kills);
    EXPECT_EQ(report["totals"]["deaths"].get<int64_t>(), deaths);
    EXPECT_EQ(report["totals"]["uncreditedDeaths"].get<int64_t>(), uncredited);
    int64_t bandRows = 0, bandKills = 0;
    for (const json& b : report["bands"]) {
        bandRows += b["fighterMatches"].get<int64_t>();
        bandKills += b["kills"].get<int64_t>();
    }
    // Each fighter of each match falls into exactly one band, so the three matches of eight make
    // 24 rows. A gap or an overlap between bands would change the count.
    EXPECT_EQ(bandRows, fighterRows);
    int64_t matrixDeaths = 0;
    for (const json& row : report["killMatrix"]["deaths"])
        for (const json& n : row) matrixDeaths += n.get<int64_t>();
    EXPECT_EQ(matrixDeaths, deaths) << "who kills whom covers every death";
    EXPECT_EQ(bandKills, kills);

    const std::string csv = ReadAll(one / "report.csv");
    // Counting line ends requires the last row to end with one too: 24 rows and the header make
    // 25.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), fighterRows + 1) << "a header and a row per fighter-match";
    const std::string md = ReadAll(one / "report.md");
    for (const char* part : {"## By difficulty band", "| local player |", "| bots 0.75-1.00 |", "## By streak weapon"})
        EXPECT_NE(md.find(part), std::string::npos) << part;
}

TEST(ReportTest, PlotShowsLabelledAxesBandsAndTheLocalPlayer) {
    TempDir dir;
    // Two bots in different bands and the local player, one match of a minute.
    json match = {{"seed", 1}, {"seconds", 60.0}, {"kills", 7}, {"deaths", 7}, {"fighters", json::array()}};
    // The figures agree with the match's totals: kills are 5, 0 and 2, deaths 1, 4 and 2, and both
    // come to 7.
    match["fighters"].push_back({{"index", 0}, {"bot", true}, {"difficulty", 0.9}, {"kills", 5}, {"deaths", 1}});
    match["fighters"].push_back({{"index", 1}, {"bot", true}, {"difficulty", 0.1}, {"kills", 0}, {"deaths", 4}});
    match["fighters"].push_back({{"index", 7}, {"bot", false}, {"difficulty", 0.0}, {"kills", 2}, {"deaths", 2}});
    // The tables are built straight from the match written above, so the plot is tested without
    // playing a game.
    const ReportTables tables = ReportTables::Build({match});
    const std::string path = (dir.path() / "plot.png").string();
    std::string error;
    ASSERT_TRUE(ReportPlot(tables, "a test report").Save(path, error)) << error;

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->w, ReportPlot::kWidth);
    // Cuts the coordinates down to whole pixels and scales the bytes to the 0 to 1 range of the
    // plot's colours. It doesn't check bounds, so callers must stay inside the picture.
    auto pixel = [&](float x, float y) {
        const auto* p =
            static_cast<const uint8_t*>(shot->pixels) + static_cast<int>(y) * shot->pitch + static_cast<int>(x) * 4;
        return engine::Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    };
    // A difference of 0.03 allows each channel to be off by up to 7 of 255 steps, since a colour
    // loses a little when stored as bytes.
    auto near = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
    };
    // Pixels in a box that are not the background: text, marks, bars.
    auto inked = [&](engine::Rect r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                n += !near(pixel(static_cast<float>(x), static_cast<float>(y)), ReportPlot::kBackground);
        return n;
    };
    for (int panel = 0; panel < 2; ++panel) {
        SCOPED_TRACE(panel);
        const engine::Rect a = ReportPlot::PanelArea(panel);
        for (float f : {0.1f, 0.5f, 0.9f}) {
            // Samples the axis lines just outside the plot area, at three places along each, so a
            // line that is cut short fails as well.
            EXPECT_TRUE(near(pixel(a.x - 2, a.y + a.h * f), ReportPlot::kAxis)) << "y axis at " << f;
            EXPECT_TRUE(near(pixel(a.x + a.w * f, a.y + a.h + 1), ReportPlot::kAxis)) << "x axis at " << f;
        }
        // The box ends 20 pixels left of the plot area, so the axis line itself can't be counted
        // as label ink. The box for the x labels starts 14 pixels below for the same reason.
        EXPECT_GT(inked({a.x - 130, a.y - 20, 110, a.h + 40}), 500) << "y tick labels";
        EXPECT_GT(inked({a.x, a.y + a.h + 14, a.w, 90}), 1000) << "x tick labels and the axis name";
        EXPECT_GT(inked({a.x - 130, a.y - 90, a.w, 60}), 500) << "the panel's title";
        // Looks at the lower half only, where bars rise from, and stays clear of the edges so that
        // the axes don't add to the count.
        EXPECT_GT(inked({a.x + 20, a.y + a.h / 2, a.w - 40, a.h / 2 - 10}), 2000) << "bars and points";
        int local = 0;
        const float column = ReportPlot::LocalColumnX(panel);
        // Searches 40 pixels to each side of the column's centre for the local player's own
        // colour, so bars of the bots' bands can't satisfy the check.
        for (float y = a.y; y < a.y + a.h; y += 1)
            for (float x = column - 40; x < column + 40; x += 1) local += near(pixel(x, y), ReportPlot::kLocal);
        EXPECT_GT(local, 200) << "the local player's column";
    }
    SDL_FreeSurface(shot);
}

}  // namespace
