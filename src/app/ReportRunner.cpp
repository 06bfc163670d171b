/*
 * Plays each seed of a report in a child process and turns the JSON summary it leaves into a match
 * record. Run makes a temporary folder and starts worker threads that draw seed indexes from one
 * atomic counter; PlayOne gives a seed its own subfolder, runs the game there and hands the parsed
 * summary to MatchRecord. Each worker writes just the result slot of the seed it drew, so the
 * records need no lock and keep seed order. After a failure no new seed is started, and the first
 * failure's message is the one returned.
 */
#include "app/ReportRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "platform/process/ChildProcess.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Matches done, time spent and the time left, redrawn in place on a terminal; elsewhere (logs)
// a line at every tenth of the way.
class Progress {
public:
    // Shows the empty bar without taking the lock, since the workers that call Done start only
    // once this object is built.
    explicit Progress(size_t total) : total_(total), start_(std::chrono::steady_clock::now()) {
        terminal_ = platform::ChildProcess::ErrorOutputIsTerminal();
        Show();
    }
    void Done() {
        std::lock_guard lock(mutex_);
        ++done_;
        Show();
    }
    void Finish() {
        std::lock_guard lock(mutex_);
        if (terminal_) std::fputc('\n', stderr);
    }

private:
    void Show() {
        // With 25 matches the step is 2, so a log gets a line at 0, 2, 4 and so on, and one at 25.
        // The minimum of 1 keeps the modulo below from dividing by zero when there are fewer than
        // ten matches.
        const size_t step = std::max<size_t>(1, total_ / 10);
        if (!terminal_ && done_ != total_ && done_ % step != 0) return;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        constexpr int kWidth = 30;
        // Whole cells only: 7 of 20 matches fill 30 * 7 / 20 = 10 of them. With no matches the bar
        // counts as full.
        const int filled = total_ ? static_cast<int>(kWidth * done_ / total_) : kWidth;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.append(static_cast<size_t>(kWidth - filled), '-');
        char left[32] = "";
        // Wall time per finished match times the matches left, so parallel play is already counted
        // in: 3 of 10 done after 12 s gives 28 s. Left blank at both ends, where there is nothing
        // to go by or nothing to wait for.
        if (done_ > 0 && done_ < total_)
            std::snprintf(left, sizeof left, ", ~%.0f s left",
                          std::ceil(elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_)));
        // On a terminal the carriage return goes back over the old line, and the trailing blanks
        // wipe what a slightly longer one left behind.
        std::fprintf(stderr, "%s[%s] %zu/%zu matches, %.1f s%s%s", terminal_ ? "\r" : "", bar.c_str(), done_, total_,
                     elapsed, left, terminal_ ? "   " : "\n");
        std::fflush(stderr);
    }

    // Guards done_ and keeps the lines of several workers from mixing.
    std::mutex mutex_;
    size_t total_;
    size_t done_ = 0;
    bool terminal_ = false;
    std::chrono::steady_clock::time_point start_;
};

// Puts a line break and an indent before each line, so the result can be hung straight onto an
// error message. A file that cannot be opened gives an empty string.
std::string Tail(const fs::path& file, size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    std::string out;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += "\n  " + all[i];
    return out;
}

// Stream formatting drops trailing zeros: 90 becomes "90" and 2.5 stays "2.5", where
// std::to_string would write "90.000000".
std::string FormatSeconds(float seconds) {
    std::ostringstream s;
    s << seconds;
    return s.str();
}

}  // namespace

int ReportRunner::jobs() const {
    if (options_.jobs > 0) return options_.jobs;
    // The standard lets hardware_concurrency return 0 when the count is unknown, hence the minimum
    // of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::vector<std::string> ReportRunner::ArgumentsFor(uint64_t seed, const std::string& dataDir) const {
    std::vector<std::string> args = {
        "--headless", "--json", "--seed",  std::to_string(seed), "--match-seconds", FormatSeconds(options_.seconds),
        "--data-dir", dataDir,  "--local", options_.local};
    if (!options_.contentDir.empty()) args.insert(args.end(), {"--content", options_.contentDir});
    if (!options_.cacheDir.empty()) args.insert(args.end(), {"--cache-dir", options_.cacheDir});
    if (!options_.mapName.empty()) args.insert(args.end(), {"--map", options_.mapName});
    if (options_.sameGear) args.push_back("--same-gear");
    return args;
}

bool ReportRunner::MatchRecord(uint64_t seed, const json& summary, json& out, std::string& error) {
    const auto match = summary.find("match");
    if (match == summary.end() || !match->is_object() || !match->contains("seconds")) {
        error = "its summary holds no match";
        return false;
    }
    const json& m = *match;
    out = json::object();
    out["seed"] = seed;
    // A figure the summary lacks is stored as null, so every record has the same keys.
    for (const char* key : {"map", "seconds", "kills", "deaths", "uncreditedDeaths", "killRate", "streaksReached",
                            "kingSeconds", "kingShare"})
        out[key] = m.value(key, json());
    out["kingChanges"] = m.value("kings", json::array()).size();
    std::vector<json> fighters;
    for (const json& f : m.value("fighters", json::array())) {
        // The sort below reads index as an int from each fighter, so one without it cannot stay.
        if (!f.contains("index")) continue;
        json copy = f;
        copy.erase("id");  // the local player's id is new in every game
        fighters.push_back(std::move(copy));
    }
    std::sort(fighters.begin(), fighters.end(),
              [](const json& a, const json& b) { return a["index"].get<int>() < b["index"].get<int>(); });
    out["fighters"] = fighters;
    return true;
}

bool ReportRunner::PlayOne(uint64_t seed, const std::string& folder, json& out, std::string& error) const {
    const std::string program = options_.executable.empty() ? platform::ChildProcess::SelfPath() : options_.executable;
    if (program.empty()) {
        error = "cannot tell which program to run the matches with";
        return false;
    }
    const fs::path dir = fs::path(folder) / ("seed-" + std::to_string(seed));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "seed " + std::to_string(seed) + ": cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    const fs::path output = dir / "summary.json";
    const fs::path log = dir / "log.txt";
    int code = 0;
    std::string why;
    bool ok = platform::ChildProcess::Run(program, ArgumentsFor(seed, (dir / "data").string()), output, log, code, why);
    if (ok) {
        // Parsing without exceptions gives a discarded value for bad JSON; an exception leaving a
        // worker thread would end the whole program.
        json summary = json::parse(std::ifstream(output), nullptr, false);
        if (summary.is_discarded())
            ok = false, why = "its summary is not JSON";
        else
            ok = MatchRecord(seed, summary, out, why);
    }
    // The log's tail has to be read before the folder holding it is removed.
    if (!ok) error = "seed " + std::to_string(seed) + ": " + why + Tail(log, 5);
    fs::remove_all(dir, ec);
    return ok;
}

bool ReportRunner::Run(std::vector<json>& matches, std::string& error) {
    const std::vector<uint64_t>& seeds = options_.seeds;
    // Sized before any worker starts, so the slots they write to never move.
    matches.assign(seeds.size(), json());
    std::error_code ec;
    const fs::path folder =
        fs::temp_directory_path(ec) / ("arena-report-" + std::to_string(std::random_device{}()) + "-" +
                                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create a folder for the matches' data: " + ec.message();
        return false;
    }

    Progress progress(seeds.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    auto work = [&] {
        // The failure flag is tested before an index is drawn, and next++ gives each index to one
        // worker only.
        for (size_t i; !failed && (i = next++) < seeds.size();) {
            std::string why;
            if (!PlayOne(seeds[i], folder.string(), matches[i], why)) {
                std::lock_guard lock(errorMutex);
                // exchange returns the old flag, so only the first worker to fail sets the
                // message.
                if (!failed.exchange(true)) error = why;
                return;
            }
            progress.Done();
        }
    };
    // 8 jobs for 3 seeds start 3 threads; with no seeds one thread starts and ends at once.
    const int workers = std::min<int>(jobs(), static_cast<int>(std::max<size_t>(1, seeds.size())));
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) threads.emplace_back(work);
    // The workers use locals of this function and files in the folder, so all must end before
    // either goes away.
    for (std::thread& t : threads) t.join();
    progress.Finish();
    fs::remove_all(folder, ec);
    return !failed;
}
