/*
 * Keeps unsent documents in one SQLite table keyed by collection and id. Open checks the file,
 * then sets up the journal and the table; after that Put, Find, List and both Remove methods each
 * lock the mutex and run one statement through the helper Run. Values go in and come out as text,
 * and the time stored by Put gives List its oldest-first order. The connection belongs to the
 * Outbox and closes with it.
 */
#include "platform/db/Outbox.h"

#include <chrono>
#include <cstdio>

#include <sqlite3.h>

namespace platform {

namespace {

// How long a statement waits for another connection's lock before it fails: 2 seconds.
constexpr int kBusyTimeoutMs = 2000;

// Runs one statement to its end, with params[0] bound to ?1, params[1] to ?2 and so on. True only
// when SQLite reports completion; on false the reason is in sqlite3_errmsg. Callers hold the
// Outbox mutex or, in Open, are the connection's only user.
bool Run(sqlite3* db, const char* sql, const std::vector<std::string>& params,
         std::vector<std::vector<std::string>>* rows = nullptr) {
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves st null, so there is nothing to finalize.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                          SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!rows) continue;
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // The text is fetched before its byte count, since fetching may convert the value and
            // change its length. SQL NULL becomes an empty string.
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, c))) : std::string());
        }
        rows->push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // An error here is not reported on its own; without the directory the open below fails and
    // names the path.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.string().c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it must be closed too. The
    // reason arrives as a std::string, copied before the close ends the life of sqlite3_errmsg's
    // text.
    auto fail = [&](const std::string& why) -> std::unique_ptr<Outbox> {
        std::string message = "outbox file " + path.string() + ": " + why;
        std::fprintf(stderr, "%s\n", message.c_str());
        if (error) *error = message;
        if (db) sqlite3_close_v2(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Opening does not read the file yet; this first query does, so a file that is no database is
    // caught here. A new, empty file passes.
    if (!Run(db, "SELECT count(*) FROM sqlite_schema", {}))
        return fail(std::string("not a readable SQLite database (") + sqlite3_errmsg(db) + ")");
    std::vector<std::vector<std::string>> existing;
    Run(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'outbox'", {}, &existing);
    // Someone else's table of that name: refuse before anything is written.
    if (!existing.empty() && !Run(db, "SELECT collection, id, document, updated FROM outbox LIMIT 0", {}))
        return fail(std::string("table outbox is not usable (") + sqlite3_errmsg(db) + ")");
    // The journal mode is recorded in the file itself, which is why it waits until the table check
    // has passed.
    Run(db, "PRAGMA journal_mode=WAL", {});
    // FULL: an unsent save is exactly what must survive a power cut.
    Run(db, "PRAGMA synchronous=FULL", {});
    // An existing table is left as it is by IF NOT EXISTS, so the columns are checked again
    // afterwards. LIMIT 0 fetches nothing, but the statement only prepares if all four columns
    // exist. Put's ON CONFLICT relies on this primary key.
    if (!Run(db,
             "CREATE TABLE IF NOT EXISTS outbox (collection TEXT NOT NULL, id TEXT NOT NULL, document TEXT NOT NULL, "
             "updated INTEGER NOT NULL, PRIMARY KEY (collection, id))",
             {}) ||
        !Run(db, "SELECT collection, id, document, updated FROM outbox LIMIT 0", {}))
        return fail(std::string("table outbox is not usable (") + sqlite3_errmsg(db) + ")");
    return std::unique_ptr<Outbox>(new Outbox(path, db));
}

Outbox::Outbox(std::filesystem::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

Outbox::~Outbox() { sqlite3_close_v2(db_); }

bool Outbox::Put(const std::string& collection, const std::string& id, const std::string& documentText) {
    std::lock_guard lock(mutex_);
    // Wall-clock time, because the order must still make sense after a restart, when a steady
    // clock may have begun again.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The time is bound as text, but the column's INTEGER affinity turns it into a number, so List
    // sorts by value and not by characters. Replacing a document renews its time and moves it to
    // the end of the queue.
    bool ok = Run(db_,
                  "INSERT INTO outbox(collection, id, document, updated) VALUES(?1, ?2, ?3, ?4) "
                  "ON CONFLICT(collection, id) DO UPDATE SET document = excluded.document, updated = excluded.updated",
                  {collection, id, documentText, std::to_string(now)});
    if (!ok)
        std::fprintf(stderr, "outbox file %s: cannot keep %s/%s: %s\n", path_.string().c_str(), collection.c_str(),
                     id.c_str(), sqlite3_errmsg(db_));
    return ok;
}

// Gives nullopt both when nothing is waiting and when the query fails. The primary key allows one
// row at most.
std::optional<std::string> Outbox::Find(const std::string& collection, const std::string& id) {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::string>> rows;
    if (!Run(db_, "SELECT document FROM outbox WHERE collection = ?1 AND id = ?2", {collection, id}, &rows) ||
        rows.empty())
        return std::nullopt;
    return rows[0][0];
}

// Returns copies and releases the lock, so a caller can spend time sending them and call Put or
// Remove meanwhile; holding the mutex through a Remove would deadlock.
std::vector<Outbox::Entry> Outbox::List() {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::string>> rows;
    Run(db_, "SELECT collection, id, document FROM outbox ORDER BY updated", {}, &rows);
    std::vector<Entry> entries;
    for (auto& r : rows) entries.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2])});
    return entries;
}

// True means the statement ran, not that a row went. If text A was listed and B was put since,
// nothing matches, B stays and the result is still true.
bool Outbox::Remove(const Entry& sent) {
    std::lock_guard lock(mutex_);
    return Run(db_, "DELETE FROM outbox WHERE collection = ?1 AND id = ?2 AND document = ?3",
               {sent.collection, sent.id, sent.documentText});
}

// Deletes whatever text the entry holds, for a caller whose own newer document has already reached
// the server.
bool Outbox::Remove(const std::string& collection, const std::string& id) {
    std::lock_guard lock(mutex_);
    return Run(db_, "DELETE FROM outbox WHERE collection = ?1 AND id = ?2", {collection, id});
}

}  // namespace platform
