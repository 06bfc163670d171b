#pragma once
// libpq's results and the ways the PostgreSQL backend sends statements: one at a time, or several
// in one round trip. Every value goes in as a parameter, never into the text of the SQL.
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform {

// Owns one result.
class PgResult {
public:
    explicit PgResult(pg_result* r) : r_(r) {}
    ~PgResult();
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult(PgResult&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
    bool Ok() const;
    std::string State() const;  // SQLSTATE, "" when none
    std::string Message() const;
    int Rows() const;
    bool IsNull(int row, int col) const;
    std::string Value(int row, int col) const;

    // One statement, its parameters as text (nullptr: SQL NULL).
    static PgResult Exec(pg_conn* conn, const char* sql, const std::vector<const char*>& params = {});

    struct Statement {
        const char* sql;
        std::vector<const char*> params;
    };
    // Sends the statements together and reads their results: one round trip for all of them. After
    // a failed one the server skips the rest (their results say so). A connection that cannot take
    // the batch gives results that are not Ok.
    static std::vector<PgResult> ExecTogether(pg_conn* conn, const std::vector<Statement>& statements);

    // Worth running the whole transaction again: a serialization failure or a deadlock.
    static bool Retryable(const std::string& state) { return state == "40001" || state == "40P01"; }
    // A short random wait before the next attempt, growing with it.
    static void Backoff(int attempt);

private:
    pg_result* r_;
};

}  // namespace platform
