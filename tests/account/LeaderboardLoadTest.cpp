// Many players submitting to one month's board at once, each on its own connection, through the
// real submission body and the real transactions. Every committed write stamps a sequence number
// into the document ("loadTestSeq", carried over by the body like any other field), and every
// attempt remembers the number it read, so afterwards the commit order is known exactly:
//  - the committed numbers are exactly 1..C (no write was lost or based on a stale read);
//  - a plain sequential board replayed in that order (aborted submissions placed after the
//    commit they read) makes the same write/abort decision for every submission and ends with
//    the same "Scores" in the same map order and the same "playerCount";
//  - independent of order: "playerCount" is the number of distinct players (every first run is
//    accepted), each entry's score is the sum of that player's runs, the board holds
//    min(50, players) entries and no player off it has a higher total than the lowest on it.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/db/DbTestSupport.h"
#include "account/CloudManager.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"

namespace {

using platform::Document;

constexpr size_t kBoardSize = 50;
constexpr int kPlayersPerThread = 8;

struct Outcome {
    std::string userId;
    int64_t total = 0;
    bool first = false;
    bool ok = false;
    bool committed = false;
    int64_t readSeq = -1;  // what the final attempt read; a commit wrote readSeq + 1
    std::string error;
};

// The board as a plain list in map order, with the rules written out the simple way.
struct SequentialBoard {
    std::vector<std::pair<std::string, int64_t>> scores;
    int64_t playerCount = 0;
    int tieEvictions = 0;

    bool Submit(const std::string& id, int64_t score, bool first) {
        auto mine = std::find_if(scores.begin(), scores.end(), [&](const auto& e) { return e.first == id; });
        if (mine != scores.end()) {
            mine->second = score;
        } else if (scores.size() >= kBoardSize) {
            // min_element yields the first of equal lowest.
            auto lowest = std::min_element(scores.begin(), scores.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
            if (lowest->second >= score) {
                if (!first) return false;
                ++playerCount;
                return true;
            }
            const int64_t low = lowest->second;
            if (std::count_if(scores.begin(), scores.end(), [&](const auto& e) { return e.second == low; }) > 1)
                ++tieEvictions;
            scores.erase(lowest);
            scores.emplace_back(id, score);
        } else {
            scores.emplace_back(id, score);
        }
        if (first) ++playerCount;
        return true;
    }
};

using Opener = std::function<std::unique_ptr<platform::DocumentDatabase>(engine::MainThreadQueue&)>;

// Each thread plays kPlayersPerThread players in turn (a player's runs stay in order, as on one
// phone) with small streaks so that equal totals are common.
std::vector<Outcome> Submit(const Opener& open, const std::string& docId, int threads, int runsPerThread) {
    std::vector<std::vector<Outcome>> perThread(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            engine::MainThreadQueue queue;
            std::unique_ptr<platform::DocumentDatabase> db = open(queue);
            if (!db) return;
            std::mt19937 rng(static_cast<unsigned>(1000 + t));
            std::map<std::string, int64_t> totals;
            for (int r = 0; r < runsPerThread; ++r) {
                Outcome o;
                o.userId = "t" + std::to_string(t) + "-p" + std::to_string(rng() % kPlayersPerThread);
                o.first = !totals.count(o.userId);
                o.total = (totals[o.userId] += 1 + static_cast<int64_t>(rng() % 3));
                int64_t readSeq = -1;
                const std::string user = o.userId, name = "Name " + o.userId;
                const int64_t total = o.total;
                const bool first = o.first;
                auto body = [&readSeq, user, name, total, first](const std::optional<Document>& current) {
                    const Value* seq = current ? FindField(*current, "loadTestSeq") : nullptr;
                    readSeq = seq ? ValueToInt64(*seq) : 0;
                    std::optional<Value> next = CloudManager::SubmitWinningsBody(current, user, name, total, first);
                    if (next) (*next)["loadTestSeq"] = readSeq + 1;
                    return next;
                };
                platform::TransactionResult result = db->RunTransactionNow("leaderboards", docId, body);
                o.ok = result.ok;
                o.committed = result.committed;
                o.readSeq = readSeq;
                o.error = result.error;
                perThread[static_cast<size_t>(t)].push_back(o);
            }
        });
    }
    for (auto& w : workers) w.join();
    std::vector<Outcome> all;
    for (auto& v : perThread) all.insert(all.end(), v.begin(), v.end());
    return all;
}

void CheckBoard(const Opener& open, int threads, int runsPerThread) {
    const std::string docId = dbtest::RandomName("load-");
    const std::vector<Outcome> outcomes = Submit(open, docId, threads, runsPerThread);
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(threads * runsPerThread)) << "a connection could not be opened";

    std::map<std::string, int64_t> finalTotals;
    std::map<int64_t, const Outcome*> commits;
    std::multimap<int64_t, const Outcome*> aborts;
    for (const Outcome& o : outcomes) {
        ASSERT_TRUE(o.ok) << o.userId << ": " << o.error;
        finalTotals[o.userId] = std::max(finalTotals[o.userId], o.total);
        if (o.committed) {
            ASSERT_TRUE(commits.emplace(o.readSeq + 1, &o).second) << "two commits wrote number " << o.readSeq + 1;
        } else {
            aborts.emplace(o.readSeq, &o);
        }
    }
    // Numbers 1..C without a gap: every commit read the one before it.
    ASSERT_FALSE(commits.empty());
    EXPECT_EQ(commits.begin()->first, 1);
    EXPECT_EQ(commits.rbegin()->first, static_cast<int64_t>(commits.size()));

    SequentialBoard model;
    for (int64_t seq = 0; seq <= static_cast<int64_t>(commits.size()); ++seq) {
        auto [from, to] = aborts.equal_range(seq);
        for (auto it = from; it != to; ++it)
            EXPECT_FALSE(model.Submit(it->second->userId, it->second->total, it->second->first))
                << it->second->userId << " was refused after commit " << seq << " but enters the board there";
        if (auto c = commits.find(seq + 1); c != commits.end()) {
            EXPECT_TRUE(model.Submit(c->second->userId, c->second->total, c->second->first))
                << c->second->userId << " wrote commit " << seq + 1 << " but is refused there";
        }
    }
    EXPECT_GT(model.tieEvictions, 0) << "the run never evicted among equal lowest scores";

    engine::MainThreadQueue queue;
    auto db = open(queue);
    ASSERT_TRUE(db);
    platform::ReadResult stored = db->GetNow("leaderboards", docId, platform::Source::Server);
    ASSERT_TRUE(stored.ok) << stored.error;
    ASSERT_TRUE(stored.document);
    const Value& doc = *stored.document;
    EXPECT_EQ(ValueToInt64(doc["loadTestSeq"]), static_cast<int64_t>(commits.size()));
    EXPECT_EQ(ValueToInt64(doc["playerCount"]), model.playerCount);
    EXPECT_EQ(ValueToInt64(doc["playerCount"]), static_cast<int64_t>(finalTotals.size()));

    const Value& scores = doc["Scores"];
    ASSERT_TRUE(scores.is_object());
    std::vector<std::pair<std::string, int64_t>> board;
    for (auto it = scores.begin(); it != scores.end(); ++it) {
        board.emplace_back(it.key(), ValueToInt64((*it)["score"]));
        EXPECT_EQ(ValueText((*it)["username"]), "Name " + it.key());
        EXPECT_EQ(ValueToInt64((*it)["avatar"]), 0);
    }
    EXPECT_EQ(board, model.scores) << "the stored board differs from the sequential replay";

    ASSERT_EQ(board.size(), std::min(kBoardSize, finalTotals.size()));
    int64_t lowestOn = std::numeric_limits<int64_t>::max();
    std::set<std::string> onBoard;
    for (const auto& [id, score] : board) {
        EXPECT_EQ(score, finalTotals[id]) << id << " is not shown with the sum of its runs";
        lowestOn = std::min(lowestOn, score);
        onBoard.insert(id);
    }
    for (const auto& [id, total] : finalTotals)
        if (!onBoard.count(id)) {
            EXPECT_LE(total, lowestOn) << id << " beats the board but is off it";
        }
}

TEST(LeaderboardLoadTest, PostgresSharedBoardLosesNothing) {
    const std::string url = dbtest::TestDatabaseUrl();
    if (url.empty()) GTEST_SKIP() << "ARENA_TEST_DATABASE_URL is not set; no PostgreSQL server to load";
    CheckBoard(
        [&](engine::MainThreadQueue& queue) -> std::unique_ptr<platform::DocumentDatabase> {
            auto db = std::make_unique<platform::PostgresDatabase>(url, queue, "arena-leaderboard-load");
            if (!db->Connect()) return nullptr;
            return db;
        },
        32, 50);
}

TEST(LeaderboardLoadTest, SqliteConnectionsOnOneFileLoseNothing) {
    dbtest::TempDir dir;
    const auto path = dir / "shared.sqlite";
    CheckBoard(
        [&](engine::MainThreadQueue& queue) -> std::unique_ptr<platform::DocumentDatabase> {
            std::string error;
            auto db = platform::SqliteDatabase::Open(path, queue, &error);
            if (!db) ADD_FAILURE() << error;
            return db;
        },
        8, 50);
}

}  // namespace
