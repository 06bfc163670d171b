#include "platform/db/SqliteDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include <sqlite3.h>

namespace platform {

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr int kMaxAttempts = 50;

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Prepared() const { return rc_ == SQLITE_OK; }
    int PrepareCode() const { return rc_; }
    void Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    int Step() { return sqlite3_step(stmt_); }
    std::string Text(int column) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Backoff(int attempt) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    int ms = 1 + static_cast<int>(jitter() % static_cast<unsigned>(2 + attempt * 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

const char* kUpsert =
    "INSERT INTO documents(collection, id, document, updated) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(collection, id) DO UPDATE SET document = excluded.document, updated = excluded.updated";
const char* kSelect = "SELECT document FROM documents WHERE collection = ?1 AND id = ?2";

// Outcome of one read inside or outside a transaction.
struct RowRead {
    int rc = SQLITE_OK;
    bool found = false;
    std::string text;
};

RowRead ReadRow(sqlite3* db, const std::string& collection, const std::string& id) {
    RowRead out;
    Statement st(db, kSelect);
    if (!st.Prepared()) {
        out.rc = st.PrepareCode();
        return out;
    }
    st.Bind(1, collection);
    st.Bind(2, id);
    int rc = st.Step();
    if (rc == SQLITE_ROW) {
        out.found = true;
        out.text = st.Text(0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    out.rc = rc;
    return out;
}

int WriteRow(sqlite3* db, const std::string& collection, const std::string& id, const std::string& text) {
    Statement st(db, kUpsert);
    if (!st.Prepared()) return st.PrepareCode();
    st.Bind(1, collection);
    st.Bind(2, id);
    st.Bind(3, text);
    st.Bind(4, NowMs());
    int rc = st.Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
    "document TEXT NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY (collection, id))";

bool SyncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// A missing save file is built whole under a name of its own without syncing (it holds nothing
// yet), synced once and renamed into place, so it appears complete or not at all. Built in place it
// would cost a rollback-journal commit (four syncs) for the switch to WAL. False when not done (the
// file appeared meanwhile, or this file system cannot): the ordinary open then makes it.
// The folder is not synced here: the log's start (StartLog, or else the first save) syncs it when it
// makes the log beside the file, before anything is reported saved, and that keeps the rename too.
bool LayDownNewFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec) return false;
    // Unique per call, not just per process: connections of one process may open the same new file
    // at once, and one must not remove or reuse the half-built file of another.
    static std::atomic<unsigned> calls{0};
    std::filesystem::path temp = path;
    temp += ".new-" + std::to_string(::getpid()) + "-" + std::to_string(calls.fetch_add(1));
    auto removeTemp = [&] {
        for (const char* end : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::path part = temp;
            part += end;
            std::filesystem::remove(part, ec);
        }
    };
    removeTemp();
    sqlite3* db = nullptr;
    bool built = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
                 Exec(db, "PRAGMA synchronous=OFF") == SQLITE_OK && Exec(db, "PRAGMA journal_mode=WAL") == SQLITE_OK &&
                 Exec(db, kCreateTable) == SQLITE_OK;
    // The last connection's close moves the table into the file and removes the WAL.
    built = sqlite3_close(db) == SQLITE_OK && built;
    std::filesystem::path wal = temp;
    wal += "-wal";
    built = built && !std::filesystem::exists(wal, ec) && SyncPath(temp, O_RDONLY) &&
            ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
    if (!built) removeTemp();
    return built;
}

// The first commit into an empty log syncs the log's header (and the folder, for a new log) before
// it returns. Done here with a commit that changes no value, the first save of a run (a new player's
// sign-in) does not wait for the disk; an opening on a thread of its own pays it off the game's path.
// Best effort: a file that cannot take it now fails at the first real write, as it would anyway.
void StartLog(sqlite3* db) {
    int64_t current = 0;
    {
        Statement version(db, "PRAGMA user_version");
        if (!version.Prepared() || version.Step() != SQLITE_ROW) return;
        current = version.Int(0);
    }
    const std::string rewrite = "PRAGMA user_version = " + std::to_string(current);
    for (int attempt = 0; IsBusy(Exec(db, rewrite.c_str())) && attempt < kMaxAttempts; ++attempt) Backoff(attempt);
}

SqliteDatabase::OpenProblem ClassifyOpenFailure(sqlite3* db, int rc, const std::filesystem::path& path) {
    using Problem = SqliteDatabase::OpenProblem;
    const int primary = rc & 0xff;
    const int sys = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT) return Problem::DiskFull;
    if (primary == SQLITE_READONLY || sys == EROFS || sys == EACCES || sys == EPERM) return Problem::ReadOnly;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Problem::NotOurs;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (primary == SQLITE_CANTOPEN && ::access(folder.c_str(), W_OK) != 0) return Problem::ReadOnly;
    return primary == SQLITE_ERROR ? Problem::NotOurs : Problem::Other;
}

}  // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& path, engine::MainThreadQueue& queue,
                                                     std::string* error, OpenProblem* problem) {
    // `why` describes the failed step for a file that is not ours; a full disk or a folder that
    // cannot be written is said as such, since the file itself is then fine.
    auto fail = [&](sqlite3* db, int rc, const std::string& why) -> std::unique_ptr<SqliteDatabase> {
        const OpenProblem kind = ClassifyOpenFailure(db, rc, path);
        const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        std::string message = "database file " + path.string() + ": ";
        if (kind == OpenProblem::DiskFull)
            message += "the disk is full (" + detail + "); the save file is unharmed, free some space and start again";
        else if (kind == OpenProblem::ReadOnly)
            message += "the data folder " + path.parent_path().string() + " is read-only (" + detail +
                       "); the save file is unharmed, make the folder writable or choose another";
        else
            message += why;
        std::fprintf(stderr, "%s\n", message.c_str());
        if (error) *error = message;
        if (problem) *problem = kind;
        if (db) sqlite3_close_v2(db);
        return nullptr;
    };
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    LayDownNewFile(path);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.string().c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return fail(db, rc, std::string("cannot be opened (") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ")");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Reading the header first: a file that is not a database fails here, before anything is written.
    rc = Exec(db, "SELECT count(*) FROM sqlite_schema");
    if (rc != SQLITE_OK)
        return fail(db, rc, std::string("not a readable SQLite database (") + sqlite3_errmsg(db) + ")");
    // A table of that name with other columns is someone else's: refuse before anything is written
    // (even switching to WAL rewrites the header).
    auto usable = [&](std::string* why) {
        Statement probe(db, "SELECT collection, id, document, updated FROM documents LIMIT 1");
        if (!probe.Prepared()) {
            *why = std::string("table documents is not readable (") + sqlite3_errmsg(db) + ")";
            return false;
        }
        return true;
    };
    std::string why;
    {
        Statement exists(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'documents'");
        if (exists.Prepared() && exists.Step() == SQLITE_ROW && !usable(&why)) return fail(db, SQLITE_NOTADB, why);
    }
    for (int attempt = 0;; ++attempt) {
        rc = Exec(db, "PRAGMA journal_mode=WAL");
        if (!IsBusy(rc) || attempt >= kMaxAttempts) break;
        Backoff(attempt);
    }
    if (rc != SQLITE_OK) return fail(db, rc, std::string("cannot switch to WAL (") + sqlite3_errmsg(db) + ")");
    // Per connection: NORMAL under WAL cannot corrupt the file and loses nothing when the game
    // crashes; only an OS crash or power loss may roll back the last saves.
    Exec(db, "PRAGMA synchronous=NORMAL");
    for (int attempt = 0;; ++attempt) {
        rc = Exec(db, kCreateTable);
        if (!IsBusy(rc) || attempt >= kMaxAttempts) break;
        Backoff(attempt);
    }
    if (rc != SQLITE_OK) return fail(db, rc, std::string("cannot create table documents (") + sqlite3_errmsg(db) + ")");
    if (!usable(&why)) return fail(db, SQLITE_NOTADB, why);
    {
        Statement write(db, kUpsert);
        if (!write.Prepared())
            return fail(db, write.PrepareCode(),
                        std::string("table documents is not writable (") + sqlite3_errmsg(db) + ")");
    }
    StartLog(db);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(path, db, queue));
}

SqliteDatabase::SqliteDatabase(std::filesystem::path path, sqlite3* db, engine::MainThreadQueue& queue)
    : DocumentDatabase(queue), path_(std::move(path)), db_(db) {}

SqliteDatabase::~SqliteDatabase() {
    StopWorker();
    sqlite3_close_v2(db_);
}

std::string SqliteDatabase::Describe() const { return "SQLite " + path_.string(); }

ReadResult SqliteDatabase::GetNow(const std::string& collection, const std::string& id, Source) {
    std::lock_guard lock(mutex_);
    ReadResult result;
    RowRead row;
    for (int attempt = 0;; ++attempt) {
        row = ReadRow(db_, collection, id);
        if (!IsBusy(row.rc) || attempt >= kMaxAttempts) break;
        Backoff(attempt);
    }
    if (row.rc != SQLITE_OK) {
        result.error = Describe() + ": read of " + collection + "/" + id + " failed: " + sqlite3_errmsg(db_);
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return result;
    }
    if (row.found) {
        if (!ReadStoredText(row.text, result, Describe(), collection, id)) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            return result;
        }
    }
    result.ok = true;
    return result;
}

bool SqliteDatabase::SetNow(const std::string& collection, const std::string& id, const Document& document) {
    if (!IsStorable(document, *this, collection, id)) return false;
    std::lock_guard lock(mutex_);
    return WriteText(collection, id, writer_.Write(document));
}

bool SqliteDatabase::SetTextNow(const std::string& collection, const std::string& id, const std::string& text) {
    std::lock_guard lock(mutex_);
    return WriteText(collection, id, text);
}

bool SqliteDatabase::WriteText(const std::string& collection, const std::string& id, const std::string& text) {
    int rc = SQLITE_OK;
    // One statement, so the whole document lands or nothing does.
    for (int attempt = 0;; ++attempt) {
        rc = WriteRow(db_, collection, id, text);
        if (!IsBusy(rc) || attempt >= kMaxAttempts) break;
        Backoff(attempt);
    }
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "%s: write of %s/%s failed: %s\n", Describe().c_str(), collection.c_str(), id.c_str(),
                     sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

TransactionResult SqliteDatabase::RunTransactionNow(const std::string& collection, const std::string& id,
                                                    const TransactionBody& body) {
    std::lock_guard lock(mutex_);
    TransactionResult result;
    auto rollback = [this] {
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    };
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // IMMEDIATE takes the write lock before the read, so no other writer can slip in between.
        int rc = Exec(db_, "BEGIN IMMEDIATE");
        if (IsBusy(rc)) {
            rollback();
            Backoff(attempt);
            continue;
        }
        if (rc != SQLITE_OK) {
            result.error = std::string("BEGIN failed: ") + sqlite3_errmsg(db_);
            break;
        }
        RowRead row = ReadRow(db_, collection, id);
        if (IsBusy(row.rc)) {
            rollback();
            Backoff(attempt);
            continue;
        }
        if (row.rc != SQLITE_OK) {
            result.error = std::string("read failed: ") + sqlite3_errmsg(db_);
            rollback();
            break;
        }
        std::optional<std::string> stored;
        if (row.found) stored = row.text;
        std::optional<Document> current, next;
        const BodyStep step = RunTransactionBody(body, stored, current, next, result.error);
        if (step != BodyStep::Write) {
            rollback();
            if (step == BodyStep::Fail) break;
            result.ok = true;
            result.document = std::move(current);
            return result;
        }
        rc = WriteRow(db_, collection, id, DocumentToText(*next));
        if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
        if (IsBusy(rc)) {
            rollback();
            Backoff(attempt);
            continue;
        }
        if (rc != SQLITE_OK) {
            result.error = std::string("write failed: ") + sqlite3_errmsg(db_);
            rollback();
            break;
        }
        return CommittedTransaction(std::move(result), std::move(next));
    }
    return FailedTransaction(std::move(result), Describe(), collection, id, "database stayed busy");
}

TimeResult SqliteDatabase::ServerTimeNow() {
    std::lock_guard lock(mutex_);
    TimeResult result;
    Statement st(db_, "SELECT CAST((julianday('now') - 2440587.5) * 86400000.0 AS INTEGER)");
    if (st.Prepared() && st.Step() == SQLITE_ROW) {
        result.ok = true;
        result.unixMs = st.Int(0);
    } else {
        result.error = Describe() + ": clock read failed: " + sqlite3_errmsg(db_);
        std::fprintf(stderr, "%s\n", result.error.c_str());
    }
    return result;
}

}  // namespace platform
