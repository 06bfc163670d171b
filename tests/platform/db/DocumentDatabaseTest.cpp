// One suite for every backend: what the game relies on, whichever store is behind it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/DbTestSupport.h"
#include "platform/db/DocumentDatabase.h"
#include "platform/db/OfflineSafeDatabase.h"
#include "platform/db/PostgresDatabase.h"
#include "platform/db/SqliteDatabase.h"

using namespace platform;

namespace {

// Both PostgreSQL values need a test server. OfflineSafePostgreSQL puts the same PostgresDatabase
// inside an OfflineSafeDatabase, which keeps a local outbox file, so the wrapper is held to the
// same behaviour as the plain stores.
enum class Backend { SQLite, PostgreSQL, OfflineSafePostgreSQL };

// Gives each instance a readable suffix in place of an index. GoogleTest accepts only letters,
// digits and underscores here, so a new backend's name must keep to them.
std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
        case Backend::SQLite:
            return "SQLite";
        case Backend::PostgreSQL:
            return "PostgreSQL";
        case Backend::OfflineSafePostgreSQL:
            return "OfflineSafePostgreSQL";
    }
    return "Unknown";
}

class DocumentDatabaseTest : public testing::TestWithParam<Backend> {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so db_ may stay null
    // there. SQLite needs no server and runs even without the URL.
    void SetUp() override {
        if (GetParam() != Backend::SQLite && dbtest::TestDatabaseUrl().empty())
            GTEST_SKIP() << "ARENA_TEST_DATABASE_URL is not set: no PostgreSQL server to test against";
        db_ = Open();
        // A fatal failure in SetUp also stops the body, which is why the tests use db_ without
        // checking it.
        ASSERT_NE(db_, nullptr);
    }

    // A new connection to the same store.
    std::unique_ptr<DocumentDatabase> Open() {
        // Each call leads to the same place: the same file under dir_ for SQLite, the same server
        // for PostgreSQL, and the same server plus the same outbox file for the offline-safe
        // store. A document written through one connection can therefore be looked for through
        // another.
        switch (GetParam()) {
            case Backend::SQLite:
                return SqliteDatabase::Open(dir_ / "arena.sqlite", queue_);
            case Backend::PostgreSQL:
                return std::make_unique<PostgresDatabase>(dbtest::TestDatabaseUrl(), queue_);
            case Backend::OfflineSafePostgreSQL:
                return OfflineSafeDatabase::Open(std::make_unique<PostgresDatabase>(dbtest::TestDatabaseUrl(), queue_),
                                                 dir_ / "outbox.sqlite", queue_);
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so db_ goes first, while the queue it was given and
    // the folder holding its files still exist. Keep db_ below both.
    dbtest::TempDir dir_;
    engine::MainThreadQueue queue_;
    // The server is shared between runs: a fresh collection keeps each test to itself.
    const std::string collection_ = dbtest::RandomName("test_");
    std::unique_ptr<DocumentDatabase> db_;
};

TEST_P(DocumentDatabaseTest, RoundTripKeepsKeyOrderAndValueKinds) {
    // The two Wheel numbers are the ends of the int64_t range. A store that passed them through a
    // double would turn 9223372036854775807 into 9223372036854775808, so they reveal any loss of
    // precision. The empty list and empty map must also come back as what they were.
    const Document doc = Document::parse(R"({
        "zeta": 1, "Alpha": "text with ä and \"quotes\"", "mid": -7,
        "Timers": {"Wheel": {"Time": 9223372036854775807, "Amount": -9223372036854775808}, "Ad": {"Time": 0}},
        "list": [3, "two", {"b": 1, "a": 2}, []], "empty": {}, "Currency": 25
    })");
    ASSERT_TRUE(db_->SetNow(collection_, "player", doc));

    // Read through another connection, so the answer comes from storage, not from memory.
    auto other = Open();
    ReadResult r = other->GetNow(collection_, "player", Source::Server);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.document.has_value());
    EXPECT_EQ(r.document->dump(), doc.dump());  // dump keeps key order, so this checks order too
    const auto& time = (*r.document)["Timers"]["Wheel"]["Time"];
    // The kind is checked apart from the value, because get<int64_t>() would also convert a
    // floating-point number without complaint.
    EXPECT_TRUE(time.is_number_integer());
    EXPECT_EQ(time.get<int64_t>(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ((*r.document)["Timers"]["Wheel"]["Amount"].get<int64_t>(), std::numeric_limits<int64_t>::min());
}

// ok says whether the read worked, and document says whether anything was there. Callers need both
// to tell a player without a save from a store that could not answer.
TEST_P(DocumentDatabaseTest, MissingDocumentIsASuccessfulReadWithNoDocument) {
    ReadResult r = db_->GetNow(collection_, "nobody", Source::Default);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.document.has_value());
}

TEST_P(DocumentDatabaseTest, SetReplacesTheWholeDocument) {
    ASSERT_TRUE(db_->SetNow(collection_, "p", Document{{"a", 1}, {"b", 2}}));
    ASSERT_TRUE(db_->SetNow(collection_, "p", Document{{"c", 3}}));
    ReadResult r = db_->GetNow(collection_, "p", Source::Server);
    ASSERT_TRUE(r.ok && r.document);
    // A store that merged instead of replacing would still hold a and b here and give three keys.
    EXPECT_EQ(*r.document, (Document{{"c", 3}}));
}

TEST_P(DocumentDatabaseTest, TransactionBodySeesTheStoredDocumentAndItsResultIsWritten) {
    // The first call finds nothing, starts from {"keep": "me"} and returns count 1. The second is
    // handed that stored document and returns count 2. Had the first result not been written, or
    // not been passed in, count would stay at 1.
    auto increment = [](const std::optional<Document>& current) -> std::optional<Document> {
        Document next = current ? *current : Document{{"keep", "me"}};
        next["count"] = next.value("count", 0) + 1;
        return next;
    };
    TransactionResult first = db_->RunTransactionNow(collection_, "board", increment);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.committed);
    TransactionResult second = db_->RunTransactionNow(collection_, "board", increment);
    ASSERT_TRUE(second.ok && second.committed) << second.error;
    EXPECT_EQ(*second.document, (Document{{"keep", "me"}, {"count", 2}}));
    // The document in the result has to match what a later read finds, so a caller may use it
    // without reading again.
    EXPECT_EQ(*db_->GetNow(collection_, "board", Source::Server).document, *second.document);
}

TEST_P(DocumentDatabaseTest, AbortedTransactionWritesNothing) {
    ASSERT_TRUE(db_->SetNow(collection_, "full", Document{{"playerCount", 50}}));
    // An empty optional is how a body declines to write. That is a decision and not an error, so
    // ok stays true while committed is false.
    auto abort = [](const std::optional<Document>&) -> std::optional<Document> { return std::nullopt; };

    TransactionResult existing = db_->RunTransactionNow(collection_, "full", abort);
    EXPECT_TRUE(existing.ok) << existing.error;
    EXPECT_FALSE(existing.committed);
    ASSERT_TRUE(existing.document.has_value());  // what the body saw
    EXPECT_EQ(*db_->GetNow(collection_, "full", Source::Server).document, (Document{{"playerCount", 50}}));

    // Aborting on a missing document must not leave an empty one behind.
    TransactionResult missing = db_->RunTransactionNow(collection_, "none", abort);
    EXPECT_TRUE(missing.ok && !missing.committed) << missing.error;
    ReadResult r = db_->GetNow(collection_, "none", Source::Server);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.document.has_value());
}

// A body's result that is not a map would be stored as a document nobody can read back, so it is
// refused the way a body that throws is: nothing written, the caller told, the failure logged.
TEST_P(DocumentDatabaseTest, TransactionBodyThatMakesNoMapFailsAndStoresNothing) {
    // Nested and with two keys, so that a partial overwrite or a changed key order would show in
    // the text comparison below.
    const Document kept{{"Currency", 25}, {"Timers", {{"Wheel", {{"Time", 9}}}}}};
    ASSERT_TRUE(db_->SetNow(collection_, "kept", kept));
    // The value is captured by copy, so the body owns what it returns and gives the same result on
    // both of its runs. The null case yields an optional that holds a null document, which differs
    // from the empty optional that means abort.
    auto making = [](Document made) {
        return TransactionBody([made](const std::optional<Document>&) { return std::optional<Document>(made); });
    };
    const std::pair<const char*, TransactionBody> bodies[] = {
        {"list", making(Document::array({1, 2}))},
        {"empty list", making(Document::array())},
        {"text", making("Currency")},
        {"number", making(25)},
        {"null", making(nullptr)},
        {"throws", [](const std::optional<Document>&) -> std::optional<Document> { throw std::runtime_error("no"); }},
    };
    auto other = Open();
    for (const auto& [what, body] : bodies) {
        for (const std::string id : {"kept", "missing"}) {
            SCOPED_TRACE(std::string(what) + " on " + id);
            // Capturing starts just before the transaction and ends just after it, so the log
            // holds what this one call printed and not the output of an earlier case.
            testing::internal::CaptureStderr();
            TransactionResult r = db_->RunTransactionNow(collection_, id, body);
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.committed);
            // The message has to name the document as collection/id, for example a collection name
            // followed by /kept, and the log must contain that same message in full.
            EXPECT_NE(r.error.find(collection_ + "/" + id), std::string::npos) << r.error;
            EXPECT_NE(log.find(r.error), std::string::npos) << log;

            // Read through another connection, so the answer comes from storage.
            ReadResult stored = other->GetNow(collection_, id, Source::Server);
            ASSERT_TRUE(stored.ok) << stored.error;
            // A refused result must leave an existing document as it was and must not create one
            // where there was none, so each body is tried on both.
            if (id == "kept") {
                ASSERT_TRUE(stored.document.has_value());
                EXPECT_EQ(DocumentToText(*stored.document), DocumentToText(kept));
            } else {
                EXPECT_FALSE(stored.document.has_value());
            }
        }
    }
}

// Eight connections each add 1 to the same document 25 times, so the end value must be 200. If two
// transactions read the same n and both wrote n + 1, one addition would vanish and the total would
// fall short. The document does not exist at first, so the threads also compete to create it.
TEST_P(DocumentDatabaseTest, ConcurrentTransactionsOnOneDocumentLoseNoUpdate) {
    constexpr int kThreads = 8, kIncrements = 25;
    std::vector<std::unique_ptr<DocumentDatabase>> connections;
    for (int i = 0; i < kThreads; ++i) connections.push_back(Open());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (auto& connection : connections) {
        // The raw pointer is copied into the lambda, so each thread keeps its own connection
        // whatever the loop does next. The vector owns the connections and outlives the threads,
        // which are joined below.
        threads.emplace_back([&, c = connection.get()] {
            for (int i = 0; i < kIncrements; ++i) {
                auto r = c->RunTransactionNow(collection_, "counter", [](const std::optional<Document>& cur) {
                    Document next = cur ? *cur : Document::object();
                    next["n"] = next.value("n", int64_t{0}) + 1;
                    return std::optional<Document>(next);
                });
                // Counted in an atomic because all the threads report here. The main thread checks
                // the total after the joins.
                if (!r.ok || !r.committed) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    ReadResult r = db_->GetNow(collection_, "counter", Source::Server);
    ASSERT_TRUE(r.ok && r.document) << r.error;
    EXPECT_EQ((*r.document)["n"].get<int64_t>(), kThreads * kIncrements);
}

// Saves made one after another through the kept slots: each answers in order with its own token
// and outcome, the last one is what is stored, a document that is no map is refused, and a caller
// that went away hears nothing of its saves.
TEST_P(DocumentDatabaseTest, SavesAnswerInOrderStoreTheLastAndForgetGoneCallers) {
    struct Heard {
        std::vector<std::pair<int64_t, bool>> answers;
    };
    // The callback captures nothing: context leads back to the caller's Heard, and the token tells
    // which save is being answered.
    const auto note = [](void* context, int64_t token, bool ok) {
        static_cast<Heard*>(context)->answers.push_back({token, ok});
    };
    Heard player, gone;
    // The long document goes first and short ones follow, so text left over from an earlier save
    // in a reused slot would spoil a later one.
    Document big = Document::object();
    for (int i = 0; i < 100; ++i) big["k" + std::to_string(i)] = {{"Amount", i}};
    const Document documents[] = {big, Document{{"z", 1}, {"a", "ä"}}, Document::array(), Document{{"last", 3}}};
    // Tokens are 10 * round + i, so the first round uses 0 to 3 and the second 10 to 13, which
    // lets the expected list prove order across both rounds.
    for (int round = 0; round < 2; ++round)  // the second round reuses the first one's slots
        for (int64_t i = 0; i < 4; ++i) {
            db_->Save(collection_, "p", documents[i], note, &player, 10 * round + i);
            db_->Save(collection_, "q", documents[i], note, &gone, i);
        }
    // Answers are delivered by Drain, so forgetting the caller before it means that none of its
    // eight reach gone. The saves themselves still go ahead, as the check of document q below
    // shows.
    DocumentDatabase::ForgetSaves(&gone);
    db_->WaitForRequests();
    queue_.Drain();
    // Tokens 2 and 12 belong to the array, which is no map. The saves after them still succeed, so
    // one refusal does not hold up the rest.
    const std::vector<std::pair<int64_t, bool>> expected = {{0, true},  {1, true},  {2, false},  {3, true},
                                                            {10, true}, {11, true}, {12, false}, {13, true}};
    EXPECT_EQ(player.answers, expected);
    EXPECT_TRUE(gone.answers.empty());
    for (const char* id : {"p", "q"}) {
        ReadResult r = Open()->GetNow(collection_, id, Source::Server);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_TRUE(r.document.has_value()) << id;
        EXPECT_EQ(r.document->dump(), documents[3].dump()) << id;
    }
}

TEST_P(DocumentDatabaseTest, AsyncCompletionsRunOnlyInsideTheMainThreadDrainAndInOrder) {
    const auto mainThread = std::this_thread::get_id();
    bool draining = false;
    std::vector<std::string> order;
    // Every completion passes through here. draining is true only around the Drain call below, so
    // a callback run by the worker, or directly inside the request, fails at least one of the two
    // checks.
    auto note = [&](const std::string& what) {
        EXPECT_TRUE(draining) << what << " completed outside a drain";
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
        order.push_back(what);
    };
    std::optional<Document> seen;
    int64_t serverMs = 0;

    // The four requests are issued without waiting for one another, and the later ones depend on
    // the earlier: the read must see v = 1, after the set and before the transaction raises it to
    // 2.
    db_->Set(collection_, "p", Document{{"v", 1}}, [&](bool ok) {
        EXPECT_TRUE(ok);
        note("set");
    });
    db_->Get(collection_, "p", Source::Default, [&](ReadResult r) {
        seen = r.document;
        note("get");
    });
    db_->RunTransaction(
        collection_, "p",
        [](const std::optional<Document>& cur) {
            return std::optional<Document>(Document{{"v", cur->at("v").get<int>() + 1}});
        },
        [&](TransactionResult r) {
            EXPECT_TRUE(r.committed);
            note("transaction");
        });
    db_->ServerTime([&](TimeResult t) {
        EXPECT_TRUE(t.ok);
        serverMs = t.unixMs;
        note("time");
    });

    // The worker has posted a completion, but nothing runs until the main thread drains.
    const auto posted = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits at most 20 seconds for the first completion. order must still be empty at that point,
    // although the queue is not.
    while (queue_.empty() && std::chrono::steady_clock::now() < posted)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(queue_.empty());
    EXPECT_TRUE(order.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The completions may be posted at different moments, so one drain need not find all four. The
    // deadline turns a lost completion into a failed comparison instead of a hang.
    while (order.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        draining = true;
        queue_.Drain();
        draining = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"set", "get", "transaction", "time"}));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, (Document{{"v", 1}}));
    const int64_t localMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The tolerance of one minute allows for clocks that differ between server and test machine. A
    // value in seconds would be about a thousand times too small and miss by far.
    EXPECT_NEAR(static_cast<double>(serverMs), static_cast<double>(localMs), 60000.0);  // milliseconds, not seconds
}

// Runs each TEST_P above once per backend, under names such as
// Backends/DocumentDatabaseTest.SetReplacesTheWholeDocument/SQLite.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentDatabaseTest,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL, Backend::OfflineSafePostgreSQL),
                         BackendName);

}  // namespace
