#pragma once
// The document database in one SQLite file: table "documents" (collection, id, document as JSON
// text, updated in unix ms). WAL journal, so readers never block the writer, and several
// connections or processes may share the file. A file that is not one of ours is refused and left
// exactly as it was.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/db/DocumentDatabase.h"
#include "platform/db/DocumentTextWriter.h"

struct sqlite3;

namespace platform {

class SqliteDatabase final : public DocumentDatabase {
public:
    // Why a file could not be opened: only NotOurs means the file itself is the trouble.
    enum class OpenProblem { None, NotOurs, DiskFull, ReadOnly, Other };
    // nullptr (error names the file, also logged) when the file cannot be opened as our database.
    static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& path, engine::MainThreadQueue& queue,
                                                std::string* error = nullptr, OpenProblem* problem = nullptr);
    ~SqliteDatabase() override;

    ReadResult GetNow(const std::string& collection, const std::string& id, Source source) override;
    bool SetNow(const std::string& collection, const std::string& id, const Document& document) override;
    // Stores the text as it is: the table holds document texts.
    bool SetTextNow(const std::string& collection, const std::string& id, const std::string& text) override;
    TransactionResult RunTransactionNow(const std::string& collection, const std::string& id,
                                        const TransactionBody& body) override;
    TimeResult ServerTimeNow() override;
    std::string Describe() const override;

    const std::filesystem::path& Path() const { return path_; }

private:
    SqliteDatabase(std::filesystem::path path, sqlite3* db, engine::MainThreadQueue& queue);
    // The row written in one statement, retried while another connection holds the file; with mutex_ held.
    bool WriteText(const std::string& collection, const std::string& id, const std::string& text);

    std::filesystem::path path_;
    sqlite3* db_;
    std::mutex mutex_;           // one connection, used by the worker and by *Now callers
    DocumentTextWriter writer_;  // the text of each write, under mutex_
};

}  // namespace platform
