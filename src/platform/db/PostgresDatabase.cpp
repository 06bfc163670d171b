/*
 * Stores documents as rows of one PostgreSQL table, over a single connection that mutex_ guards.
 * Operations pass through EnsureConnectedLocked, which connects or reconnects and prepares the
 * table and the board functions before any of them sends its statement. Reads, plain writes and
 * clock reads are repeated once after a dropped connection, while transactions are repeated only
 * where the failed attempt cannot have been committed. Board submissions are gathered into batches
 * and sent to the server's rule, and fall back to the ordinary transaction when the rule is
 * unavailable or refuses the values. Connection strings are masked before they reach a message.
 */
#include "platform/db/PostgresDatabase.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <libpq-fe.h>

#include "platform/db/PgResult.h"
#include "platform/db/PostgresBoardRule.h"

namespace platform {

namespace {

// Bounds both the transaction loop and the loop that sends a batch. In a transaction, attempts
// spent on reconnecting count towards it as well.
constexpr int kMaxAttempts = 20;

// The lengths are compared first, so the loop cannot run past the end of a. The casts are needed
// because tolower is undefined for negative values, which a plain char may hold for bytes outside
// ASCII.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Case-blind on purpose: a key or scheme spelt in capitals is refused by the server, but the text
// still reaches the logs.
bool StartsWith(const std::string& s, const char* prefix) {
    // When s is shorter than the prefix, substr returns what there is and the length check then
    // fails, so short strings need no case of their own.
    return EqualsIgnoringCase(s.substr(0, std::strlen(prefix)), prefix);
}

bool IsPasswordKey(const std::string& key) { return EqualsIgnoringCase(key, "password"); }

std::string RedactUri(const std::string& s) {
    const size_t schemeEnd = s.find("://") + 3;
    size_t authorityEnd = s.find_first_of("/?", schemeEnd);
    if (authorityEnd == std::string::npos) authorityEnd = s.size();
    std::string out = s.substr(0, schemeEnd);
    const std::string authority = s.substr(schemeEnd, authorityEnd - schemeEnd);
    // The last '@' is taken as the end of the user part, so a password that itself holds one is
    // hidden whole: u:a@b@h becomes u:****@h. The first would leave "b" readable.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string userinfo = authority.substr(0, at);
        // The first colon ends the user name; later ones belong to the password and are masked
        // with it. A user part with no colon has no password and is kept.
        const size_t colon = userinfo.find(':');
        out += colon == std::string::npos ? userinfo : userinfo.substr(0, colon + 1) + "****";
        out += authority.substr(at);
    } else {
        out += authority;
    }
    const size_t query = s.find('?', authorityEnd);
    out += s.substr(authorityEnd, (query == std::string::npos ? s.size() : query) - authorityEnd);
    if (query == std::string::npos) return out;
    out += '?';
    size_t pos = query + 1;
    bool first = true;
    // Equality is allowed so that an empty last parameter is still copied: "x=1&" gives "x=1",
    // then an empty one that keeps the trailing '&'. After the last parameter pos is one past the
    // size, which ends the loop.
    while (pos <= s.size()) {
        size_t amp = s.find('&', pos);
        if (amp == std::string::npos) amp = s.size();
        std::string param = s.substr(pos, amp - pos);
        const size_t eq = param.find('=');
        if (eq != std::string::npos && IsPasswordKey(param.substr(0, eq))) param = param.substr(0, eq) + "=****";
        if (!first) out += '&';
        out += param;
        first = false;
        pos = amp + 1;
    }
    return out;
}

// Walks the key=value form once, copying keys, separators and white space as they are and
// replacing the values of password keys. For example "user=u password='a b' dbname=d" becomes
// "user=u password=**** dbname=d".
std::string RedactKeyValues(const std::string& s) {
    std::string out;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) out += s[i++];
        const size_t keyStart = i;
        while (i < n && s[i] != '=' && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        const std::string key = s.substr(keyStart, i - keyStart);
        out += key;
        while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) out += s[i++];
        // A word with no '=' after it is copied and has no value to mask. The scan goes on at the
        // next word, so malformed text still gets through to the end.
        if (i >= n || s[i] != '=') continue;
        out += s[i++];
        while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) out += s[i++];
        const size_t valueStart = i;
        // A quoted value may hold spaces, and a backslash takes the next character with it, so the
        // quote in 'a\'b' does not end it. If the closing quote is missing, the value runs to the
        // end of the string and is masked up to there.
        if (i < n && s[i] == '\'') {
            ++i;
            while (i < n && s[i] != '\'') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
            if (i < n) ++i;
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(s[i]))) i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
        }
        out += IsPasswordKey(key) ? std::string("****") : s.substr(valueStart, i - valueStart);
    }
    return out;
}

// By default libpq prints notices to stderr, and CREATE TABLE IF NOT EXISTS raises one whenever
// the table is already there.
void QuietNotices(void*, const char*) {}

// Replaces the whole document without reading it first. Running it twice with the same parameters
// leaves the same document, which is what lets SetNow send it again after a lost connection.
const char* kUpsert =
    "INSERT INTO arena_documents (collection, id, document, updated) VALUES ($1, $2, $3::json, now()) "
    "ON CONFLICT (collection, id) DO UPDATE SET document = EXCLUDED.document, updated = now()";

}  // namespace

// Picks the form by the scheme, and whatever lacks one of the two schemes is treated as key=value
// text.
std::string RedactConnectionString(const std::string& connectionString) {
    if (StartsWith(connectionString, "postgresql://") || StartsWith(connectionString, "postgres://"))
        return RedactUri(connectionString);
    return RedactKeyValues(connectionString);
}

// Opens no connection; that waits for the first call that reaches EnsureConnectedLocked, so an
// unreachable server does not make construction fail.
PostgresDatabase::PostgresDatabase(std::string connectionString, engine::MainThreadQueue& queue,
                                   std::string applicationName)
    : DocumentDatabase(queue),
      connectionString_(std::move(connectionString)),
      applicationName_(std::move(applicationName)) {}

// The worker has to stop before PQfinish frees the connection, since work still running could be
// using conn_.
PostgresDatabase::~PostgresDatabase() {
    StopWorker();
    if (conn_) PQfinish(conn_);
}

std::string PostgresDatabase::Describe() const {
    return "PostgreSQL (" + RedactConnectionString(connectionString_) + ")";
}

// The error text is dropped here because EnsureConnectedLocked prints connection and table
// failures itself.
bool PostgresDatabase::Connect() {
    std::lock_guard lock(mutex_);
    std::string error;
    return EnsureConnectedLocked(&error);
}

// PQstatus reports what libpq last learnt and does not ask the server. A drop therefore shows up
// after a statement has failed, which is when the callers ask.
bool PostgresDatabase::ConnectionLostLocked() const { return !conn_ || PQstatus(conn_) != CONNECTION_OK; }

// Call with mutex_ held. A live connection that is already set up returns at once; otherwise the
// whole setup runs, ending with the board functions. A failure leaves tableReady_ false, so the
// next call starts the setup over. If just the board functions fail, the call still succeeds and
// boardRuleReady_ tells SendBoardTurns to do without them.
bool PostgresDatabase::EnsureConnectedLocked(std::string* error) {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && tableReady_) return true;
    if (!conn_) {
        // A default timeout, so an unreachable server cannot stall the worker for minutes; one
        // given in the connection string wins, since the expanded dbname is read after it.
        const char* keywords[] = {"connect_timeout", "dbname", nullptr};
        const char* values[] = {"10", connectionString_.c_str(), nullptr};
        conn_ = PQconnectdbParams(keywords, values, 1);
    } else if (PQstatus(conn_) != CONNECTION_OK) {
        // Reconnects with the parameters given at first and keeps the same conn_ object. The
        // server sees a new session, so nothing set in the old one survives.
        PQreset(conn_);
    }
    // The new session may even face another or a recreated database, so the table and functions
    // are checked again and not assumed.
    tableReady_ = false;
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!why.empty() && why.back() == '\n') why.pop_back();
        *error = Describe() + ": cannot connect: " + why;
        // Once per outage, not on every retry.
        if (!connectFailed_) std::fprintf(stderr, "%s\n", error->c_str());
        connectFailed_ = true;
        return false;
    }
    if (connectFailed_) std::fprintf(stderr, "%s: connected again\n", Describe().c_str());
    connectFailed_ = false;
    PQsetNoticeProcessor(conn_, QuietNotices, nullptr);
    // SET takes no parameters, so set_config is used to pass the name as one. The false makes it
    // last for the session and not just for this statement. The result is ignored because the name
    // is not needed for the work.
    PgResult::Exec(conn_, "SELECT set_config('application_name', $1, false)", {applicationName_.c_str()});
    // Many first connections at once (a fresh server) would race on CREATE TABLE IF NOT EXISTS,
    // which is not safe against itself: one transaction-scoped advisory lock lets one create it.
    const char* steps[] = {
        "BEGIN",
        "SELECT pg_advisory_xact_lock(7418353)",
        ("CREATE TABLE IF NOT EXISTS arena_documents (collection text NOT NULL, id text NOT NULL, "
         "document json, updated timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (collection, id))"),
        "COMMIT",
    };
    for (const char* step : steps) {
        PgResult r = PgResult::Exec(conn_, step);
        if (r.Ok()) continue;
        *error = Describe() + ": cannot create table arena_documents: " + r.Message();
        std::fprintf(stderr, "%s\n", error->c_str());
        // Without this the session would stay in the failed transaction and later statements on it
        // would be refused.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PgResult::Exec(conn_, "ROLLBACK");
        return false;
    }
    tableReady_ = true;
    // Without the server's rule the submissions still go through, by the client's body.
    std::string why;
    boardRuleReady_ = PostgresBoardRule::Install(conn_, &why);
    if (!boardRuleReady_ && !boardRuleFailed_)
        std::fprintf(stderr, "%s: board submissions run on the client: %s\n", Describe().c_str(), why.c_str());
    // Remembered so that the message above comes once while installing keeps failing, and again if
    // it fails after a success.
    boardRuleFailed_ = !boardRuleReady_;
    return true;
}

// A missing row and a row without a document both count as a successful read that found nothing. A
// second attempt is made only when the connection was lost; any other refusal by the server is
// reported at once.
ReadResult PostgresDatabase::GetNow(const std::string& collection, const std::string& id, Source) {
    std::lock_guard lock(mutex_);
    ReadResult result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureConnectedLocked(&result.error)) return result;
        PgResult r =
            PgResult::Exec(conn_, "SELECT document::text FROM arena_documents WHERE collection = $1 AND id = $2",
                           {collection.c_str(), id.c_str()});
        if (!r.Ok()) {
            result.error = Describe() + ": read of " + collection + "/" + id + " failed: " + r.Message();
            if (ConnectionLostLocked()) continue;  // dropped connection: reconnect once and ask again
            break;
        }
        // A first attempt may have left its message here, and a successful result must not carry
        // it.
        result.error.clear();
        // A row with no document is the placeholder of a transaction that created nothing.
        if (r.Rows() > 0 && !r.IsNull(0, 0)) {
            if (!ReadStoredText(r.Value(0, 0), result, Describe(), collection, id)) break;
        }
        result.ok = true;
        return result;
    }
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return result;
}

// Checks the document before taking the lock, so an unsuitable one neither waits nor connects. The
// write does not look at what was stored before: the last one wins. After a lost connection it is
// unknown whether the first attempt was stored, but sending the same text again is harmless to
// this document.
bool PostgresDatabase::SetNow(const std::string& collection, const std::string& id, const Document& document) {
    if (!IsStorable(document, *this, collection, id)) return false;
    std::lock_guard lock(mutex_);
    const std::string text = DocumentToText(document);
    std::string error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureConnectedLocked(&error)) return false;
        PgResult r = PgResult::Exec(conn_, kUpsert, {collection.c_str(), id.c_str(), text.c_str()});
        if (r.Ok()) return true;
        error = r.Message();
        if (!ConnectionLostLocked()) break;
    }
    std::fprintf(stderr, "%s: write of %s/%s failed: %s\n", Describe().c_str(), collection.c_str(), id.c_str(),
                 error.c_str());
    return false;
}

// Taking the lock is kept apart from the work because SendBoardTurns already holds mutex_ when it
// needs a transaction, and calls RunTransactionLocked directly.
TransactionResult PostgresDatabase::RunTransactionNow(const std::string& collection, const std::string& id,
                                                      const TransactionBody& body) {
    std::lock_guard lock(mutex_);
    return RunTransactionLocked(collection, id, body);
}

// Call with mutex_ held. The body may run several times, on a fresh read at each attempt, so it
// must not have effects that cannot be repeated. It runs while the row is locked on the server and
// mutex_ is held here, so a slow body holds up other users of this connection and other writers of
// the document.
TransactionResult PostgresDatabase::RunTransactionLocked(const std::string& collection, const std::string& id,
                                                         const TransactionBody& body) {
    TransactionResult result;
    // A lost connection needs no ROLLBACK, since the server discards an unfinished transaction
    // when its session ends.
    auto rollback = [this] {
        if (!ConnectionLostLocked() && PQtransactionStatus(conn_) != PQTRANS_IDLE) PgResult::Exec(conn_, "ROLLBACK");
    };
    // Counts drops over the whole call. The first two allow another attempt and the third is
    // final, so an unstable connection does not use up all the attempts.
    int reconnects = 0;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (!EnsureConnectedLocked(&result.error)) return result;
        // A failed step: retry the whole transaction on serialization failure, deadlock, or a
        // connection that dropped before COMMIT was sent; anything else is final.
        auto failed = [&](const PgResult& r, const char* step) {
            result.error = std::string(step) + " failed: " + r.Message();
            // Read before the rollback, which may itself discover that the connection is gone and
            // would then pass an ordinary failure off as a lost connection.
            const bool lost = ConnectionLostLocked();
            rollback();
            if (PgResult::Retryable(r.State())) return true;
            return lost && ++reconnects <= 2;
        };
        // The read takes one round trip (begin, the placeholder row that makes the missing case
        // lockable too without a race on insert, the locked read) and the write one more (update
        // and commit), so the row is locked for the body's run and a single round trip.
        std::vector<PgResult> read = PgResult::ExecTogether(
            conn_, {{"BEGIN", {}},
                    {"INSERT INTO arena_documents (collection, id, document) VALUES ($1, $2, NULL) "
                     "ON CONFLICT (collection, id) DO NOTHING",
                     {collection.c_str(), id.c_str()}},
                    {"SELECT document::text FROM arena_documents WHERE collection = $1 AND id = $2 FOR UPDATE",
                     {collection.c_str(), id.c_str()}}});
        const char* steps[] = {"BEGIN", "insert", "SELECT FOR UPDATE"};
        // Finds the first failure, which holds the real cause; results after it merely say that
        // they were skipped.
        size_t bad = 0;
        while (bad < read.size() && read[bad].Ok()) ++bad;
        if (bad < read.size()) {
            if (failed(read[bad], steps[bad])) {
                // A failed BEGIN cannot be a conflict over a row, so there is nothing to wait out
                // and the next attempt reconnects straight away.
                if (bad > 0) PgResult::Backoff(attempt);
                continue;
            }
            break;
        }
        // The insert before it guarantees a row to lock. A NULL document means that no document
        // exists yet, so stored stays empty and the body is told so.
        const PgResult& select = read[2];
        std::optional<std::string> stored;
        if (select.Rows() > 0 && !select.IsNull(0, 0)) stored = select.Value(0, 0);
        std::optional<Document> current, next;
        const BodyStep step = RunTransactionBody(body, stored, current, next, result.error);
        // When the body writes nothing, the rollback frees the row and also removes the
        // placeholder if this transaction inserted it. That counts as success and returns the
        // document as read, while a failed body leaves the loop to be reported.
        if (step != BodyStep::Write) {
            rollback();
            if (step == BodyStep::Fail) break;
            result.ok = true;
            result.document = std::move(current);
            return result;
        }
        const std::string text = DocumentToText(*next);
        // A plain UPDATE is enough, because the row exists and is locked by this transaction. If
        // it fails, the server skips the COMMIT and the transaction is still there to be rolled
        // back.
        std::vector<PgResult> write = PgResult::ExecTogether(
            conn_,
            {{"UPDATE arena_documents SET document = $3::json, updated = now() WHERE collection = $1 AND id = $2",
              {collection.c_str(), id.c_str(), text.c_str()}},
             {"COMMIT", {}}});
        if (!write[0].Ok() || !write[1].Ok()) {
            // The commit went with the update: a connection lost on the way may or may not have
            // committed, so only a conflict the server reported is run again.
            const PgResult& why = write[0].Ok() ? write[1] : write[0];
            result.error = std::string(write[0].Ok() ? "COMMIT" : "update") + " failed: " + why.Message();
            const bool retry = PgResult::Retryable(why.State());
            rollback();
            if (retry) {
                PgResult::Backoff(attempt);
                continue;
            }
            break;
        }
        return CommittedTransaction(std::move(result), std::move(next));
    }
    return FailedTransaction(std::move(result), Describe(), collection, id, "too many conflicts");
}

// Submissions with the same key may travel in one batch, so the key holds whatever Apply takes
// once for all of them, the cap included. A cap below 1 goes to the body because the server's rule
// looks for a lowest entry to remove, and an empty board has none.
TransactionResult PostgresDatabase::SubmitToBoardNow(const std::string& collection, const std::string& id,
                                                     const BoardSubmission& submission) {
    if (!PostgresBoardRule::CanSend(submission) || submission.maxEntries < 1)
        return RunTransactionNow(collection, id, submission.body);
    // Separated by characters no connection string, collection or id of ours holds.
    const std::string board =
        connectionString_ + '\n' + collection + '\n' + id + '\n' + std::to_string(submission.maxEntries);
    // The forecast is made turn by turn while the batch fills (when this caller sends it): the
    // bodies run on the board as the last batch left it, and the server takes their result when
    // that is still what it holds.
    std::optional<PostgresBoardRule::Foreseer> foreseer;
    // Counts the turns the forecast covers. A turn that came without a known text is not among
    // them, and a forecast for two turns of a batch of three must not be sent, since its result
    // would lack the third.
    size_t foreseen = 0;
    // Both functions refer to local variables of this call, so the sender must not be used after
    // Submit returns.
    BoardBatcher::Sender sender{
        [&](const BoardBatcher::Turn& turn, const std::shared_ptr<const std::string>& known) {
            if (!known) return;
            // The text known at the first counted turn is the starting point for the whole batch;
            // later turns build on the board in memory.
            if (!foreseer) foreseer.emplace(*known);
            foreseer->Add(*turn.submission);
            ++foreseen;
        },
        [&](const std::vector<BoardBatcher::Turn*>& turns, const std::shared_ptr<const std::string>&) {
            std::optional<PostgresBoardRule::Forecast> forecast;
            if (foreseer && foreseen == turns.size()) forecast = foreseer->Finish();
            SendBoardTurns(collection, id, turns, forecast ? &*forecast : nullptr);
        }};
    return BoardBatcher::Submit(board, submission, sender);
}

// Gives every turn a result on whichever way out is taken: the server's answer, one failure shared
// by all, or the outcome of its own body. The turns are borrowed and must outlive the call. In the
// last case their stored text is not set.
void PostgresDatabase::SendBoardTurns(const std::string& collection, const std::string& id,
                                      const std::vector<BoardBatcher::Turn*>& turns,
                                      const PostgresBoardRule::Forecast* forecast) {
    std::vector<const BoardSubmission*> submissions;
    for (const BoardBatcher::Turn* turn : turns) submissions.push_back(turn->submission);
    std::lock_guard lock(mutex_);
    TransactionResult failure;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (!EnsureConnectedLocked(&failure.error)) {
            for (BoardBatcher::Turn* turn : turns) turn->result = failure;
            return;
        }
        if (!boardRuleReady_) break;
        // The same forecast goes along on each attempt. If the board has changed meanwhile, its
        // text no longer matches and the server runs the rule, so an outdated forecast is not
        // stored.
        PostgresBoardRule::Outcome out = PostgresBoardRule::Apply(conn_, collection, id, submissions, forecast);
        if (out.ok) {
            // One string shared by all the turns: the board after the whole batch, not after the
            // single submission. A turn that wrote nothing is still ok, with committed false.
            auto stored = out.stored ? std::make_shared<const std::string>(std::move(*out.stored)) : nullptr;
            for (size_t i = 0; i < turns.size(); ++i) {
                turns[i]->result.ok = true;
                turns[i]->result.committed = out.wrote[i];
                turns[i]->stored = stored;
            }
            return;
        }
        if (PostgresBoardRule::Missing(out.state)) boardRuleReady_ = false;  // dropped: back at the next connect
        // Both errors undo the whole statement, so nothing of the batch has been stored and
        // running the bodies below cannot apply a submission twice.
        if (PostgresBoardRule::LeftToClient(out.state) || PostgresBoardRule::Missing(out.state)) break;
        failure.error = std::move(out.error);
        if (!PgResult::Retryable(out.state)) {
            // Also a connection lost with the statement sent: it may have been applied, so it
            // is not sent again.
            failure = FailedTransaction(std::move(failure), Describe(), collection, id, "");
            for (BoardBatcher::Turn* turn : turns) turn->result = failure;
            return;
        }
        // Waits with mutex_ held. When the last attempt also ends in a conflict, the loop runs out
        // and the turns go to their bodies below instead of failing here.
        PgResult::Backoff(attempt);
    }
    // Each by the client's body, in its own transaction: the rule's very own result.
    for (BoardBatcher::Turn* turn : turns) turn->result = RunTransactionLocked(collection, id, turn->submission->body);
}

// Takes the server's clock, so clients with differing clocks get a common time. The seconds are
// multiplied before the cast, which rounds to whole milliseconds: 12.3456 seconds gives 12346.
// Asking again after a lost connection changes nothing on the server.
TimeResult PostgresDatabase::ServerTimeNow() {
    std::lock_guard lock(mutex_);
    TimeResult result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureConnectedLocked(&result.error)) return result;
        PgResult r = PgResult::Exec(conn_, "SELECT (extract(epoch FROM now()) * 1000)::bigint");
        if (r.Ok() && r.Rows() == 1) {
            result.ok = true;
            result.unixMs = std::stoll(r.Value(0, 0));
            result.error.clear();
            return result;
        }
        result.error = Describe() + ": clock read failed: " + r.Message();
        if (!ConnectionLostLocked()) break;
    }
    std::fprintf(stderr, "%s\n", result.error.c_str());
    return result;
}

}  // namespace platform
