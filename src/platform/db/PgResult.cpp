/*
 * Wraps libpq results and the ways to get them. Exec runs one statement, ExecTogether sends
 * several in one batch, and both hand back objects that free their PGresult on destruction.
 * Callers check Ok first, then read either the rows or State and Message; Backoff is the pause
 * between attempts.
 */
#include "platform/db/PgResult.h"

#include <chrono>
#include <random>
#include <thread>

#include <libpq-fe.h>

namespace platform {

PgResult::~PgResult() { PQclear(r_); }

// libpq reports a null result as a fatal error, so asking for the status before testing r_ is
// harmless. A query that finds no rows is still Ok.
bool PgResult::Ok() const {
    auto st = PQresultStatus(r_);
    return r_ && (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK);
}

// The server's five-character code, such as 40001 for a serialization failure. Empty on success
// and for errors raised on the client side, such as a lost connection, which carry no code.
std::string PgResult::State() const {
    const char* code = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
    return code ? code : "";
}

std::string PgResult::Message() const {
    const char* m = r_ ? PQresultErrorMessage(r_) : "no result";
    std::string s = m ? m : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

int PgResult::Rows() const { return r_ ? PQntuples(r_) : 0; }

bool PgResult::IsNull(int row, int col) const { return PQgetisnull(r_, row, col); }

// Indexes start at 0 and must lie within the result. SQL NULL also reads as an empty string here,
// so IsNull is needed to tell the two apart.
std::string PgResult::Value(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
}

// Parameters are zero-terminated text, a null pointer means SQL NULL, and the server works out
// their types. The final 0 asks for text results, which Value expects.
PgResult PgResult::Exec(PGconn* conn, const char* sql, const std::vector<const char*>& params) {
    return PgResult(PQexecParams(conn, sql, static_cast<int>(params.size()), nullptr,
                                 params.empty() ? nullptr : params.data(), nullptr, nullptr, 0));
}

// Result i belongs to statement i, and there are always as many results as statements. The
// statements share one sync point, so after one fails the server skips those behind it, and their
// results are not Ok.
std::vector<PgResult> PgResult::ExecTogether(PGconn* conn, const std::vector<Statement>& statements) {
    std::vector<PgResult> results;
    bool sent = PQenterPipelineMode(conn) == 1;
    for (const Statement& st : statements)
        sent = sent && PQsendQueryParams(conn, st.sql, static_cast<int>(st.params.size()), nullptr,
                                         st.params.empty() ? nullptr : st.params.data(), nullptr, nullptr, 0) == 1;
    sent = sent && PQpipelineSync(conn) == 1;
    if (sent) {
        // Each statement's results end with a null, which must be read before the next one's
        // begin. Two statements arrive as result, null, result, null, then the sync result.
        for (size_t i = 0; i < statements.size(); ++i) {
            PGresult* r = PQgetResult(conn);
            if (!r) break;
            results.emplace_back(r);
            while (PGresult* more = PQgetResult(conn)) PQclear(more);  // up to the statement's end
        }
        // The sync point's own result.
        while (PGresult* r = PQgetResult(conn)) {
            const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync) break;
        }
    }
    // Left in the batch mode (a connection that broke half-way), it could run nothing else.
    if (PQexitPipelineMode(conn) != 1) PQreset(conn);
    // Missing results carry the connection's own error.
    while (results.size() < statements.size()) results.emplace_back(PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR));
    return results;
}

// Sleeps a random time whose upper limit grows with attempt, which must not be negative: attempt 0
// gives 1 to 2 ms, attempt 3 gives 1 to 11 ms. Each thread seeds its own generator, so clients
// that collided are unlikely to retry in step.
void PgResult::Backoff(int attempt) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    int ms = 1 + static_cast<int>(jitter() % static_cast<unsigned>(2 + attempt * 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
