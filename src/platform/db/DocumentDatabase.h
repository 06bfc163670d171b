#pragma once
// The hosted document database as the game sees it: collections of whole documents, read and
// written whole, plus a read-and-write transaction and the server's clock. Requests run in order
// on one worker thread per database object; their completions are posted to the main-thread queue
// and so run at the start of the next frame. The *Now variants run on the calling thread (tests,
// benchmarks, and decorators that already sit on a worker).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"

namespace platform {

class DatabaseWorker;
struct SaveSlot;

// Whole numbers, text, lists and maps; key order is kept in memory and in storage.
using Document = nlohmann::ordered_json;

// Default may answer from a local copy when the server cannot be reached; Server never does.
enum class Source { Default, Server };

struct ReadResult {
    bool ok = false;                   // false: the read failed (error says why)
    std::optional<Document> document;  // nullopt: no such document
    std::string error;
    // Set (with ok false) when a document is stored but its text cannot be read: the text as stored.
    std::optional<std::string> damagedText;
};

struct TransactionResult {
    bool ok = false;                   // false: the database failed (error says why)
    bool committed = false;            // true: the body returned a document and it was written
    std::optional<Document> document;  // as written when committed; as read when the body aborted
    std::string error;
};

struct TimeResult {
    bool ok = false;
    int64_t unixMs = 0;  // milliseconds since 1970-01-01 UTC, by the backend's clock
    std::string error;
};

// Gets the document as read inside the transaction (nullopt when missing) and returns the new
// whole document (a map: anything else fails the transaction), or nullopt to abort without
// writing. Runs on the worker and may run more than once when the transaction is retried, so it
// must use only captured values and its argument.
using TransactionBody = std::function<std::optional<Document>(const std::optional<Document>& current)>;

// One submission to a capped board of best scores kept as one document: {"Scores": {user id:
// {"avatar": 0, "username": name, "score": total}}, "playerCount": n}, other fields carried over.
// The submitter's entry is replaced in place, or enters a board with room, or one whose first
// (in stored order) strictly lowest entry it beats, which then leaves; a counted submission
// raises "playerCount" by one even when it cannot enter; one that changes nothing writes nothing.
// `body` is that same rule as a transaction body: a backend that applies the rule on its server
// stores exactly the bytes the body would, any other runs the body.
struct BoardSubmission {
    std::string userId;
    std::string username;
    int64_t score = 0;
    bool addToPlayerCount = false;  // the player's first accepted run on this board
    int maxEntries = 50;
    TransactionBody body;
};

class DocumentDatabase {
public:
    explicit DocumentDatabase(engine::MainThreadQueue& queue);
    virtual ~DocumentDatabase();
    DocumentDatabase(const DocumentDatabase&) = delete;
    DocumentDatabase& operator=(const DocumentDatabase&) = delete;

    // Asynchronous requests, called from the main thread. Callbacks may be empty.
    void Get(const std::string& collection, const std::string& id, Source source,
             std::function<void(ReadResult)> callback);
    void Set(const std::string& collection, const std::string& id, Document document,
             std::function<void(bool ok)> callback);
    void RunTransaction(const std::string& collection, const std::string& id, TransactionBody body,
                        std::function<void(TransactionResult)> callback);
    void SubmitToBoard(const std::string& collection, const std::string& id, BoardSubmission submission,
                       std::function<void(TransactionResult)> callback);
    void ServerTime(std::function<void(TimeResult)> callback);
    // Set, for a document stored again and again (the player's): its text is made here, into room
    // kept from earlier saves, and the answer comes back through a plain function, so once saves
    // have run a save allocates nothing. `done(context, token, ok)` runs on the main thread like any
    // completion, unless ForgetSaves(context) was called first.
    using SaveDone = void (*)(void* context, int64_t token, bool ok);
    void Save(const std::string& collection, const std::string& id, const Document& document, SaveDone done,
              void* context, int64_t token);
    // The answers of saves still under way for `context` are dropped: it is going away.
    static void ForgetSaves(const void* context);

    // Synchronous requests on the calling thread; safe to call from any thread.
    virtual ReadResult GetNow(const std::string& collection, const std::string& id, Source source) = 0;
    virtual bool SetNow(const std::string& collection, const std::string& id, const Document& document) = 0;
    // SetNow for a document given as its text (as DocumentToText makes it). This one reads the text
    // and stores it through SetNow; a backend that stores the text as it is writes it directly.
    virtual bool SetTextNow(const std::string& collection, const std::string& id, const std::string& text);
    virtual TransactionResult RunTransactionNow(const std::string& collection, const std::string& id,
                                                const TransactionBody& body) = 0;
    // The result RunTransactionNow with the submission's body would give; where submissions of
    // several callers shared one commit, `document` is the board as that commit stored it.
    virtual TransactionResult SubmitToBoardNow(const std::string& collection, const std::string& id,
                                               const BoardSubmission& submission);
    virtual TimeResult ServerTimeNow() = 0;

    // Names the store in diagnostics (never with a password).
    virtual std::string Describe() const = 0;

    engine::MainThreadQueue& Queue() { return queue_; }
    // Blocks until every request made so far has run and posted its completion. Headless runs use
    // it so that each answer arrives at the start of the next frame, whatever the machine's speed.
    void WaitForRequests();

protected:
    // Every final class calls this first in its destructor: queued requests still run (a save
    // made just before quitting is kept), then the worker stops before the backend goes away.
    void StopWorker();
    // Runs fn on the worker whenever it has been idle for interval (and starts the worker).
    void SetIdleWork(std::chrono::milliseconds interval, std::function<void()> fn);
    // Runs fn on the worker after the requests already queued.
    void PostToWorker(std::function<void()> fn);

private:
    // Runs work on the worker and posts its result to the callback on the main thread.
    template <class Result, class Work>
    void Answer(Work work, std::function<void(Result)> callback);

    engine::MainThreadQueue& queue_;
    std::mutex workerMutex_;
    std::unique_ptr<DatabaseWorker> worker_;
};

// One pass of a transaction body over what is stored (the document's text, or none when the
// document is missing). Write: `next` is to be written. Abort: the body declined; `current` holds
// what was read. Fail: the stored text is damaged, the body threw, or it made a document that is not
// a map; `error` says which, and nothing is to be written.
enum class BodyStep { Write, Abort, Fail };
BodyStep RunTransactionBody(const TransactionBody& body, const std::optional<std::string>& storedText,
                            std::optional<Document>& current, std::optional<Document>& next, std::string& error);
// The same pass over a document already read (none: missing); `current` is left as it is.
BodyStep RunTransactionBody(const TransactionBody& body, const std::optional<Document>& current,
                            std::optional<Document>& next, std::string& error);
// False (logged, naming the backend) for a document that is not a map: no backend stores anything else.
bool IsStorable(const Document& document, const DocumentDatabase& backend, const std::string& collection,
                const std::string& id);
// A stored document's text into result.document; false, with result.error naming the backend and
// the document and result.damagedText holding the text, when the text is damaged.
bool ReadStoredText(const std::string& text, ReadResult& result, const std::string& backend,
                    const std::string& collection, const std::string& id);
// The two ends of every backend's transaction loop: the body's document written, or a failure
// (`fallback` when the attempts ran out without an error) naming the backend and the document, logged.
TransactionResult CommittedTransaction(TransactionResult result, std::optional<Document> written);
TransactionResult FailedTransaction(TransactionResult result, const std::string& backend, const std::string& collection,
                                    const std::string& id, const char* fallback);

// Document text as stored: compact JSON, key order kept, bad UTF-8 replaced rather than thrown.
std::string DocumentToText(const Document& document);
// Deepest nesting of lists and maps a stored text may have; the game writes four levels at most,
// and the limit keeps a hostile document from exhausting the stack of whoever reads it.
inline constexpr size_t kMaxDocumentDepth = 256;
// nullopt (with a message in error) when the text is not a JSON object or nests too deeply.
std::optional<Document> DocumentFromText(const std::string& text, std::string* error = nullptr);

}  // namespace platform
