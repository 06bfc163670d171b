// Saving a player document and a leaderboard submission, on SQLite and on PostgreSQL.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"

using platform::Document;

namespace {

// About what a player who has played a while carries: ~30 keys, 40 owned items.
Document PlayerDocument() {
    Document doc = Document::object();
    doc["userId"] = "Q3p9ZkLmN2vX8aB4cD6eF0gH1iJ5";
    doc["username"] = "Pellet Pro";
    doc["Currency"] = 12345;
    doc["SpecialCurrency"] = 87;
    doc["Energy"] = 20;
    doc["Experience"] = 45210;
    doc["Trophy"] = 3;
    doc["OneLifeMode"] = 0;
    Document inventory = Document::object();
    const char* types[] = {"Hat", "Weapon", "Skin", "Character"};
    // Items are numbered across the types: Hat holds item0 to item9, Weapon item10 to item19, Skin
    // item20 to item29 and Character item30 to item39. The item1, item12 and item23 worn in
    // Classes below are therefore owned, each under its own type.
    for (int t = 0; t < 4; ++t) {
        Document items = Document::object();
        for (int i = 0; i < 10; ++i)
            items["item" + std::to_string(t * 10 + i)] = Document{{"Amount", 1 + i}, {"Level", i % 5}};
        inventory[types[t]] = items;
    }
    doc["Inventory"] = inventory;
    doc["Classes"] = Document{{"0", {{"Hat", "item1"}, {"Weapon", "item12"}}}, {"1", {{"Skin", "item23"}}}};
    doc["Talents"] = Document{{"0", "3"}, {"1", "1"}, {"4", "2"}};
    doc["Timers"] = Document{{"Wheel", {{"Time", int64_t{1766400000000}}, {"Amount", 1}}},
                             {"Energy", {{"Time", int64_t{1766400123456}}, {"Amount", 5}}}};
    doc["stats"] = Document{{"statTotalKills", 912},
                            {"statTotalDeaths", 455},
                            {"statBestStreak", 14},
                            {"statTotalGames", 120},
                            {"Prod:coins_small", 2}};
    doc["Winnings"] =
        Document{{"202612", {{"score", int64_t{4400}}, {"status", "open"}, {"opponentHistory", Document::array()}}}};
    Document history = Document::array();
    for (int i = 0; i < 20; ++i)
        history.push_back({{"Name1", "Pellet Pro"},
                           {"Name2", "Bot"},
                           {"Avatar1", 1},
                           {"Avatar2", 2},
                           {"Winner", 1},
                           {"Score1", 10 + i},
                           {"Score2", i},
                           {"Move1", 0},
                           {"Move2", 0},
                           {"Hall", i % 3}});
    doc["MatchHistory"] = history;
    // Pads the top level to 30 keys. The 15 set above leave room for flag0 to flag14; a key added
    // above means one flag fewer.
    for (int i = 0; doc.size() < 30; ++i) doc["flag" + std::to_string(i)] = i;
    return doc;
}

// The leaderboard submission's body: replace the lowest of a full board, count the player.
platform::TransactionBody Submission(std::string userId, int64_t score) {
    // userId and score are captured by value, so the body still works after Submission has
    // returned. It builds its result from `current` alone, and a missing document starts as an
    // empty board.
    return [userId, score](const std::optional<Document>& current) -> std::optional<Document> {
        Document board = current ? *current : Document::object();
        Document scores =
            board.contains("Scores") && board["Scores"].is_object() ? board["Scores"] : Document::object();
        // A player already on the board skips the eviction, because the assignment below replaces
        // the entry and the size stays the same. With 50 entries and a new player, one goes and
        // one comes, so the board stays at 50.
        if (scores.size() >= 50 && !scores.contains(userId)) {
            auto lowest = scores.begin();
            for (auto it = scores.begin(); it != scores.end(); ++it)
                if ((*it)["score"].get<int64_t>() < (*lowest)["score"].get<int64_t>()) lowest = it;
            scores.erase(lowest.key());
        }
        scores[userId] = {{"avatar", 0}, {"username", "Pellet Pro"}, {"score", score}};
        board["Scores"] = scores;
        // A board without playerCount starts from 0; the int64_t default also makes value() return
        // a 64-bit number.
        board["playerCount"] = board.value("playerCount", int64_t{0}) + 1;
        return board;
    };
}

// Members are initialised in the order declared, so dir and queue must stay above db, which is
// opened from both. The destructor closes the database before deleting its folder, and passes an
// error_code so that a failed delete does not throw out of the destructor.
struct SqliteFixture {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("arena-bench-" + std::to_string(std::random_device{}()));
    engine::MainThreadQueue queue;
    std::unique_ptr<platform::SqliteDatabase> db = platform::SqliteDatabase::Open(dir / "arena.sqlite", queue);
    ~SqliteFixture() {
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Returns null after marking the benchmark as skipped, when the variable is unset or the
// connection fails; callers test the pointer and then run no iterations. The queue belongs to the
// caller and is declared before the database so that it outlives it.
std::unique_ptr<platform::PostgresDatabase> OpenPostgres(benchmark::State& state, engine::MainThreadQueue& queue) {
    const char* url = std::getenv("ARENA_TEST_DATABASE_URL");
    if (!url) {
        state.SkipWithError("ARENA_TEST_DATABASE_URL is not set: no PostgreSQL server to measure");
        return nullptr;
    }
    auto db = std::make_unique<platform::PostgresDatabase>(url, queue, "arena-bench");
    if (!db->Connect()) {
        state.SkipWithError("cannot connect to ARENA_TEST_DATABASE_URL");
        return nullptr;
    }
    return db;
}

void Save(benchmark::State& state, platform::DocumentDatabase& db) {
    Document doc = PlayerDocument();
    int64_t n = 0;
    for (auto _ : state) {
        // A new value each time makes every save carry a document that differs from the stored
        // one.
        doc["Currency"] = ++n;
        if (!db.SetNow("bench_users", "player", doc)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["docBytes"] = static_cast<double>(platform::DocumentToText(doc).size());
}

void Submit(benchmark::State& state, platform::DocumentDatabase& db) {
    // A full board first, so every submission scans and evicts.
    Document board{{"playerCount", 50}, {"Scores", Document::object()}};
    for (int i = 0; i < 50; ++i)
        board["Scores"]["user" + std::to_string(i)] = {{"avatar", 0}, {"username", "P"}, {"score", 100 + i}};
    // Overwrites whatever an earlier run left under this key, so each call starts from the same 50
    // scores, 100 to 149, even on a server that keeps its data.
    db.SetNow("bench_leaderboards", "202612", board);
    int64_t n = 0;
    for (auto _ : state) {
        // Seven names take turns. Submissions 0 to 6 each bring a new runner and push out the
        // lowest entry, user0 to user6; from n = 7 the runner is already on the board and only its
        // entry is replaced.
        auto r = db.RunTransactionNow("bench_leaderboards", "202612",
                                      Submission("runner" + std::to_string(n % 7), 1000 + n));
        ++n;
        if (!r.committed) {
            state.SkipWithError("transaction failed");
            break;
        }
    }
}

}  // namespace

static void BM_SavePlayerDocumentSqlite(benchmark::State& state) {
    SqliteFixture f;
    Save(state, *f.db);
}
BENCHMARK(BM_SavePlayerDocumentSqlite);

static void BM_SavePlayerDocumentPostgres(benchmark::State& state) {
    engine::MainThreadQueue queue;
    // The database lives only inside the if, so it is closed before queue goes out of scope.
    if (auto db = OpenPostgres(state, queue)) Save(state, *db);
}
BENCHMARK(BM_SavePlayerDocumentPostgres);

static void BM_LeaderboardTransactionSqlite(benchmark::State& state) {
    // The fixture is made anew for each call, with its own folder, so no data carries over between
    // runs.
    SqliteFixture f;
    Submit(state, *f.db);
}
BENCHMARK(BM_LeaderboardTransactionSqlite);

static void BM_LeaderboardTransactionPostgres(benchmark::State& state) {
    engine::MainThreadQueue queue;
    if (auto db = OpenPostgres(state, queue)) Submit(state, *db);
}
BENCHMARK(BM_LeaderboardTransactionPostgres);
