// Leaderboard submissions per second against one month's document, each submitter on its own
// connection: the game's submission (Submit: on PostgreSQL one statement, the client's forecast
// or else the server's rule, with submissions that meet in flight sharing a commit), on
// PostgreSQL (ARENA_TEST_DATABASE_URL) and SQLite, and for comparison the client's transaction
// running the rule as its body (SubmitClientSide), with 1, 8 and 32 submitters. items_per_second
// is the whole board's rate. Every run writes a fresh document and afterwards checks that nothing
// was lost: the count of players, and every shown score is its player's latest total. Where
// submissions share commits, the counters say how big the batches were: batch_mean, and the share
// of submissions that went in batches of 1, 2-3, 4-7, ... 32-64. BM_LeaderboardForecast is the
// client's share of one batch on PostgreSQL.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "account/CloudManager.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/db/BoardBatcher.h"
#include "platform/db/PostgresBoardRule.h"
#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"

namespace {

constexpr int kPlayersPerSubmitter = 20;
constexpr int kMaxThreads = 32;

std::string RunId() {
    static const std::string id = [] {
        std::random_device rd;
        return std::to_string(rd()) + std::to_string(rd());
    }();
    return id;
}

std::filesystem::path SqlitePath() {
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("arena-leaderboard-bench-" + RunId());
        std::filesystem::create_directories(dir);
        return dir / "board.sqlite";
    }();
    return path;
}

// What each submitter sent in the current run, read by thread 0 once every loop has ended.
struct Sent {
    int64_t totals[kPlayersPerSubmitter] = {};
    int firsts = 0;
    bool failed = false;
};
Sent gSent[kMaxThreads];
std::atomic<int> gEntries[kMaxThreads + 1];  // per submitter count: threads of one run agree

// The game's path (the backend may apply the rule on its server and share commits), or the
// client's transaction with the rule as its body, for comparison.
enum class Path { Submission, Transaction };

platform::TransactionResult SubmitOnce(platform::DocumentDatabase& db, Path path, const std::string& docId,
                                       const std::string& userId, int64_t total, bool first) {
    const platform::BoardSubmission submission = Winnings::Submission(userId, "Bench " + userId, total, first);
    if (path == Path::Submission) return db.SubmitToBoardNow("leaderboards", docId, submission);
    return db.RunTransactionNow("leaderboards", docId, submission.body);
}

std::string UserId(int thread, int player) {
    // Appended rather than "b" + ..., which GCC 12 at -O3 takes for an overlapping copy (-Wrestrict).
    std::string id = "b";
    id += std::to_string(thread);
    id += '-';
    id += std::to_string(player);
    return id;
}

// Thread 0, after the loops: the stored board against what was sent.
void CheckNothingLost(benchmark::State& state, platform::DocumentDatabase& db, const std::string& docId) {
    std::map<std::string, int64_t> totals;
    int firsts = 0;
    for (int t = 0; t < state.threads(); ++t) {
        if (gSent[t].failed) return;  // already reported
        firsts += gSent[t].firsts;
        for (int p = 0; p < kPlayersPerSubmitter; ++p)
            if (gSent[t].totals[p] > 0) totals[UserId(t, p)] = gSent[t].totals[p];
    }
    platform::ReadResult stored = db.GetNow("leaderboards", docId, platform::Source::Server);
    if (!stored.ok || !stored.document) {
        state.SkipWithError("the board cannot be read back");
        return;
    }
    const Value& doc = *stored.document;
    bool lost = ValueToInt64(doc["playerCount"]) != firsts;
    const Value& scores = doc["Scores"];
    lost = lost || scores.size() != std::min<size_t>(CloudManager::leaderboardMaxScores, totals.size());
    for (auto it = scores.begin(); it != scores.end(); ++it)
        lost = lost || ValueToInt64((*it)["score"]) != totals[it.key()];
    if (lost) state.SkipWithError("a submission was lost: the stored board differs from what was sent");
}

// Thread 0, after the loops: the batches the run formed (all of them, whichever thread sent).
void CountBatches(benchmark::State& state, const platform::BoardBatcher::BatchSizes& before) {
    const platform::BoardBatcher::BatchSizes after = platform::BoardBatcher::SentBatches();
    double batches = 0, turns = 0;
    double bands[7] = {};  // 1, 2-3, 4-7, 8-15, 16-31, 32-63, 64
    for (size_t size = 1; size < after.size(); ++size) {
        const auto n = static_cast<double>(after[size] - before[size]);
        batches += n;
        turns += n * static_cast<double>(size);
        size_t band = 0;
        while ((size_t{2} << band) <= size) ++band;
        bands[band] += n * static_cast<double>(size);
    }
    if (batches == 0) return;
    state.counters["batch_mean"] = turns / batches;
    const char* names[] = {"in_1", "in_2-3", "in_4-7", "in_8-15", "in_16-31", "in_32-63", "in_64"};
    for (size_t band = 0; band < 7; ++band)
        if (bands[band] > 0) state.counters[names[band]] = bands[band] / turns;
}

// Each submitter plays 20 players in turn, each run adding a little to the player's total, so the
// board fills and entries are evicted and updated as in a busy month.
void Submit(benchmark::State& state, platform::DocumentDatabase& db, Path path, const std::string& kind) {
    const int t = state.thread_index();
    // Every thread of a run counts once, so all of them agree on the run's number.
    const int run = gEntries[state.threads()].fetch_add(1) / state.threads();
    const std::string docId =
        "bench-" + kind + "-" + RunId() + "-" + std::to_string(state.threads()) + "-" + std::to_string(run);
    Sent& sent = gSent[t];
    sent = Sent{};
    // Taken before the loop, whose start waits for every thread, so no submission is missed.
    const platform::BoardBatcher::BatchSizes batchesBefore = platform::BoardBatcher::SentBatches();
    int n = 0;
    for (auto _ : state) {
        const int player = n++ % kPlayersPerSubmitter;
        const bool first = sent.totals[player] == 0;
        const int64_t total = sent.totals[player] + 1 + (n * 7 + t) % 5;
        platform::TransactionResult r = SubmitOnce(db, path, docId, UserId(t, player), total, first);
        if (!r.ok) {
            sent.failed = true;
            state.SkipWithError(r.error.c_str());
            break;
        }
        sent.totals[player] = total;
        sent.firsts += first ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (t == 0) {
        CountBatches(state, batchesBefore);
        CheckNothingLost(state, db, docId);
    }
}

void OnPostgres(benchmark::State& state, Path path) {
    const char* url = std::getenv("ARENA_TEST_DATABASE_URL");
    if (!url || !*url) {
        state.SkipWithError("ARENA_TEST_DATABASE_URL is not set; no PostgreSQL server to measure");
        return;
    }
    engine::MainThreadQueue queue;
    platform::PostgresDatabase db(url, queue, "arena-leaderboard-bench");
    if (!db.Connect()) {
        state.SkipWithError("cannot connect to ARENA_TEST_DATABASE_URL");
        return;
    }
    Submit(state, db, path, path == Path::Submission ? "pg" : "pg-tx");
}

// SQLite runs the body on the client whichever way it is asked.
void OnSqlite(benchmark::State& state) {
    engine::MainThreadQueue queue;
    std::string error;
    auto db = platform::SqliteDatabase::Open(SqlitePath(), queue, &error);
    if (!db) {
        state.SkipWithError(error.c_str());
        return;
    }
    Submit(state, *db, Path::Submission, "sqlite");
}

// The client's share of a batch on PostgreSQL: the forecast of 32 submissions (the bodies in turn)
// on a full board, as the sender works it out while the batch fills.
void BM_LeaderboardForecast(benchmark::State& state) {
    platform::Document scores = platform::Document::object();
    for (int i = 0; i < CloudManager::leaderboardMaxScores; ++i)
        scores[UserId(i % kMaxThreads, i / kMaxThreads)] = platform::Document{
            {"avatar", 0}, {"username", "Bench " + UserId(i % kMaxThreads, i / kMaxThreads)}, {"score", 100 + i}};
    const std::string before = platform::DocumentToText(platform::Document{{"Scores", scores}, {"playerCount", 640}});
    std::vector<platform::BoardSubmission> submissions;
    for (int t = 0; t < kMaxThreads; ++t) {
        const std::string user = UserId(t, 19);  // off the board: half enter, half are refused
        submissions.push_back(Winnings::Submission(user, "Bench " + user, t % 2 ? 200 + t : 50, false));
    }
    std::vector<const platform::BoardSubmission*> batch;
    for (const platform::BoardSubmission& s : submissions) batch.push_back(&s);
    for (auto _ : state) {
        std::optional<platform::PostgresBoardRule::Forecast> forecast =
            platform::PostgresBoardRule::Foresee(before, batch);
        if (!forecast) {
            state.SkipWithError("no forecast");
            break;
        }
        benchmark::DoNotOptimize(forecast->after.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
}

void BM_LeaderboardSubmitPostgres(benchmark::State& state) { OnPostgres(state, Path::Submission); }
void BM_LeaderboardSubmitClientSidePostgres(benchmark::State& state) { OnPostgres(state, Path::Transaction); }
void BM_LeaderboardSubmitSqlite(benchmark::State& state) { OnSqlite(state); }
BENCHMARK(BM_LeaderboardForecast);
BENCHMARK(BM_LeaderboardSubmitPostgres)->Threads(1)->Threads(8)->Threads(kMaxThreads)->UseRealTime();
BENCHMARK(BM_LeaderboardSubmitClientSidePostgres)->Threads(1)->Threads(8)->Threads(kMaxThreads)->UseRealTime();
BENCHMARK(BM_LeaderboardSubmitSqlite)->Threads(1)->Threads(8)->Threads(kMaxThreads)->UseRealTime();

}  // namespace
