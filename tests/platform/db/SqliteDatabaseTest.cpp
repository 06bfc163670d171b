/*
 * Tests how the SQLite store treats its file: which files it refuses, what survives a restart or a
 * kill, how several processes share it, and what it reports when the disk is full or read-only.
 * Most tests open a store on a path in a temporary folder, close it by leaving a scope, and then
 * inspect the raw bytes or open the file again. Two tests fork, because a sudden death and access
 * from separate processes cannot be shown with threads. Children open their own connection and
 * report back through their exit status or signal.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/db/DbTestSupport.h"
#include "platform/db/SqliteDatabase.h"
#include "support/SmallDisk.h"

using namespace platform;

namespace {

// A file that cannot be opened reads as an empty string, so a before and after comparison also
// works where no file exists.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed by the end of this statement,
// before a test opens it.
void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

struct ForeignFile {
    const char* name;
    // A std::string and not a C string, because the binary case contains zero bytes. Its length of
    // 16 is given explicitly for the same reason.
    std::string bytes;
};

TEST(SqliteDatabaseTest, FileThatIsNotADatabaseIsRefusedAndLeftByteIdentical) {
    const ForeignFile cases[] = {
        {"text", "player progress, do not lose\n"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(4096, '\x7f')},
        {"json", R"({"users": {"abc": {"Currency": 25}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dbtest::TempDir dir;
        const auto path = dir / "arena.sqlite";
        WriteBytes(path, c.bytes);
        engine::MainThreadQueue queue;
        std::string error;
        EXPECT_EQ(SqliteDatabase::Open(path, queue, &error), nullptr);
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_TRUE(ReadBytes(path) == c.bytes) << "file changed";
        // A -wal file would mean that SQLite had already begun to work on a file that is not a
        // database.
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
    }
}

TEST(SqliteDatabaseTest, DatabaseWithAForeignDocumentsTableIsRefusedAndUntouched) {
    dbtest::TempDir dir;
    const auto path = dir / "arena.sqlite";
    sqlite3* raw = nullptr;
    // Made through SQLite directly: a valid database whose documents table has other columns.
    // Refusal must therefore depend on the table's shape and not just on the file format.
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE documents (title TEXT); INSERT INTO documents VALUES ('mine');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closed before the bytes are taken, so that nothing of this connection is still to be
    // written.
    sqlite3_close(raw);
    const std::string before = ReadBytes(path);

    engine::MainThreadQueue queue;
    std::string error;
    EXPECT_EQ(SqliteDatabase::Open(path, queue, &error), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
}

TEST(SqliteDatabaseTest, RestartFindsTheSavedDocumentsIncludingOneSavedJustBeforeQuitting) {
    dbtest::TempDir dir;
    const auto path = dir / "data" / "arena.sqlite";  // the folder is made on first open
    {
        engine::MainThreadQueue queue;
        auto db = SqliteDatabase::Open(path, queue);
        ASSERT_NE(db, nullptr);
        bool done = false;
        // done takes the value of ok, so a failed save runs into DrainUntil's limit instead of
        // passing as finished.
        db->Set("users", "u1", Document{{"Currency", 25}, {"userId", "u1"}}, [&](bool ok) { done = ok; });
        ASSERT_TRUE(dbtest::DrainUntil(queue, [&] { return done; }));
        // Queued but never drained: closing still writes it.
        db->Set("users", "u2", Document{{"Currency", 7}}, nullptr);
    }
    engine::MainThreadQueue queue;
    auto db = SqliteDatabase::Open(path, queue);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(*db->GetNow("users", "u1", Source::Default).document, (Document{{"Currency", 25}, {"userId", "u1"}}));
    EXPECT_EQ(*db->GetNow("users", "u2", Source::Default).document, (Document{{"Currency", 7}}));
}

// A process killed at once after a save was reported done (no close, no checkpoint) leaves the
// save readable: for a new player's first save into a new file and for a returning player's.
TEST(SqliteDatabaseTest, ASaveReportedDoneSurvivesTheProcessBeingKilledRightAfter) {
    struct Case {
        const char* name;
        bool existingFile;
    };
    for (const Case c : {Case{"new file, first save", false}, Case{"existing file, later save", true}}) {
        SCOPED_TRACE(c.name);
        dbtest::TempDir dir;
        const auto path = dir / "arena.sqlite";
        // This first store is closed before the fork, so the child starts from a file at rest,
        // with a save of 1 to be replaced by 42.
        if (c.existingFile) {
            engine::MainThreadQueue queue;
            auto db = SqliteDatabase::Open(path, queue);
            ASSERT_NE(db, nullptr);
            ASSERT_TRUE(db->SetNow("users", "u1", Document{{"Currency", 1}}));
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must never return into the test runner, or the remaining tests would run
        // twice. It ends by SIGKILL once the save is reported, or by _exit(1) if opening or saving
        // did not work.
        if (pid == 0) {
            engine::MainThreadQueue queue;
            auto db = SqliteDatabase::Open(path, queue);
            bool saved = false;
            if (db) db->Set("users", "u1", Document{{"Currency", 42}}, [&](bool ok) { saved = ok; });
            if (db && dbtest::DrainUntil(queue, [&] { return saved; })) ::kill(::getpid(), SIGKILL);
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Only death by SIGKILL proves that the save was reported first. Any other ending would
        // make the read below meaningless.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not reported done";
        engine::MainThreadQueue queue;
        auto db = SqliteDatabase::Open(path, queue);
        ASSERT_NE(db, nullptr);
        const ReadResult read = db->GetNow("users", "u1", Source::Default);
        ASSERT_TRUE(read.ok && read.document);
        EXPECT_EQ(*read.document, (Document{{"Currency", 42}}));
    }
}

// A new save file is built aside and renamed into place: it comes whole, already in WAL mode,
// with nothing left beside it.
TEST(SqliteDatabaseTest, NewFileAppearsWholeInWalModeWithNothingBesideIt) {
    dbtest::TempDir dir;
    const auto path = dir / "arena.sqlite";
    {
        engine::MainThreadQueue queue;
        auto db = SqliteDatabase::Open(path, queue);
        ASSERT_NE(db, nullptr);
        EXPECT_TRUE(db->SetNow("users", "u1", Document{{"Currency", 3}}));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // The comparison covers the whole folder, so a leftover temporary file, -wal or -shm would
    // fail it.
    EXPECT_EQ(names, std::vector<std::string>{"arena.sqlite"});
    // Every SQLite database starts with a 16-byte text that includes its closing zero, hence the
    // explicit length below. Bytes 18 and 19 hold the write and read format versions, where 2
    // stands for WAL and 1 for the older rollback journal.
    const std::string header = ReadBytes(path).substr(0, 20);
    ASSERT_EQ(header.size(), 20u);
    EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
    EXPECT_EQ(header[18], 2) << "WAL write version";
    EXPECT_EQ(header[19], 2) << "WAL read version";
    engine::MainThreadQueue queue;
    auto again = SqliteDatabase::Open(path, queue);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*again->GetNow("users", "u1", Source::Default).document, (Document{{"Currency", 3}}));
}

TEST(SqliteDatabaseTest, SeveralProcessesIncrementingOneDocumentLoseNoUpdate) {
    dbtest::TempDir dir;
    const auto path = dir / "arena.sqlite";
    engine::MainThreadQueue queue;
    // Opened before the forks, so the file and its tables exist when the children start. The
    // parent leaves this connection idle until they have finished.
    auto db = SqliteDatabase::Open(path, queue);
    ASSERT_NE(db, nullptr);
    constexpr int kProcesses = 4, kIncrements = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::MainThreadQueue childQueue;
            // Each child opens its own connection, because a SQLite connection must not be used
            // across a fork.
            auto own = SqliteDatabase::Open(path, childQueue);
            // A failed open counts as one failure and skips the loop, so it still reaches the
            // parent through the exit status.
            int failures = own ? 0 : 1;
            for (int i = 0; own && i < kIncrements; ++i) {
                auto r = own->RunTransactionNow("leaderboards", "202612", [](const std::optional<Document>& cur) {
                    Document next = cur ? *cur : Document::object();
                    next["playerCount"] = next.value("playerCount", int64_t{0}) + 1;
                    return std::optional<Document>(next);
                });
                if (!r.committed) ++failures;
            }
            // _exit runs no destructors, so the store is closed by hand first.
            own.reset();
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto r = db->GetNow("leaderboards", "202612", Source::Server);
    ASSERT_TRUE(r.ok && r.document);
    // Four processes with 25 additions each must give 100. The parent's older connection has to
    // see what the others wrote.
    EXPECT_EQ((*r.document)["playerCount"].get<int64_t>(), kProcesses * kIncrements);
}

TEST(SqliteDatabaseTest, FullDiskOrReadOnlyFolderIsNamedAsSuchAndTheSaveIsLeftAlone) {
    struct Case {
        const char* name;
        bool existingSave;
        bool readOnly;  // else full
        const char* says;
        SqliteDatabase::OpenProblem problem;
    };
    const Case cases[] = {
        {"full disk, existing save", true, false, "the disk is full", SqliteDatabase::OpenProblem::DiskFull},
        {"full disk, first launch", false, false, "the disk is full", SqliteDatabase::OpenProblem::DiskFull},
        {"read-only folder, existing save", true, true, "read-only", SqliteDatabase::OpenProblem::ReadOnly},
        {"read-only folder, first launch", false, true, "read-only", SqliteDatabase::OpenProblem::ReadOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The work happens on a small disk of 256 KiB. The lambda hands its findings back as one
        // text, outcome|problem|same or changed|error, which is compared outside.
        const auto outcome = smalldisk::Run(256 * 1024, [&](const std::filesystem::path& disk) {
            const auto path = disk / "arena.sqlite";
            if (c.existingSave) {
                // The scope closes this store before the bytes are read and before the disk is
                // filled or made read-only.
                engine::MainThreadQueue queue;
                auto db = SqliteDatabase::Open(path, queue);
                if (!db || !db->SetNow("users", "u1", Document{{"Currency", 999}})) return std::string("no save made");
            }
            const std::string before = ReadBytes(path);
            // The comma expression fills the disk and then yields false, so the early return is
            // taken only when making the disk read-only fails.
            if (c.readOnly ? !smalldisk::MakeReadOnly(disk) : (smalldisk::Fill(disk), false))
                return std::string("cannot make the disk read-only");
            engine::MainThreadQueue queue;
            std::string error;
            // Starts as None, so a refusal that sets no problem does not match the expected
            // number.
            auto problem = SqliteDatabase::OpenProblem::None;
            const bool opened = SqliteDatabase::Open(path, queue, &error, &problem) != nullptr;
            return std::string(opened ? "opened" : "refused") + "|" + std::to_string(int(problem)) + "|" +
                   (ReadBytes(path) == before ? "same" : "changed") + "|" + error;
        });
        if (!outcome.mounted) GTEST_SKIP() << outcome.why;
        // Compares only the fixed beginning, for example refused, the number and same. The message
        // after it varies with the path, so it is searched for its key phrase instead.
        const std::string expected = std::string("refused|") + std::to_string(int(c.problem)) + "|same|";
        EXPECT_EQ(outcome.report.substr(0, expected.size()), expected) << outcome.report;
        EXPECT_NE(outcome.report.find(c.says), std::string::npos) << outcome.report;
        // A player told that the save is unreadable might throw away a good file, so a disk
        // problem must not be reported in those words.
        EXPECT_EQ(outcome.report.find("not a readable SQLite database"), std::string::npos) << outcome.report;
    }
}

}  // namespace
