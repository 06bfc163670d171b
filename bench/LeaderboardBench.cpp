// Leaderboard submissions per second against one month's document, each submitter on its own
// connection: PostgreSQL (ARENA_TEST_DATABASE_URL) with 1, 8 and 32 submitters, and SQLite
// with several connections on one file. items_per_second is the whole board's rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "account/CloudManager.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"

namespace {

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

// 20 players per submitter, each run adding a little to the player's total, so the board fills
// and entries are evicted and updated as in a busy month.
void Submit(benchmark::State& state, platform::DocumentDatabase& db, const std::string& docId) {
    const int t = state.thread_index();
    int64_t totals[20] = {};
    int run = 0;
    for (auto _ : state) {
        const int player = run++ % 20;
        const bool first = totals[player] == 0;
        totals[player] += 1 + (run * 7 + t) % 5;
        const std::string userId = "b" + std::to_string(t) + "-" + std::to_string(player);
        const int64_t total = totals[player];
        platform::TransactionResult r =
            db.RunTransactionNow("leaderboards", docId, [&](const std::optional<platform::Document>& current) {
                return CloudManager::SubmitWinningsBody(current, userId, "Bench " + userId, total, first);
            });
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LeaderboardSubmitPostgres(benchmark::State& state) {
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
    Submit(state, db, "bench-pg-" + RunId() + "-" + std::to_string(state.threads()));
}
BENCHMARK(BM_LeaderboardSubmitPostgres)->Threads(1)->Threads(8)->Threads(32)->UseRealTime();

void BM_LeaderboardSubmitSqlite(benchmark::State& state) {
    engine::MainThreadQueue queue;
    std::string error;
    auto db = platform::SqliteDatabase::Open(SqlitePath(), queue, &error);
    if (!db) {
        state.SkipWithError(error.c_str());
        return;
    }
    Submit(state, *db, "bench-sqlite-" + std::to_string(state.threads()));
}
BENCHMARK(BM_LeaderboardSubmitSqlite)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
