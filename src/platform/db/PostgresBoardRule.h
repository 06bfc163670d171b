#pragma once
// The board submission's rule (BoardSubmission) as functions on the PostgreSQL server, so that a
// submission is one statement: the board's row is locked only while the rule runs and the commit
// is made, with no round trip in between. The server works on the stored text and writes the
// same bytes the client's body would (same key order, same escapes); a document it cannot treat
// so (one holding a "\u0000" escape, or that is not a map) makes it refuse, and the caller then
// runs the body instead. A batch may carry the client's forecast (Foresee): what the bodies make
// of it on the board as the client last saw it. When the board still holds that text, the server
// stores the forecast as it stands, and the row is locked only for that write and the commit.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DocumentDatabase.h"

struct pg_conn;

namespace platform {

class PostgresBoardRule {
public:
    // Creates the functions, or replaces them when the server holds other text under the same
    // name, in one transaction behind an advisory lock. Names carry a version: a changed rule
    // takes a new name, so a client still running the old one keeps its own.
    static bool Install(pg_conn* conn, std::string* error);

    // False when the submission cannot travel as parameters text (a user id holding a NUL byte).
    static bool CanSend(const BoardSubmission& submission);

    // What the client's bodies make of the submissions, in order, on the board's text as the client
    // last saw it. Sent along, it is taken as it stands when the board still holds `before`, so the
    // rule need not run under the board's lock; otherwise the server runs the rule.
    struct Forecast {
        std::string before;
        std::string after;
        std::vector<bool> wrote;
    };
    // Makes a forecast one submission at a time, as a batch forms.
    class Foreseer {
    public:
        explicit Foreseer(const std::string& before);
        void Add(const BoardSubmission& submission);  // in the order they are to be sent
        // None when a body failed on that text, or something it adds would not read back as it
        // went in (the server's rule then decides alone).
        std::optional<Forecast> Finish();

    private:
        std::string before_;
        std::optional<Document> board_;  // none: no forecast
        std::vector<bool> wrote_;
    };
    // The same for submissions known at once.
    static std::optional<Forecast> Foresee(const std::string& before,
                                           const std::vector<const BoardSubmission*>& submissions);

    struct Outcome {
        bool ok = false;
        std::string state;  // SQLSTATE of the failure
        std::string error;
        std::vector<bool> wrote;            // per submission, in order
        std::optional<std::string> stored;  // the board's text afterwards (none: still no board)
        bool foreseen = false;              // the forecast held
    };
    // Applies the submissions in order, in one statement and so in one transaction and commit.
    static Outcome Apply(pg_conn* conn, const std::string& collection, const std::string& id,
                         const std::vector<const BoardSubmission*>& submissions, const Forecast* forecast = nullptr);
    // The client must run the body instead (the server refused this document or these values).
    static bool LeftToClient(const std::string& state) { return state.rfind("22", 0) == 0; }
    // The server has lost the functions: install again before the next use.
    static bool Missing(const std::string& state) { return state == "42883"; }
};

}  // namespace platform
