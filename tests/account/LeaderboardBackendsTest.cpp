// The month's board must come out byte for byte the same whichever backend stores it: SQLite runs
// the submission's body on the client, PostgreSQL the same rule on its server. Each case is a
// sequence of submissions to a fresh board, run one by one on both backends, and on PostgreSQL
// also all at once as one shared commit; the stored texts are read back raw and compared.
#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "../platform/db/DbTestSupport.h"
#include "account/CloudManager.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/db/PostgresBoardRule.h"
#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"

namespace {

using platform::Document;

struct Turn {
    std::string user;
    std::string name;
    int64_t score;
    bool first;
    bool wrote;  // whether the submission writes
};

struct Case {
    const char* what;
    std::optional<Document> stored;  // the board before the runs; none: a new month
    std::vector<Turn> runs;
    const char* expected = nullptr;  // the board's text afterwards, where it is worth spelling out
    // The client can run the bodies on the board in memory: no fractions in the board, no bad
    // UTF-8 in what is sent (either would not read back as it went in).
    bool foreseeable = true;
};

// 50 entries; "p3" and "p7" share the lowest score, "p3" first in map order.
Document FullBoard() {
    Document scores = Document::object();
    for (int i = 0; i < 50; ++i)
        scores["p" + std::to_string(i)] =
            Document{{"avatar", 0}, {"username", "P" + std::to_string(i)}, {"score", i == 3 || i == 7 ? 120 : 130 + i}};
    return Document{{"season", "kept"}, {"Scores", scores}, {"playerCount", 70}};
}

const std::string kNulId("nul\0id", 6);
const std::string kNulName("zero\0name", 9);

std::vector<Case> Cases() {
    return {
        {"new month",
         std::nullopt,
         {{"u1", "Ann", 5, true, true}},
         R"({"Scores":{"u1":{"avatar":0,"username":"Ann","score":5}},"playerCount":1})"},
        {"own entry replaced in place, better or worse",
         std::nullopt,
         {{"u1", "Ann", 5, true, true},
          {"u2", "Bob", 9, true, true},
          {"u1", "Ann 2", 12, false, true},
          {"u2", "Bob", 3, false, true}},
         R"({"Scores":{"u1":{"avatar":0,"username":"Ann 2","score":12},"u2":{"avatar":0,"username":"Bob","score":3}},"playerCount":2})"},
        {"full board: ties refused, the first lowest leaves, a first run still counts",
         FullBoard(),
         {{"tie", "Tie", 120, false, false},
          {"tieFirst", "Tie first", 120, true, true},
          {"n1", "N1", 121, true, true},
          {"n2", "N2", 121, false, true},
          {"n3", "N3", 121, false, false},
          {"p20", "P20 again", 1, false, true}}},
        {"names and ids that need escapes",
         std::nullopt,
         {{"q\"u\\o/t\te\n\x01\x1f\x7f", "Quote \" back \\ slash / tab \t line \n \r \b \f \x01 \x1f \x7f", 4, true,
           true},
          {"\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x98\x80", "\xc3\xa9t\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80", 6,
           true, true},
          {"q\"u\\o/t\te\n\x01\x1f\x7f", "again \"", 8, false, true}}},
        {"hostile text stays text",
         std::nullopt,
         {{"' OR '1'='1", "'); DROP TABLE arena_documents; --", 3, true, true},
          {"{\"a\",\"b\"}", "$f$ || pg_sleep(5) || $f$", 4, true, true},
          {"\"}", "{\"Scores\":{}}", 5, true, true},
          {"\\", "\\u0000 %s%n $1", 6, true, true},
          {"bad utf8", "\xff\xfe\xc3", 7, true, true},
          {"Scores", "playerCount", 8, true, true}},
         nullptr,
         false},
        {"fields carried over, counts and scores read through their text",
         Document::parse(
             R"({"season":"kept","playerCount":" +7 ","z":[1,{"b":2.5,"c":null}],)"
             R"("Scores":{"a":{"avatar":0,"username":"A","score":"120"},"b":{"username":"B"}},"tail":true})"),
         {{"c", "C", 1, true, true}, {"a", "A", 2, false, true}},
         nullptr,
         false},
        {"a board whose scores are not a map, an unreadable count",
         Document::parse(R"({"Scores":[1,2],"playerCount":1.5,"x":"y"})"),
         {{"u", "U", 1, true, true}},
         nullptr,
         false},
        {"no scores yet, a count past 64 bits",
         Document::parse(R"({"note":"x","playerCount":18446744073709551615})"),
         {{"u", "U", 1, false, true}}},
        {"a name holding a NUL byte, then more runs",
         std::nullopt,
         {{"z", kNulName, 2, true, true}, {"y", "Y", 3, true, true}, {"z", "Z", 4, false, true}}},
        {"an id holding a NUL byte", std::nullopt, {{kNulId, "N", 2, true, true}, {"y", "Y", 3, true, true}}},
    };
}

platform::BoardSubmission Submission(const Turn& run) {
    return Winnings::Submission(run.user, run.name, run.score, run.first);
}

class LeaderboardBackendsTest : public testing::Test {
protected:
    void SetUp() override {
        if (dbtest::TestDatabaseUrl().empty())
            GTEST_SKIP() << "ARENA_TEST_DATABASE_URL is not set: no PostgreSQL server to compare SQLite with";
        sqlite_ = platform::SqliteDatabase::Open(dir_ / "boards.sqlite", queue_);
        ASSERT_NE(sqlite_, nullptr);
        pg_ = std::make_unique<platform::PostgresDatabase>(dbtest::TestDatabaseUrl(), queue_);
        ASSERT_TRUE(pg_->Connect());
        raw_ = PQconnectdb(dbtest::TestDatabaseUrl().c_str());
        ASSERT_EQ(PQstatus(raw_), CONNECTION_OK);
    }
    void TearDown() override {
        if (raw_) PQfinish(raw_);
    }

    // The text as PostgreSQL stores it; none when there is no board.
    std::optional<std::string> PgText(const std::string& id) {
        const char* params[] = {collection_.c_str(), id.c_str()};
        PGresult* r = PQexecParams(raw_, "SELECT document::text FROM arena_documents WHERE collection = $1 AND id = $2",
                                   2, nullptr, params, nullptr, nullptr, 0);
        std::optional<std::string> text;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
            text.emplace(PQgetvalue(r, 0, 0), static_cast<size_t>(PQgetlength(r, 0, 0)));
        PQclear(r);
        return text;
    }

    std::optional<std::string> SqliteText(const std::string& id) {
        sqlite3* db = nullptr;
        std::optional<std::string> text;
        if (sqlite3_open_v2(sqlite_->Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT document FROM documents WHERE collection = ?1 AND id = ?2", -1, &st,
                               nullptr);
            sqlite3_bind_text(st, 1, collection_.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                text.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return text;
    }

    // Runs the case one submission at a time; the text it leaves.
    std::optional<std::string> RunOneByOne(platform::DocumentDatabase& db, const Case& c, const std::string& id) {
        if (c.stored) {
            EXPECT_TRUE(db.SetNow(collection_, id, *c.stored));
        }
        for (const Turn& run : c.runs) {
            platform::TransactionResult r = db.SubmitToBoardNow(collection_, id, Submission(run));
            EXPECT_TRUE(r.ok) << run.user << ": " << r.error;
            EXPECT_EQ(r.committed, run.wrote) << run.user;
        }
        return &db == sqlite_.get() ? SqliteText(id) : PgText(id);
    }

    dbtest::TempDir dir_;
    engine::MainThreadQueue queue_;
    const std::string collection_ = dbtest::RandomName("boards_");
    std::unique_ptr<platform::SqliteDatabase> sqlite_;
    std::unique_ptr<platform::PostgresDatabase> pg_;
    PGconn* raw_ = nullptr;
};

TEST_F(LeaderboardBackendsTest, EveryCaseStoresTheSameBytesOnBothBackends) {
    int n = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string id = "case" + std::to_string(n++);
        const std::optional<std::string> lite = RunOneByOne(*sqlite_, c, id);
        const std::optional<std::string> pg = RunOneByOne(*pg_, c, id);
        ASSERT_TRUE(lite);
        EXPECT_EQ(pg, lite);
        if (c.expected) {
            EXPECT_EQ(*lite, c.expected);
        }
        // What the body alone makes of the same runs.
        std::optional<Document> board = c.stored;
        for (const Turn& run : c.runs)
            if (std::optional<Document> next = Submission(run).body(board)) board = std::move(next);
        EXPECT_EQ(*lite, platform::DocumentToText(*board));
    }
}

TEST_F(LeaderboardBackendsTest, AllRunsInOneSharedCommitStoreTheSameBytes) {
    int n = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const std::string id = "batch" + std::to_string(n++);
        std::vector<platform::BoardSubmission> submissions;
        for (const Turn& run : c.runs) submissions.push_back(Submission(run));
        std::vector<const platform::BoardSubmission*> turns;
        bool sendable = true;
        for (const platform::BoardSubmission& s : submissions) {
            turns.push_back(&s);
            sendable = sendable && platform::PostgresBoardRule::CanSend(s);
        }
        if (!sendable) continue;  // such a submission goes by the client's body, alone
        const std::optional<std::string> lite = RunOneByOne(*sqlite_, c, id);
        if (c.stored) {
            ASSERT_TRUE(pg_->SetNow(collection_, id, *c.stored));
        }
        platform::PostgresBoardRule::Outcome out = platform::PostgresBoardRule::Apply(raw_, collection_, id, turns);
        ASSERT_TRUE(out.ok) << out.error;
        ASSERT_EQ(out.wrote.size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) EXPECT_EQ(out.wrote[i], c.runs[i].wrote) << c.runs[i].user;
        EXPECT_EQ(PgText(id), lite);
        EXPECT_EQ(out.stored, lite);
    }
}

// A batch that carries the client's forecast: when the board still holds the text the forecast
// was made from, the server stores the forecast; when it holds something else, the rule runs. Both
// leave the bytes SQLite does. Where there is no board yet, the first run makes it by the rule.
TEST_F(LeaderboardBackendsTest, ABatchWithAForecastStoresTheSameBytesFreshOrStale) {
    struct Mode {
        const char* what;
        bool stale;
    };
    int n = 0;
    for (const Mode mode : {Mode{"fresh", false}, Mode{"stale", true}})
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(mode.what) + ": " + c.what);
            const std::string id = "forecast" + std::to_string(n++);
            std::vector<platform::BoardSubmission> submissions;
            for (const Turn& run : c.runs) submissions.push_back(Submission(run));
            const size_t made = c.stored ? 0 : 1;  // runs that make the board
            if (submissions.size() <= made || !std::all_of(submissions.begin(), submissions.end(), [](const auto& s) {
                    return platform::PostgresBoardRule::CanSend(s);
                }))
                continue;
            const std::optional<std::string> lite = RunOneByOne(*sqlite_, c, id);
            if (c.stored) {
                ASSERT_TRUE(pg_->SetNow(collection_, id, *c.stored));
            } else {
                ASSERT_TRUE(platform::PostgresBoardRule::Apply(raw_, collection_, id, {&submissions[0]}).ok);
            }
            std::vector<const platform::BoardSubmission*> rest;
            for (size_t i = made; i < submissions.size(); ++i) rest.push_back(&submissions[i]);
            const std::optional<std::string> before = PgText(id);
            ASSERT_TRUE(before);
            const std::optional<platform::PostgresBoardRule::Forecast> forecast =
                platform::PostgresBoardRule::Foresee(mode.stale ? R"({"Scores":{},"playerCount":3})" : *before, rest);
            // (The stale text holds no fractions, so there only what is sent can stop a forecast.)
            if (!mode.stale) {
                ASSERT_EQ(forecast.has_value(), c.foreseeable);
            }
            if (!forecast) continue;
            platform::PostgresBoardRule::Outcome out =
                platform::PostgresBoardRule::Apply(raw_, collection_, id, rest, &*forecast);
            // The rule refuses a board holding a "\u0000" escape; the client then runs the bodies.
            if (mode.stale && !out.ok && platform::PostgresBoardRule::LeftToClient(out.state)) continue;
            ASSERT_TRUE(out.ok) << out.error;
            EXPECT_EQ(out.foreseen, !mode.stale);
            ASSERT_EQ(out.wrote.size(), rest.size());
            for (size_t i = 0; i < rest.size(); ++i)
                EXPECT_EQ(out.wrote[i], c.runs[made + i].wrote) << c.runs[made + i].user;
            EXPECT_EQ(PgText(id), lite);
            EXPECT_EQ(out.stored, lite);
        }
}

// A forecast in which every submission is refused changes nothing, so it takes no lock: it is
// answered while another client holds the board.
TEST_F(LeaderboardBackendsTest, AForecastThatWritesNothingIsAnsweredWhileTheBoardIsHeld) {
    const std::string id = "refused";
    ASSERT_TRUE(pg_->SetNow(collection_, id, FullBoard()));
    const std::optional<std::string> before = PgText(id);
    ASSERT_TRUE(before);
    const platform::BoardSubmission refused = Submission(Turn{"late", "Late", 120, false, false});
    const std::optional<platform::PostgresBoardRule::Forecast> forecast =
        platform::PostgresBoardRule::Foresee(*before, {&refused});
    ASSERT_TRUE(forecast);
    EXPECT_EQ(forecast->wrote, std::vector<bool>{false});
    EXPECT_EQ(forecast->after, *before);

    PGconn* holder = PQconnectdb(dbtest::TestDatabaseUrl().c_str());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    PQclear(PQexec(holder, "BEGIN"));
    const char* params[] = {collection_.c_str(), id.c_str()};
    PQclear(PQexecParams(holder, "SELECT 1 FROM arena_documents WHERE collection = $1 AND id = $2 FOR UPDATE", 2,
                         nullptr, params, nullptr, nullptr, 0));
    PQclear(PQexec(raw_, "SET lock_timeout = 300"));
    platform::PostgresBoardRule::Outcome out =
        platform::PostgresBoardRule::Apply(raw_, collection_, id, {&refused}, &*forecast);
    PQclear(PQexec(raw_, "RESET lock_timeout"));
    PQclear(PQexec(holder, "ROLLBACK"));
    PQfinish(holder);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_TRUE(out.foreseen);
    EXPECT_EQ(out.wrote, std::vector<bool>{false});
    EXPECT_EQ(out.stored, before);
    EXPECT_EQ(PgText(id), before);
}

// The test server's connection string with server options ("-c name=value ...") added.
std::string WithOptions(const std::string& url, const std::string& options) {
    if (url.find("://") == std::string::npos) return url + " options='" + options + "'";
    std::string encoded;
    for (char c : options) encoded += c == ' ' ? std::string("%20") : c == '=' ? std::string("%3D") : std::string(1, c);
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "options=" + encoded;
}

// Also as two processes would: connections that differ share no batches, so each side's
// forecasts go stale under the other's commits and the server's rule takes over.
TEST_F(LeaderboardBackendsTest, ConcurrentSubmittersLoseNothing) {
    constexpr int kThreads = 8, kRuns = 25, kPlayers = 5;
    struct Mode {
        const char* what;
        int sides;
    };
    for (const Mode mode : {Mode{"one process", 1}, Mode{"two processes", 2}}) {
        SCOPED_TRACE(mode.what);
        const std::string id = std::string("concurrent ") + mode.what;
        const std::string urls[] = {dbtest::TestDatabaseUrl(),
                                    WithOptions(dbtest::TestDatabaseUrl(), "-c work_mem=8MB")};
        std::vector<std::thread> threads;
        std::vector<std::map<std::string, int64_t>> totals(kThreads);
        std::atomic<int> failures{0};
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                platform::PostgresDatabase db(urls[t % mode.sides], queue_);
                for (int i = 0; i < kRuns; ++i) {
                    const std::string user = "t" + std::to_string(t) + "p" + std::to_string(i % kPlayers);
                    const bool first = !totals[t].count(user);
                    const int64_t total = totals[t][user] + 1 + (i * 7 + t) % 5;
                    if (db.SubmitToBoardNow(collection_, id, Submission(Turn{user, "N " + user, total, first, true}))
                            .ok)
                        totals[t][user] = total;
                    else
                        ++failures;
                }
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(failures, 0);
        std::optional<std::string> text = PgText(id);
        ASSERT_TRUE(text);
        std::optional<Document> board = platform::DocumentFromText(*text);
        ASSERT_TRUE(board);
        EXPECT_EQ((*board)["playerCount"], kThreads * kPlayers);
        const Document& scores = (*board)["Scores"];
        EXPECT_EQ(scores.size(), 40u);
        for (const std::map<std::string, int64_t>& mine : totals)
            for (const auto& [user, total] : mine) EXPECT_EQ(scores[user]["score"], total) << user;
        // What the server stored is what the client would write for the same board.
        EXPECT_EQ(platform::DocumentToText(*board), *text);
    }
}

TEST_F(LeaderboardBackendsTest, ABoardHeldElsewhereFailsEveryWaitingSubmissionAndWritesNothing) {
    const std::string id = "held";
    ASSERT_TRUE(pg_->SubmitToBoardNow(collection_, id, Submission(Turn{"u0", "U0", 5, true, true})).ok);
    const std::optional<std::string> before = PgText(id);
    const char* params[] = {collection_.c_str(), id.c_str()};
    PQclear(PQexec(raw_, "BEGIN"));
    PGresult* held = PQexecParams(raw_, "SELECT 1 FROM arena_documents WHERE collection = $1 AND id = $2 FOR UPDATE", 2,
                                  nullptr, params, nullptr, nullptr, 0);
    ASSERT_EQ(PQntuples(held), 1);
    PQclear(held);

    std::vector<std::thread> threads;
    std::vector<platform::TransactionResult> results(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            platform::PostgresDatabase db(WithOptions(dbtest::TestDatabaseUrl(), "-c lock_timeout=300"), queue_);
            const std::string user = "w" + std::to_string(t);
            results[t] = db.SubmitToBoardNow(collection_, id, Submission(Turn{user, user, 10 + t, true, true}));
        });
    for (std::thread& t : threads) t.join();
    PQclear(PQexec(raw_, "ROLLBACK"));
    for (const platform::TransactionResult& r : results) {
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.committed);
        EXPECT_NE(r.error.find("lock"), std::string::npos) << r.error;
    }
    EXPECT_EQ(PgText(id), before);
    EXPECT_TRUE(pg_->SubmitToBoardNow(collection_, id, Submission(Turn{"w0", "W0", 10, true, true})).committed);
}

// A schema of its own stands for a fresh server: clients that all connect at once must agree on
// one copy of the functions, and a copy of other text under the same name is replaced.
TEST_F(LeaderboardBackendsTest, TheServerFunctionsAreInstalledOnceAndAStaleCopyIsReplaced) {
    const std::string schema = dbtest::RandomName("arena_schema_");
    PQclear(PQexec(raw_, ("CREATE SCHEMA " + schema).c_str()));
    const std::string url = WithOptions(dbtest::TestDatabaseUrl(), "-c search_path=" + schema);
    auto functions = [&] {
        const char* params[] = {schema.c_str()};
        PGresult* r = PQexecParams(raw_,
                                   "SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                   "WHERE n.nspname = $1 AND p.proname LIKE 'arena\\_%'",
                                   1, nullptr, params, nullptr, nullptr, 0);
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::stoi(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    };
    std::vector<std::thread> threads;
    std::atomic<int> committed{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            platform::PostgresDatabase db(url, queue_);
            const std::string user = "c" + std::to_string(t);
            committed +=
                db.SubmitToBoardNow("boards", "fresh", Submission(Turn{user, user, 1 + t, true, true})).committed;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(committed, 8);
    EXPECT_EQ(functions(), 4);

    // Stale copies that would fail every submission sent to them: the entry point and the rule.
    const std::string args =
        "(p_collection text, p_id text, p_users text[], p_entries text[], p_scores bigint[], p_counts boolean[], "
        "p_cap integer";
    const std::string raise = " LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'stale copy'; END $$";
    for (const std::string& stale :
         {"CREATE OR REPLACE FUNCTION " + schema + ".arena_board_submit_v1" + args +
              ", OUT wrote boolean[], OUT stored text)" + raise,
          "CREATE OR REPLACE FUNCTION " + schema + ".arena_board_submit_v2" + args +
              ", p_before text, p_after text, p_wrote boolean[], OUT wrote boolean[], OUT stored text, OUT foreseen "
              "boolean)" +
              raise}) {
        PGresult* made = PQexec(raw_, stale.c_str());
        EXPECT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQresultErrorMessage(made);
        PQclear(made);
    }
    platform::PostgresDatabase fresh(url, queue_);
    platform::TransactionResult r =
        fresh.SubmitToBoardNow("boards", "fresh", Submission(Turn{"c9", "C9", 20, true, true}));
    EXPECT_TRUE(r.committed) << r.error;
    EXPECT_EQ(functions(), 4);
    PQclear(PQexec(raw_, ("DROP SCHEMA " + schema + " CASCADE").c_str()));
}

}  // namespace
