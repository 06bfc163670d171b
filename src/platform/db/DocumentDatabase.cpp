/*
 * Turns blocking backend calls into asynchronous requests. Answer runs a request on the worker and
 * posts its result to the main-thread queue, where the callback runs; Save takes the same path but
 * keeps its text and answer details in a pooled SaveSlot. The worker is created on first use under
 * workerMutex_ and has to stop while the derived backend still exists, because queued jobs call
 * its virtual functions. The remaining functions serve backends: they check and parse stored text,
 * run one pass of a transaction body and shape its outcome.
 */
#include "platform/db/DocumentDatabase.h"

#include <cstdio>

#include "platform/db/DatabaseWorker.h"
#include "platform/db/DocumentTextWriter.h"

namespace platform {

DocumentDatabase::DocumentDatabase(engine::MainThreadQueue& queue) : queue_(queue) {}

// One save under way, and afterwards its room for the next. Slots belong to one pool for the whole
// program, so an answer still queued on the main thread finds its slot whatever became of the
// database that wrote it. The caller fills a slot and the worker reads it (the job queue hands it
// over); the worker writes `ok` and the answer reads it (the main-thread queue hands it over).
struct SaveSlot {
    std::string collection, id;
    DocumentTextWriter writer;
    bool storable = true;
    bool ok = false;
    // Under the pool's lock: ForgetSaves may clear the context of a slot under way.
    DocumentDatabase::SaveDone done = nullptr;
    void* context = nullptr;
    int64_t token = 0;
};

namespace {

struct SavePool {
    std::mutex mutex;
    // Owned through pointers, so a slot's address stays valid for the jobs and answers holding it
    // while this vector grows.
    std::vector<std::unique_ptr<SaveSlot>> slots;
    std::vector<SaveSlot*> free;
};
SavePool& Saves() {
    static SavePool pool;
    return pool;
}

SaveSlot& TakeSaveSlot(DocumentDatabase::SaveDone done, void* context, int64_t token) {
    SavePool& pool = Saves();
    std::lock_guard lock(pool.mutex);
    SaveSlot* slot = nullptr;
    if (pool.free.empty()) {
        pool.slots.push_back(std::make_unique<SaveSlot>());
        // Room for every slot at once, so the push_back in FinishSave never has to allocate.
        pool.free.reserve(pool.slots.size());
        slot = pool.slots.back().get();
    } else {
        slot = pool.free.back();
        pool.free.pop_back();
    }
    slot->done = done;
    slot->context = context;
    slot->token = token;
    return *slot;
}

void FinishSave(SaveSlot& slot) {
    DocumentDatabase::SaveDone done = nullptr;
    void* context = nullptr;
    int64_t token = 0;
    // Read before the slot goes back on the free list, after which another Save may refill it; the
    // fields below are copied out for the same reason.
    const bool ok = slot.ok;
    {
        SavePool& pool = Saves();
        std::lock_guard lock(pool.mutex);
        done = slot.done;
        context = slot.context;
        token = slot.token;
        slot.context = nullptr;
        pool.free.push_back(&slot);  // free before the answer, which may save again
    }
    // Called with the pool's lock released, because done may call Save, which takes that lock
    // again. A null context, whether cleared by ForgetSaves or passed to Save as null, means no
    // answer.
    if (context && done) done(context, token, ok);
}

}  // namespace

// Does nothing when the final class has already stopped the worker. That earlier call matters: by
// this point the derived part is gone, and a queued job would reach pure virtual functions.
DocumentDatabase::~DocumentDatabase() { StopWorker(); }

void DocumentDatabase::Save(const std::string& collection, const std::string& id, const Document& document,
                            SaveDone done, void* context, int64_t token) {
    SaveSlot& slot = TakeSaveSlot(done, context, token);
    slot.collection = collection;
    slot.id = id;
    // A document that is not a map still travels through the worker, so its answer (ok false)
    // arrives in order with the others and its slot is returned.
    slot.storable = IsStorable(document, *this, collection, id);
    if (slot.storable) slot.writer.Write(document);
    SaveSlot* request = &slot;
    PostToWorker([this, request] {
        request->ok = request->storable && SetTextNow(request->collection, request->id, request->writer.text());
        // Captures only the slot, not this, so the answer can still run after the database object
        // is destroyed.
        queue_.Post([request] { FinishSave(*request); });
    });
}

// Only the answer is dropped; the write itself still happens. Free slots already hold a null
// context, so scanning the whole pool touches just the saves under way. Once FinishSave has copied
// the context out, clearing it here has no effect, so call this on the main thread, where answers
// run.
void DocumentDatabase::ForgetSaves(const void* context) {
    SavePool& pool = Saves();
    std::lock_guard lock(pool.mutex);
    for (auto& slot : pool.slots)
        if (slot->context == context) slot->context = nullptr;
}

// Parsing first means text that is not a JSON object, or nests too deeply, is logged and refused
// before SetNow is reached.
bool DocumentDatabase::SetTextNow(const std::string& collection, const std::string& id, const std::string& text) {
    std::string error;
    std::optional<Document> document = DocumentFromText(text, &error);
    if (!document) {
        std::fprintf(stderr, "%s: refusing %s/%s: %s\n", Describe().c_str(), collection.c_str(), id.c_str(),
                     error.c_str());
        return false;
    }
    return SetNow(collection, id, *document);
}

void DocumentDatabase::StopWorker() {
    std::unique_ptr<DatabaseWorker> worker;
    {
        std::lock_guard lock(workerMutex_);
        // Taken out under the lock but stopped outside it: Stop runs the remaining jobs and joins,
        // and a job needing workerMutex_ would otherwise deadlock with this thread. A second call
        // finds no worker and returns.
        worker = std::move(worker_);
    }
    if (worker) worker->Stop();
}

void DocumentDatabase::WaitForRequests() {
    DatabaseWorker* worker = nullptr;
    {
        std::lock_guard lock(workerMutex_);
        worker = worker_.get();
    }
    // Waits without workerMutex_, so other requests can be posted meanwhile. With no worker yet,
    // nothing was requested and it returns at once.
    if (worker) worker->WaitUntilIdle();
}

void DocumentDatabase::PostToWorker(std::function<void()> fn) {
    std::lock_guard lock(workerMutex_);
    // Started on first use, so a backend wrapped by a decorator never gets a thread of its own.
    if (!worker_) worker_ = std::make_unique<DatabaseWorker>();
    // Posted while still holding workerMutex_, so StopWorker cannot take the worker away between
    // the check and the post.
    worker_->Post(std::move(fn));
}

void DocumentDatabase::SetIdleWork(std::chrono::milliseconds interval, std::function<void()> fn) {
    std::lock_guard lock(workerMutex_);
    if (!worker_) worker_ = std::make_unique<DatabaseWorker>();
    worker_->SetIdleWork(interval, std::move(fn));
}

// The callback is only carried by the worker and is called on the main thread, so it may touch
// main-thread state; work runs on the worker and must own what it uses, which is why the callers
// below capture ids and documents by value.
template <class Result, class Work>
void DocumentDatabase::Answer(Work work, std::function<void(Result)> callback) {
    PostToWorker([this, work = std::move(work), callback = std::move(callback)]() mutable {
        Result result = work();
        queue_.Post([callback = std::move(callback), result = std::move(result)]() mutable {
            if (callback) callback(std::move(result));
        });
    });
}

void DocumentDatabase::Get(const std::string& collection, const std::string& id, Source source,
                           std::function<void(ReadResult)> callback) {
    Answer<ReadResult>([this, collection, id, source] { return GetNow(collection, id, source); }, std::move(callback));
}

void DocumentDatabase::Set(const std::string& collection, const std::string& id, Document document,
                           std::function<void(bool)> callback) {
    Answer<bool>([this, collection, id, document = std::move(document)] { return SetNow(collection, id, document); },
                 std::move(callback));
}

void DocumentDatabase::RunTransaction(const std::string& collection, const std::string& id, TransactionBody body,
                                      std::function<void(TransactionResult)> callback) {
    Answer<TransactionResult>(
        [this, collection, id, body = std::move(body)] { return RunTransactionNow(collection, id, body); },
        std::move(callback));
}

void DocumentDatabase::SubmitToBoard(const std::string& collection, const std::string& id, BoardSubmission submission,
                                     std::function<void(TransactionResult)> callback) {
    Answer<TransactionResult>(
        [this, collection, id, submission = std::move(submission)] {
            return SubmitToBoardNow(collection, id, submission);
        },
        std::move(callback));
}

// For backends without a board rule of their own: the body alone decides the outcome, and the
// submission's other fields are not looked at here.
TransactionResult DocumentDatabase::SubmitToBoardNow(const std::string& collection, const std::string& id,
                                                     const BoardSubmission& submission) {
    return RunTransactionNow(collection, id, submission.body);
}

void DocumentDatabase::ServerTime(std::function<void(TimeResult)> callback) {
    Answer<TimeResult>([this] { return ServerTimeNow(); }, std::move(callback));
}

std::string DocumentToText(const Document& document) {
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// Measured on the text before parsing: the parser itself copes, but copying, printing and
// destroying a document all recurse once per level.
bool NestsDeeperThan(const std::string& text, size_t limit) {
    size_t depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // Stops at the first level past the limit, so a depth equal to the limit still passes.
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Document> DocumentFromText(const std::string& text, std::string* error) {
    if (NestsDeeperThan(text, kMaxDocumentDepth)) {
        if (error) *error = "stored document nests more than " + std::to_string(kMaxDocumentDepth) + " levels deep";
        return std::nullopt;
    }
    // The false turns parse exceptions off: bad text comes back as a discarded value, tested next.
    // Valid JSON of another kind, such as [1], is refused too.
    Document doc = Document::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "stored document is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

BodyStep RunTransactionBody(const TransactionBody& body, const std::optional<std::string>& storedText,
                            std::optional<Document>& current, std::optional<Document>& next, std::string& error) {
    current.reset();
    next.reset();
    if (storedText) {
        current = DocumentFromText(*storedText, &error);
        // Fails without calling the body, which would otherwise take damaged text for a missing
        // document and could overwrite it.
        if (!current) return BodyStep::Fail;
    }
    return RunTransactionBody(body, current, next, error);
}

// An empty result from the body means Abort and leaves error untouched; a map means Write. After
// Fail, next is empty, so there is nothing a caller could write by mistake.
BodyStep RunTransactionBody(const TransactionBody& body, const std::optional<Document>& current,
                            std::optional<Document>& next, std::string& error) {
    next.reset();
    try {
        next = body(current);
    } catch (const std::exception& e) {
        error = std::string("transaction body threw: ") + e.what();
        return BodyStep::Fail;
    }
    if (next && !next->is_object()) {
        // Stored, it would be a document nobody can read back.
        error = "transaction body made a document that is not a map";
        next.reset();
        return BodyStep::Fail;
    }
    return next ? BodyStep::Write : BodyStep::Abort;
}

bool IsStorable(const Document& document, const DocumentDatabase& backend, const std::string& collection,
                const std::string& id) {
    if (document.is_object()) return true;
    std::fprintf(stderr, "%s: refusing %s/%s: a document must be a map\n", backend.Describe().c_str(),
                 collection.c_str(), id.c_str());
    return false;
}

// Leaves result.ok alone in both cases; setting it is up to the backend.
bool ReadStoredText(const std::string& text, ReadResult& result, const std::string& backend,
                    const std::string& collection, const std::string& id) {
    result.document = DocumentFromText(text, &result.error);
    if (result.document) return true;
    result.error = backend + ": " + collection + "/" + id + ": " + result.error;
    result.damagedText = text;
    return false;
}

TransactionResult CommittedTransaction(TransactionResult result, std::optional<Document> written) {
    result.ok = true;
    result.committed = true;
    result.document = std::move(written);
    return result;
}

// ok and committed are returned as passed in, so hand over a result that has not been marked as
// committed. An error already present wins over fallback: "timeout" on a/b from backend X becomes
// "X: transaction on a/b: timeout".
TransactionResult FailedTransaction(TransactionResult result, const std::string& backend, const std::string& collection,
                                    const std::string& id, const char* fallback) {
    if (result.error.empty()) result.error = fallback;
    result.error = backend + ": transaction on " + collection + "/" + id + ": " + result.error;
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return result;
}

}  // namespace platform
