#pragma once
// Wraps the server database so a player's save is never lost to a dropped network: a "users"
// document that cannot be written to the server is kept in a local outbox file (the newest one
// per player) and sent when the server answers again: before every later request, every few
// seconds from the worker while idle, and at the next start.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db/DocumentDatabase.h"
#include "platform/db/Outbox.h"

namespace platform {

class OfflineSafeDatabase final : public DocumentDatabase {
public:
    // nullptr when the outbox file cannot be opened (logged, naming the file).
    static std::unique_ptr<OfflineSafeDatabase> Open(std::unique_ptr<DocumentDatabase> server,
                                                     const std::filesystem::path& outboxPath,
                                                     engine::MainThreadQueue& queue,
                                                     std::chrono::milliseconds retryInterval = std::chrono::seconds(5),
                                                     std::string* error = nullptr);
    ~OfflineSafeDatabase() override;

    // Default source: when the server cannot be reached, a document waiting in the outbox is
    // the answer. Server source: the server or a failure.
    ReadResult GetNow(const std::string& collection, const std::string& id, Source source) override;
    // "users" documents: true when written to the server or kept in the outbox.
    bool SetNow(const std::string& collection, const std::string& id, const Document& document) override;
    TransactionResult RunTransactionNow(const std::string& collection, const std::string& id,
                                        const TransactionBody& body) override;
    TransactionResult SubmitToBoardNow(const std::string& collection, const std::string& id,
                                       const BoardSubmission& submission) override;
    TimeResult ServerTimeNow() override;
    std::string Describe() const override;

    // Sends what waits in the outbox; true when it is empty afterwards.
    bool FlushOutbox();
    size_t PendingCount();

private:
    OfflineSafeDatabase(std::unique_ptr<DocumentDatabase> server, std::unique_ptr<Outbox> outbox,
                        engine::MainThreadQueue& queue);

    static bool KeptOffline(const std::string& collection) { return collection == "users"; }

    std::unique_ptr<DocumentDatabase> server_;
    std::unique_ptr<Outbox> outbox_;
};

}  // namespace platform
