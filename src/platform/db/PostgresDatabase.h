#pragma once
// The document database on a PostgreSQL server (libpq), shared by every player that points at the
// same server. One table "arena_documents" (collection, id, document as json so key order and
// 64-bit numbers come back exactly as written, updated), and the board submission's functions
// (PostgresBoardRule). Every value goes in as a query parameter. A dropped connection is
// re-opened on the next request, so the object can be made while the server is down.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/db/BoardBatcher.h"
#include "platform/db/DocumentDatabase.h"
#include "platform/db/PostgresBoardRule.h"

struct pg_conn;

namespace platform {

// The connection string with any password replaced by "****"; both the key=value form
// ("host=h password=secret") and the URI form ("postgresql://user:secret@h/db?password=x").
std::string RedactConnectionString(const std::string& connectionString);

class PostgresDatabase final : public DocumentDatabase {
public:
    // applicationName shows in pg_stat_activity (lets tests pick out their own connections).
    PostgresDatabase(std::string connectionString, engine::MainThreadQueue& queue,
                     std::string applicationName = "pellet-arena");
    ~PostgresDatabase() override;

    // Connects now if not connected; false (and logged) when the server cannot be reached.
    bool Connect();

    ReadResult GetNow(const std::string& collection, const std::string& id, Source source) override;
    bool SetNow(const std::string& collection, const std::string& id, const Document& document) override;
    TransactionResult RunTransactionNow(const std::string& collection, const std::string& id,
                                        const TransactionBody& body) override;
    // One statement on the server (PostgresBoardRule); submissions of this process to the same
    // board that arrive while one is in flight share the next commit (BoardBatcher).
    TransactionResult SubmitToBoardNow(const std::string& collection, const std::string& id,
                                       const BoardSubmission& submission) override;
    // now() of the server.
    TimeResult ServerTimeNow() override;
    std::string Describe() const override;

private:
    bool EnsureConnectedLocked(std::string* error);
    bool ConnectionLostLocked() const;
    TransactionResult RunTransactionLocked(const std::string& collection, const std::string& id,
                                           const TransactionBody& body);
    void SendBoardTurns(const std::string& collection, const std::string& id,
                        const std::vector<BoardBatcher::Turn*>& turns, const PostgresBoardRule::Forecast* forecast);

    std::string connectionString_;
    std::string applicationName_;
    pg_conn* conn_ = nullptr;
    bool tableReady_ = false;
    bool connectFailed_ = false;
    bool boardRuleReady_ = false;   // the server holds the board's functions
    bool boardRuleFailed_ = false;  // and if not, that was said once
    std::mutex mutex_;
};

}  // namespace platform
