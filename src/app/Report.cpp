/*
 * Runs the report from checked options to finished files. Main calls Prepare, which completes and
 * checks the options, and then Run, which plays the matches, builds tables from them and hands
 * those to the writer and the plot. Errors travel up as text in the error argument, and only Main
 * prints them.
 */
#include "app/Report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/ReportPlot.h"
#include "app/ReportRunner.h"
#include "app/ReportTables.h"
#include "app/ReportWriter.h"
#include "content/ContentLoader.h"

namespace fs = std::filesystem;

bool Report::Prepare(std::string& error) {
    if (!ParseSeeds(options_.seedsText, options_.seeds, error)) return false;
    // Written as a negation so that NaN is refused as well.
    if (!(options_.seconds > 0)) {
        error = "--seconds must be more than 0";
        return false;
    }
    if (options_.local != "autopilot" && options_.local != "none") {
        error = "--local must be autopilot or none, not \"" + options_.local + "\"";
        return false;
    }
    if (options_.contentDir.empty()) options_.contentDir = ARENA_CONTENT_DIR;
    // Loaded only to find broken content or an unknown map before any match is played; it is
    // dropped when Prepare returns.
    GameContent content;
    try {
        content = ContentLoader::Load(options_.contentDir);
    } catch (const ContentError& e) {
        error = std::string("broken content: ") + e.what();
        return false;
    }
    if (!options_.mapName.empty() && !content.HasMap(options_.mapName)) {
        error = "--map: no map named \"" + options_.mapName + "\" (maps: " + content.MapNames() + ")";
        return false;
    }
    // A folder that already exists is no error. The error code overload keeps a failure from
    // throwing, so it can become a message.
    std::error_code ec;
    fs::create_directories(options_.outDir, ec);
    if (ec || !fs::is_directory(options_.outDir)) {
        error = "--out: cannot use the folder " + options_.outDir + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

bool Report::Run(std::string& error) {
    std::vector<nlohmann::ordered_json> matches;
    if (!ReportRunner(options_).Run(matches, error)) return false;
    const ReportTables tables = ReportTables::Build(matches);
    const ReportWriter writer(options_, matches, tables);
    if (!writer.WriteAll(options_.outDir, error)) return false;
    // The plot comes last and uses the writer's description as its subtitle; if it fails, what
    // WriteAll wrote stays on disk.
    return ReportPlot(tables, writer.Description()).Save((fs::path(options_.outDir) / "report.png").string(), error);
}

int Report::Main(ReportOptions options) {
    Report report(std::move(options));
    std::string error;
    if (!report.Prepare(error)) {
        std::fprintf(stderr, "arena report: %s\n", error.c_str());
        // Exit code 2 means the options were refused, 1 that playing or writing failed.
        return 2;
    }
    // A steady clock, so a change of the system time cannot distort the duration.
    const auto start = std::chrono::steady_clock::now();
    if (!report.Run(error)) {
        std::fprintf(stderr, "arena report: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const fs::path out = report.options().outDir;
    // The second ReportRunner is asked only for its job count.
    std::printf("%zu matches in %.1f s on %d jobs: %s, %s, %s, %s\n", report.options().seeds.size(), seconds,
                ReportRunner(report.options()).jobs(), (out / "report.json").c_str(), (out / "report.csv").c_str(),
                (out / "report.md").c_str(), (out / "report.png").c_str());
    return 0;
}
