/*
 * Puts a local outbox between the game and a server database. Reads, writes, transactions and
 * board submissions first try to send what is waiting, then go to the server. Only a "users" write
 * can end in the outbox instead, and only a default-source read can be answered from it; a
 * transaction or board submission that fails is reported as failed and not kept. The worker
 * repeats the sending at start and while idle, using the same server and outbox objects.
 */
#include "platform/db/OfflineSafeDatabase.h"

#include <cstdio>

namespace platform {

// The server is checked before the outbox is opened, so a null server leaves no file behind. When
// the outbox cannot be opened, Outbox::Open has already logged it and filled error.
std::unique_ptr<OfflineSafeDatabase> OfflineSafeDatabase::Open(std::unique_ptr<DocumentDatabase> server,
                                                               const std::filesystem::path& outboxPath,
                                                               engine::MainThreadQueue& queue,
                                                               std::chrono::milliseconds retryInterval,
                                                               std::string* error) {
    if (!server) {
        if (error) *error = "no server database to wrap";
        std::fprintf(stderr, "offline-safe database: no server database to wrap\n");
        return nullptr;
    }
    auto outbox = Outbox::Open(outboxPath, error);
    if (!outbox) return nullptr;
    std::unique_ptr<OfflineSafeDatabase> db(new OfflineSafeDatabase(std::move(server), std::move(outbox), queue));
    // The worker's tasks hold this plain pointer, which stays valid because the destructor stops
    // the worker before the object goes away.
    OfflineSafeDatabase* self = db.get();
    // Saves left over from an earlier run go first, then again whenever the worker is idle.
    self->PostToWorker([self] { self->FlushOutbox(); });
    self->SetIdleWork(retryInterval, [self] {
        if (self->PendingCount() > 0) self->FlushOutbox();
    });
    return db;
}

OfflineSafeDatabase::OfflineSafeDatabase(std::unique_ptr<DocumentDatabase> server, std::unique_ptr<Outbox> outbox,
                                         engine::MainThreadQueue& queue)
    : DocumentDatabase(queue), server_(std::move(server)), outbox_(std::move(outbox)) {}

// Members are destroyed before the base class's destructor runs, so the worker has to stop here,
// while server_ and outbox_ still exist for a task in progress.
OfflineSafeDatabase::~OfflineSafeDatabase() { StopWorker(); }

std::string OfflineSafeDatabase::Describe() const {
    return server_->Describe() + " with outbox " + outbox_->Path().string();
}

// Counts by reading every waiting entry, document text included, so the cost grows with what is
// waiting.
size_t OfflineSafeDatabase::PendingCount() { return outbox_->List().size(); }

// Works through a snapshot, oldest entry first, and stops at the first failed write. With three
// entries and a failure on the second, the first is gone, the other two wait for the next try, and
// the result is false.
bool OfflineSafeDatabase::FlushOutbox() {
    for (const auto& entry : outbox_->List()) {
        auto doc = DocumentFromText(entry.documentText);
        // Text that does not parse can never be sent; left in place it would be met again on every
        // flush.
        if (!doc) {
            std::fprintf(stderr, "%s: dropping unreadable outbox entry %s/%s\n", Describe().c_str(),
                         entry.collection.c_str(), entry.id.c_str());
            outbox_->Remove(entry);
            continue;
        }
        if (!server_->SetNow(entry.collection, entry.id, *doc)) return false;
        // Removed only after the server took it: a crash between the two steps sends the same
        // document again instead of losing it.
        outbox_->Remove(entry);
        std::fprintf(stderr, "%s: sent the saved %s/%s\n", Describe().c_str(), entry.collection.c_str(),
                     entry.id.c_str());
    }
    return true;
}

// Flushing first lets the server's answer include a save that was still waiting. The read goes
// ahead even when the flush fails.
ReadResult OfflineSafeDatabase::GetNow(const std::string& collection, const std::string& id, Source source) {
    FlushOutbox();
    ReadResult result = server_->GetNow(collection, id, source);
    // Any failed read counts here, not just a lost connection. If the outbox has no readable copy
    // either, the server's failure is returned unchanged.
    if (!result.ok && source == Source::Default) {
        if (auto text = outbox_->Find(collection, id)) {
            if (auto doc = DocumentFromText(*text)) {
                result.ok = true;
                result.document = std::move(doc);
                result.error.clear();
                result.damagedText.reset();  // the copy waiting to be sent is newer and sound
            }
        }
    }
    return result;
}

// Tries the server only after a complete flush. When the flush fails, a "users" document goes
// straight to the outbox, where it replaces that player's older entry, so the older one cannot be
// sent after it.
bool OfflineSafeDatabase::SetNow(const std::string& collection, const std::string& id, const Document& document) {
    const bool flushed = FlushOutbox();
    if (flushed && server_->SetNow(collection, id, document)) {
        // An older copy put back by another process must not overwrite this one later.
        if (KeptOffline(collection)) outbox_->Remove(collection, id);
        return true;
    }
    // Other collections never wait in the outbox, so a failed flush says nothing final about them
    // and they get their one direct attempt here. If the flush succeeded, that attempt was already
    // made above and its failure stands.
    if (!KeptOffline(collection)) return flushed ? false : server_->SetNow(collection, id, document);
    // From here true means kept on disk, not yet on the server; false means neither place has the
    // document.
    if (!outbox_->Put(collection, id, DocumentToText(document))) return false;
    std::fprintf(stderr, "%s: server unreachable, kept %s/%s to send later\n", Describe().c_str(), collection.c_str(),
                 id.c_str());
    return true;
}

// The flush comes first so that the body can work on the latest saves. Its result is not checked:
// the transaction runs on the server either way and reports its own outcome.
TransactionResult OfflineSafeDatabase::RunTransactionNow(const std::string& collection, const std::string& id,
                                                         const TransactionBody& body) {
    FlushOutbox();
    return server_->RunTransactionNow(collection, id, body);
}

TransactionResult OfflineSafeDatabase::SubmitToBoardNow(const std::string& collection, const std::string& id,
                                                        const BoardSubmission& submission) {
    FlushOutbox();
    return server_->SubmitToBoardNow(collection, id, submission);
}

// Involves no stored document, so nothing is flushed first.
TimeResult OfflineSafeDatabase::ServerTimeNow() { return server_->ServerTimeNow(); }

}  // namespace platform
