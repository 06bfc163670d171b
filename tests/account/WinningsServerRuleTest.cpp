// The leaderboard submission run by the PostgreSQL server: the stored document it leaves must be
// the one the submission body makes from the same stored document, key order included, for the
// board's edge cases and for values of odd kinds; and many submitters at once lose nothing.
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/db/DbTestSupport.h"
#include "account/CloudManager.h"
#include "account/WinningsServerRule.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/db/PostgresDatabase.h"

namespace {

using platform::Document;

constexpr int kBoard = CloudManager::leaderboardMaxScores;

// The score is a Value and not an integer, so that a case can store text, a fraction or null in
// its place.
Value Entry(const std::string& name, Value score) {
    return Value{{"avatar", 0}, {"username", name}, {"score", std::move(score)}};
}

// A full board whose lowest score, 120, is held by "p3" and then "p7".
Value FullBoard() {
    Value scores = Value::object();
    for (int i = 0; i < kBoard; ++i)
        scores["p" + std::to_string(i)] = Entry("P" + std::to_string(i), (i == 3 || i == 7) ? 120 : 130 + i);
    // The count of 70 is a field of its own and need not match the number of rows. The season and
    // the note take no part in a submission, and comparing whole documents shows whether they
    // survive it.
    return Value{{"season", "kept"}, {"Scores", scores}, {"playerCount", 70}, {"note", {{"a", 1}}}};
}

class WinningsServerRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        url_ = dbtest::TestDatabaseUrl();
        // The skip returns from SetUp with db_ still null, and the test body is then not run.
        if (url_.empty()) GTEST_SKIP() << "ARENA_TEST_DATABASE_URL is not set; no PostgreSQL server for the rule";
        db_ = std::make_unique<platform::PostgresDatabase>(url_, queue_, "arena-winnings-rule-test");
        ASSERT_TRUE(db_->Connect());
    }

    // Runs one submission as a server rule on the database passed in, so that each thread of the
    // load test can use its own connection. The flag first says whether this submission also adds
    // the player to playerCount.
    platform::TransactionResult Submit(platform::DocumentDatabase& db, const std::string& id, const std::string& user,
                                       const std::string& name, int64_t score, bool first) {
        // The server must do the work: the body here is the fallback and is not to be used.
        return db.RunRuleNow(
            "leaderboards", id,
            [](const std::optional<Document>&) -> std::optional<Document> {
                ADD_FAILURE() << "the submission ran on the client";
                return std::nullopt;
            },
            WinningsServerRule::Make(user, name, score, first, kBoard));
    }

    std::string url_;
    // Declared before db_, which is built on it: members are destroyed in reverse order, so the
    // queue is still alive while the database closes.
    engine::MainThreadQueue queue_;
    std::unique_ptr<platform::PostgresDatabase> db_;
};

TEST_F(WinningsServerRuleTest, StoresWhatTheBodyMakes) {
    Value odd = Value{{"playerCount", " +7 "}, {"Scores", Value::object()}};
    for (auto [id, score] : std::vector<std::pair<std::string, Value>>{{"text", "15"},
                                                                       {"spaced", " 16\n"},
                                                                       {"fraction", 1.5},
                                                                       {"none", nullptr},
                                                                       {"huge", 18446744073709551615u}})
        odd["Scores"][id] = Entry(id, score);
    odd["Scores"]["bare"] = 42;  // not a map: no score
    // Five rows with odd scores and the bare number make six, so these fill the board exactly. The
    // new score of 10 can then get on only by beating the lowest row, which forces the server to
    // rank the odd values too.
    for (int i = 0; i < kBoard - 6; ++i) odd["Scores"]["q" + std::to_string(i)] = Entry("Q", 200 + i);

    struct Case {
        const char* what;
        std::optional<Value> stored;
        std::string user, name;
        int64_t score;
        bool first;
    };
    // The full board separates the two effects of a submission. A score of 120 only ties with the
    // lowest and gets no row, yet it still raises the count when first is true. A score of 121
    // beats the tie at 120, and "p3" leaves while "p7" stays.
    const Case cases[] = {
        {"no document yet", std::nullopt, "u", "U", 9, true},
        {"no document, a resubmission", std::nullopt, "u", "U", 9, false},
        {"a board with room", Value{{"Scores", {{"a", Entry("A", 5)}}}, {"playerCount", 1}}, "b", "B", 3, true},
        {"only a count", Value{{"playerCount", 4}, {"x", "y"}}, "b", "B", 3, false},
        {"scores of another kind", Value{{"Scores", "broken"}, {"playerCount", "2"}}, "b", "B", 3, true},
        {"equal to the lowest, counted", FullBoard(), "new", "New", 120, true},
        {"above the lowest: the first of two leaves", FullBoard(), "new", "New", 121, false},
        {"on the board, lower than before", FullBoard(), "p20", "Renamed", 5, false},
        {"odd values read as the game reads them", odd, "new", "New", 10, false},
        {"a name needing escapes", Value::object(), "id \"q\"", "N\"a\\m\te\n\x01 \xc3\xa9", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Documents are not removed afterwards, so a random id keeps a case from meeting what an
        // earlier run left on the same server.
        const std::string id = dbtest::RandomName("rule-");
        if (c.stored) {
            ASSERT_TRUE(db_->SetNow("leaderboards", id, *c.stored));
        }
        // The expected board is computed by the client's own body from the same stored value. Each
        // case must yield a document, since the result is dereferenced below; a refusal has its
        // own test.
        const std::optional<Value> expected = Winnings::SubmitWinningsBody(c.stored, c.user, c.name, c.score, c.first);

        platform::TransactionResult r = Submit(*db_, id, c.user, c.name, c.score, c.first);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.committed, expected.has_value());
        platform::ReadResult stored = db_->GetNow("leaderboards", id, platform::Source::Server);
        ASSERT_TRUE(stored.ok) << stored.error;
        ASSERT_TRUE(stored.document);
        // Compared as text, so the order of keys counts and a number stored as text differs from
        // the number.
        EXPECT_EQ(stored.document->dump(), expected->dump());
        ASSERT_TRUE(r.document);
        EXPECT_EQ(r.document->dump(), expected->dump());
    }
}

TEST_F(WinningsServerRuleTest, RefusedSubmissionWritesNothing) {
    const std::string id = dbtest::RandomName("rule-");
    ASSERT_TRUE(db_->SetNow("leaderboards", id, FullBoard()));
    // The score ties with the lowest row and the player is not new, so there is neither a row nor
    // a count to write.
    platform::TransactionResult r = Submit(*db_, id, "new", "New", 120, false);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.committed);
    ASSERT_TRUE(r.document);
    EXPECT_EQ(r.document->dump(), FullBoard().dump()) << "the answer is the board as read";
    EXPECT_EQ(db_->GetNow("leaderboards", id, platform::Source::Server).document->dump(), FullBoard().dump());
}

TEST_F(WinningsServerRuleTest, ManySubmittersAtOnceLoseNothing) {
    constexpr int kThreads = 16, kRuns = 40, kPlayers = 6;
    const std::string id = dbtest::RandomName("rule-load-");
    // Each thread uses only its own element of these two vectors, which are sized before the
    // threads start and do not grow, so no lock is needed.
    std::vector<std::map<std::string, int64_t>> totals(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            engine::MainThreadQueue queue;
            platform::PostgresDatabase db(url_, queue, "arena-winnings-rule-test");
            for (int r = 0; r < kRuns && errors[t].empty(); ++r) {
                // The thread number is part of the name, so a player's totals are sent by one
                // thread, in order. The threads compete for the shared document, not for a row: 16
                // threads with 6 players each make 96 players.
                const std::string user = "t" + std::to_string(t) + "-" + std::to_string(r % kPlayers);
                // Must be worked out before the next line, where operator[] creates the entry and
                // would make the player look known.
                const bool first = !totals[t].count(user);
                // A submission carries the running total, not the gain, which is 1 to 3. For
                // thread 0, player 0 sends 1 at r = 0 and 1 + 1 + 42 % 3 = 2 at r = 6.
                const int64_t total = totals[t][user] + 1 + (r * 7 + t) % 3;
                platform::TransactionResult result = Submit(db, id, user, "Name " + user, total, first);
                // The error is kept for the main thread to assert after the join; a fatal
                // assertion here would only leave the lambda. The loop condition stops this thread
                // after its first failure.
                if (!result.ok) errors[t] = result.error;
                totals[t][user] = total;
            }
        });
    }
    for (auto& w : workers) w.join();
    std::map<std::string, int64_t> all;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(errors[t], "");
        all.insert(totals[t].begin(), totals[t].end());
    }

    const Value doc = *db_->GetNow("leaderboards", id, platform::Source::Server).document;
    EXPECT_EQ(ValueToInt64(doc["playerCount"]), static_cast<int64_t>(all.size()));
    const Value& scores = doc["Scores"];
    ASSERT_EQ(scores.size(), std::min<size_t>(kBoard, all.size()));
    int64_t lowestOn = std::numeric_limits<int64_t>::max();
    for (auto it = scores.begin(); it != scores.end(); ++it) {
        // A row that nobody submitted would be created in the map as 0 by operator[] and fail
        // here, since real totals are at least 1.
        EXPECT_EQ(ValueToInt64((*it)["score"]), all[it.key()]) << it.key() << " lost a run";
        lowestOn = std::min(lowestOn, ValueToInt64((*it)["score"]));
    }
    for (const auto& [user, total] : all)
        if (!scores.contains(user)) {
            // Equality is allowed because a tie with the lowest row does not push it out.
            EXPECT_LE(total, lowestOn) << user << " beats the board but is off it";
        }
}

}  // namespace
