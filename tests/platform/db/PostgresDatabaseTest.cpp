/*
 * Tests what is particular to the PostgreSQL store: passwords kept out of printed text,
 * reconnecting after a dropped connection, many clients setting up an empty database at once, and
 * saves held back while the server is away. The redaction tests need no server, while the
 * fixture's tests are skipped without one. Those use Admin, a separate libpq connection, to create
 * databases and cut off the store's connections from outside. The store under test carries its own
 * application name, so that Admin can end its sessions and no others.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <libpq-fe.h>

#include "platform/db/DbTestSupport.h"
#include "platform/db/OfflineSafeDatabase.h"
#include "platform/db/PostgresDatabase.h"

using namespace platform;

namespace {

struct RedactCase {
    const char* input;
    const char* expected;
};

TEST(RedactConnectionStringTest, HidesThePasswordInBothForms) {
    // Only the password value may change, and spacing, key spelling and the other settings must
    // come through as written. In the second case the escaped quote does not end the value, so the
    // whole quoted text becomes ****. Inputs without a password must come back unchanged.
    const RedactCase cases[] = {
        {"host=db port=5432 user=arena password=hunter2 dbname=arena",
         "host=db port=5432 user=arena password=**** dbname=arena"},
        {"password='two words \\' quote' host=db", "password=**** host=db"},
        {"host=db password = hunter2", "host=db password = ****"},
        {"host=/tmp/pg port=54329 user=postgres dbname=postgres",
         "host=/tmp/pg port=54329 user=postgres dbname=postgres"},
        {"postgresql://arena:hunter2@db:5432/arena", "postgresql://arena:****@db:5432/arena"},
        {"postgres://arena:p%40ss@db/arena?sslmode=require", "postgres://arena:****@db/arena?sslmode=require"},
        {"postgresql://arena@db/arena?sslmode=require&password=hunter2",
         "postgresql://arena@db/arena?sslmode=require&password=****"},
        {"postgresql:///arena?host=/tmp/pg", "postgresql:///arena?host=/tmp/pg"},
        // Any spelling of the key is hidden: the server refuses it, but the text is still printed.
        {"host=db PASSWORD=hunter2", "host=db PASSWORD=****"},
        {"Password = 'hunter 2' host=db", "Password = **** host=db"},
        {"postgresql://arena@db/arena?PassWord=hunter2", "postgresql://arena@db/arena?PassWord=****"},
        {"POSTGRESQL://arena:hunter2@db/arena", "POSTGRESQL://arena:****@db/arena"},
    };
    for (const auto& c : cases) EXPECT_EQ(RedactConnectionString(c.input), c.expected) << c.input;
}

TEST(RedactConnectionStringTest, FailedConnectionLogsNoPassword) {
    engine::MainThreadQueue queue;
    // The socket directory does not exist, so the attempt fails on this machine without a server.
    // The failure has to arrive as a ReadResult from GetNow.
    PostgresDatabase db("host=/nonexistent-socket-dir port=1 user=arena password=hunter2 connect_timeout=1", queue);
    testing::internal::CaptureStderr();
    ReadResult r = db.GetNow("users", "x", Source::Server);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.ok);
    // An empty log would make the search for the password pass without proving anything.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(r.error.find("hunter2"), std::string::npos) << r.error;
}

// A second connection for the test's own administration, with parameterised statements.
class Admin {
public:
    // PQconnectdb hands back a connection object even when connecting fails, so failure shows only
    // through Ok(), and the destructor must call PQfinish in either case.
    explicit Admin(const std::string& url) : conn_(PQconnectdb(url.c_str())) {}
    ~Admin() { PQfinish(conn_); }
    bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    bool Run(const std::string& sql, std::vector<std::string> params = {}) {
        // The array holds pointers into params, which is a by-value parameter and so stays alive
        // until the query has returned.
        std::vector<const char*> values;
        for (auto& p : params) values.push_back(p.c_str());
        PGresult* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
        const auto status = PQresultStatus(r);
        // Statements without rows, such as CREATE DATABASE, end in PGRES_COMMAND_OK, and a SELECT
        // ends in PGRES_TUPLES_OK. The error text belongs to the result and has to be read before
        // PQclear frees it.
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
        PQclear(r);
        return ok;
    }
    void TerminateApplication(const std::string& applicationName) {
        // pg_backend_pid() leaves out this connection, so Admin cannot end itself.
        Run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = $1 AND pid <> "
            "pg_backend_pid()",
            {applicationName});
        // Termination is asynchronous: wait until the backends are really gone.
        for (int i = 0; i < 2000 &&
                        Count("SELECT count(*) FROM pg_stat_activity WHERE application_name = $1", applicationName) > 0;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Expects a single row whose first column is a number. -1 marks a failed query, which a real
    // count can never be.
    long Count(const std::string& sql, const std::string& param) {
        const char* values[] = {param.c_str()};
        PGresult* r = PQexecParams(conn_, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0);
        long n = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? std::stol(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    }
    // Names of databases cannot be passed as $1 parameters, so they are put into the SQL text in
    // this quoted form. libpq allocates the result, so it is copied before PQfreemem.
    std::string Quoted(const std::string& identifier) {
        char* q = PQescapeIdentifier(conn_, identifier.c_str(), identifier.size());
        std::string s = q;
        PQfreemem(q);
        return s;
    }

private:
    PGconn* conn_;
};

// The test server's connection string, pointed at another database.
std::string WithDatabase(const std::string& url, const std::string& dbname) {
    // PQconninfoParse takes both the URL and the key=value form, so the result is key=value text
    // whichever form came in. A string it cannot parse gives an empty result.
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &err);
    if (!options) {
        PQfreemem(err);
        return "";
    }
    std::string out;
    for (auto* o = options; o->keyword; ++o) {
        // Options that were not given have a null value. The old dbname is dropped because the new
        // one is appended at the end.
        if (!o->val || std::string(o->keyword) == "dbname") continue;
        std::string v;
        for (const char* c = o->val; *c; ++c) {
            // Inside single quotes, a quote or a backslash needs a backslash before it: a value
            // it's is written as 'it\'s'.
            if (*c == '\'' || *c == '\\') v += '\\';
            v += *c;
        }
        out += std::string(o->keyword) + "='" + v + "' ";
    }
    PQconninfoFree(options);
    return out + "dbname='" + dbname + "'";
}

// Without a server URL, SetUp skips before admin_ is made. Otherwise it insists on a working
// connection, so the tests use admin_ unchecked.
class PostgresDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        url_ = dbtest::TestDatabaseUrl();
        if (url_.empty()) GTEST_SKIP() << "ARENA_TEST_DATABASE_URL is not set: no PostgreSQL server to test against";
        admin_ = std::make_unique<Admin>(url_);
        ASSERT_TRUE(admin_->Ok());
    }

    std::string url_;
    std::unique_ptr<Admin> admin_;
    engine::MainThreadQueue queue_;
    const std::string collection_ = dbtest::RandomName("test_");
};

TEST_F(PostgresDatabaseTest, ReconnectsAfterTheServerDroppedTheConnection) {
    const std::string app = dbtest::RandomName("arena-test-");
    PostgresDatabase db(url_, queue_, app);
    ASSERT_TRUE(db.SetNow(collection_, "p", Document{{"v", 1}}));
    // Returns once the session is gone, so db still holds a connection that is already dead. The
    // next call has to notice this and reconnect by itself. The connection is dropped again before
    // the transaction, so that both kinds of call have to recover.
    admin_->TerminateApplication(app);
    ReadResult r = db.GetNow(collection_, "p", Source::Server);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(*r.document, (Document{{"v", 1}}));
    admin_->TerminateApplication(app);
    auto t = db.RunTransactionNow(collection_, "p", [](const std::optional<Document>&) {
        return std::optional<Document>(Document{{"v", 2}});
    });
    EXPECT_TRUE(t.committed) << t.error;
}

TEST_F(PostgresDatabaseTest, ManyFirstConnectionsToAFreshDatabaseAllMakeItThroughTheTableSetUp) {
    // The new database has no tables, so all 16 connections may try to create them at the same
    // moment. Each one must still succeed, including those that find the work half done by
    // another.
    const std::string dbname = dbtest::RandomName("arena_fresh_");
    const std::string quoted = admin_->Quoted(dbname);
    ASSERT_TRUE(admin_->Run("CREATE DATABASE " + quoted));
    const std::string url = WithDatabase(url_, dbname);
    constexpr int kConnections = 16;
    std::atomic<int> connected{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i)
        threads.emplace_back([&] {
            engine::MainThreadQueue queue;
            PostgresDatabase db(url, queue, "arena-fresh");
            if (db.Connect()) ++connected;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(connected.load(), kConnections);
    // FORCE ends sessions that are still closing, which would otherwise make the drop fail.
    admin_->Run("DROP DATABASE " + quoted + " WITH (FORCE)");
}

TEST_F(PostgresDatabaseTest, PlayerSaveMadeWhileTheServerIsGoneArrivesWhenItIsBack) {
    // A database of its own, so shutting it to connections touches no other test.
    const std::string dbname = dbtest::RandomName("arena_offline_");
    const std::string quoted = admin_->Quoted(dbname);
    ASSERT_TRUE(admin_->Run("CREATE DATABASE " + quoted));
    const std::string url = WithDatabase(url_, dbname);
    const std::string app = dbtest::RandomName("arena-offline-");
    dbtest::TempDir dir;
    const auto outboxPath = dir / "outbox.sqlite";
    auto open = [&] {
        return OfflineSafeDatabase::Open(std::make_unique<PostgresDatabase>(url, queue_, app), outboxPath, queue_,
                                         std::chrono::milliseconds(50));
    };
    // Reads through a plain PostgresDatabase with another application name. It bypasses the
    // outbox, so it shows what has really reached the server, and terminating app does not touch
    // it.
    auto serverCopy = [&]() -> std::optional<Document> {
        PostgresDatabase checker(url, queue_, "arena-offline-checker");
        return checker.GetNow("users", "u1", Source::Server).document;
    };
    {
        auto db = open();
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(db->SetNow("users", "u1", Document{{"Currency", 1}}));
        EXPECT_EQ(serverCopy(), (Document{{"Currency", 1}}));

        // The server goes away mid-session.
        ASSERT_TRUE(admin_->Run("ALTER DATABASE " + quoted + " ALLOW_CONNECTIONS false"));
        admin_->TerminateApplication(app);
        // Adds only successful answers, so reaching 2 means that both saves were reported as done
        // although the server was gone.
        int answered = 0;
        for (int coins : {2, 3})
            db->Set("users", "u1", Document{{"Currency", coins}}, [&](bool ok) { answered += ok; });
        ASSERT_TRUE(dbtest::DrainUntil(queue_, [&] { return answered == 2; }));
        EXPECT_EQ(db->PendingCount(), 1u);  // only the newest is kept

        // Meanwhile the player's own reads still see the newest save; server-only reads fail.
        ReadResult local = db->GetNow("users", "u1", Source::Default);
        ASSERT_TRUE(local.ok);
        EXPECT_EQ(*local.document, (Document{{"Currency", 3}}));
        EXPECT_FALSE(db->GetNow("users", "u1", Source::Server).ok);
    }
    // Quit while offline and start again: the save is still waiting, and goes out once the server is back.
    auto db = open();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->PendingCount(), 1u);
    ASSERT_TRUE(admin_->Run("ALTER DATABASE " + quoted + " ALLOW_CONNECTIONS true"));
    EXPECT_TRUE(dbtest::DrainUntil(queue_, [&] { return db->PendingCount() == 0; }));
    EXPECT_EQ(serverCopy(), (Document{{"Currency", 3}}));

    // The store is closed before its database is dropped, so it no longer holds or reopens a
    // connection to it.
    db.reset();
    admin_->Run("DROP DATABASE " + quoted + " WITH (FORCE)");
}

}  // namespace
