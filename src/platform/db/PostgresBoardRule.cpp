/*
 * Holds the board submission's rule as SQL functions, with the client code that installs and calls
 * them. Install creates the functions, and Apply then calls arena_board_submit_v2 with a batch
 * laid out as parallel arrays. That function tries the forecast sent with the call and otherwise
 * hands over to arena_board_submit_v1, which locks the board's row and works on its stored text.
 * Forecasts come from Foreseer, which runs the submissions' bodies on a parsed copy of the board.
 * Failures are reported in the returned values; trying again is left to the caller.
 */
#include "platform/db/PostgresBoardRule.h"

#include <cstring>

#include <libpq-fe.h>

#include "platform/db/PgResult.h"

namespace platform {

namespace {

// Install joins name, signature and body into one CREATE OR REPLACE statement, with the body
// between $f$ marks, so a body must not contain $f$ itself. The identity lists input types alone,
// as to_regprocedure expects, which is why the OUT parameters in a signature do not appear there.
struct ServerFunction {
    const char* name;
    const char* identity;   // what to_regprocedure takes
    const char* signature;  // arguments, result and language
    const char* body;       // compared with what the server holds
};

// A stored whole number read as the game reads one: the value's text (a JSON string as decoded),
// white space around it and one leading '+' allowed; 0 unless it is a 64-bit whole number. The
// first form catches what the game writes without a call into PL/pgSQL.
const ServerFunction kArenaWhole64TextV1{"arena_whole64_text_v1", "arena_whole64_text_v1(text)",
                                         R"sql((t text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS)sql",
                                         R"sql(
DECLARE
    s text := btrim(coalesce(t, ''), E' \t\n\x0b\f\r');
BEGIN
    IF s ~ '^\+[^-]' THEN
        s := substr(s, 2);
    END IF;
    IF s !~ '^-?[0-9]+$' OR s::numeric NOT BETWEEN -9223372036854775808 AND 9223372036854775807 THEN
        RETURN 0;
    END IF;
    RETURN s::bigint;
END
)sql"};

// Eighteen digits fit in a bigint whatever they are, so the direct cast cannot overflow; longer
// numbers go to the checked form. A NULL fails the match as well and comes back from there as 0.
// For example "250" is cast here, while " +7" is trimmed and stripped of its plus in the other
// function and gives 7.
const ServerFunction kArenaWhole64V1{"arena_whole64_v1", "arena_whole64_v1(text)",
                                     R"sql((t text) RETURNS bigint LANGUAGE sql IMMUTABLE AS)sql",
                                     R"sql(
    SELECT CASE WHEN t ~ '^-?[0-9]{1,18}$' THEN t::bigint ELSE arena_whole64_text_v1(t) END
)sql"};

// Locks the row, creating an empty one if needed, and splits the board into parallel arrays of
// keys, raw value texts and scores, so untouched values keep their bytes. A known user's entry is
// replaced in place, even by a lower score. On a full board a newcomer must beat the lowest score:
// with cap 2 and a:5, b:3, a c:4 removes b and is appended, but a c:3 stays out. If that c:3
// counts as a player, playerCount still rises and its wrote flag is true. Among equal lowest
// scores the earliest goes.
const ServerFunction kArenaBoardSubmitV1{"arena_board_submit_v1",
                                         "arena_board_submit_v1(text,text,text[],text[],bigint[],boolean[],integer)",
                                         R"sql((p_collection text, p_id text, p_users text[], p_entries text[],
    p_scores bigint[], p_counts boolean[], p_cap integer, OUT wrote boolean[], OUT stored text)
LANGUAGE plpgsql AS)sql",
                                         R"sql(
DECLARE
    cur text;
    doc json;
    top_keys text[] := '{}';
    top_vals text[] := '{}';
    s_keys text[] := '{}';
    s_vals text[] := '{}';
    s_scores bigint[] := '{}';
    scores_at integer;
    count_at integer;
    player_count bigint := 0;
    changed boolean := false;
    n integer;
    at integer;
    low integer;
    low_score bigint;
    enters boolean;
    scores_text text;
BEGIN
    LOOP
        SELECT d.document::text INTO cur FROM arena_documents d
            WHERE d.collection = p_collection AND d.id = p_id FOR UPDATE;
        EXIT WHEN FOUND;
        INSERT INTO arena_documents (collection, id, document) VALUES (p_collection, p_id, NULL)
            ON CONFLICT (collection, id) DO NOTHING;
    END LOOP;
    IF cur IS NOT NULL THEN
        -- json_each refuses anything but a map (22023), and the client then runs the body.
        doc := cur::json;
        SELECT coalesce(array_agg(e.key ORDER BY e.ord), '{}'), coalesce(array_agg(e.value::text ORDER BY e.ord), '{}')
            INTO top_keys, top_vals FROM json_each(doc) WITH ORDINALITY AS e(key, value, ord);
        scores_at := array_position(top_keys, 'Scores');
        count_at := array_position(top_keys, 'playerCount');
        IF count_at IS NOT NULL THEN
            player_count := arena_whole64_v1(top_vals[count_at]::json #>> '{}');
        END IF;
        IF scores_at IS NOT NULL AND left(top_vals[scores_at], 1) = '{' THEN
            SELECT coalesce(array_agg(e.key ORDER BY e.ord), '{}'), coalesce(array_agg(e.value::text ORDER BY e.ord), '{}'),
                   coalesce(array_agg(arena_whole64_v1(e.value ->> 'score') ORDER BY e.ord), '{}')
                INTO s_keys, s_vals, s_scores FROM json_each(top_vals[scores_at]::json) WITH ORDINALITY AS e(key, value, ord);
        END IF;
    END IF;
    wrote := array_fill(false, ARRAY[coalesce(array_length(p_users, 1), 0)]);
    FOR i IN 1 .. coalesce(array_length(p_users, 1), 0) LOOP
        at := array_position(s_keys, p_users[i]);
        n := coalesce(array_length(s_keys, 1), 0);
        enters := true;
        IF n >= p_cap AND at IS NULL THEN
            low := NULL;
            FOR j IN 1 .. n LOOP
                IF low IS NULL OR s_scores[j] < low_score THEN
                    low := j;
                    low_score := s_scores[j];
                END IF;
            END LOOP;
            IF low_score >= p_scores[i] THEN
                CONTINUE WHEN NOT p_counts[i];
                enters := false;
            ELSE
                s_keys := s_keys[1:low - 1] || s_keys[low + 1:n];
                s_vals := s_vals[1:low - 1] || s_vals[low + 1:n];
                s_scores := s_scores[1:low - 1] || s_scores[low + 1:n];
            END IF;
        END IF;
        IF enters AND at IS NULL THEN
            s_keys := s_keys || p_users[i];
            s_vals := s_vals || p_entries[i];
            s_scores := s_scores || p_scores[i];
        ELSIF enters THEN
            s_vals[at] := p_entries[i];
            s_scores[at] := p_scores[i];
        END IF;
        IF p_counts[i] THEN
            player_count := player_count + 1;
        END IF;
        wrote[i] := true;
        changed := true;
    END LOOP;
    IF NOT changed THEN
        stored := cur;
        RETURN;
    END IF;
    scores_text := '{' || coalesce((SELECT string_agg(to_json(u.k)::text || ':' || u.v, ',' ORDER BY u.o)
        FROM unnest(s_keys, s_vals) WITH ORDINALITY AS u(k, v, o)), '') || '}';
    IF scores_at IS NULL THEN
        top_keys := top_keys || 'Scores'::text;
        top_vals := top_vals || scores_text;
    ELSE
        top_vals[scores_at] := scores_text;
    END IF;
    IF count_at IS NULL THEN
        top_keys := top_keys || 'playerCount'::text;
        top_vals := top_vals || player_count::text;
    ELSE
        top_vals[count_at] := player_count::text;
    END IF;
    stored := '{' || (SELECT string_agg(to_json(u.k)::text || ':' || u.v, ',' ORDER BY u.o)
        FROM unnest(top_keys, top_vals) WITH ORDINALITY AS u(k, v, o)) || '}';
    UPDATE arena_documents SET document = stored::json, updated = now()
        WHERE collection = p_collection AND id = p_id;
END
)sql"};

// The client's forecast when the board still holds the text it was made from, else the rule. A
// forecast that writes nothing only reads: no lock, and so no commit to wait for.
const ServerFunction kArenaBoardSubmitV2{
    "arena_board_submit_v2",
    "arena_board_submit_v2(text,text,text[],text[],bigint[],boolean[],integer,text,text,boolean[])",
    R"sql((p_collection text, p_id text, p_users text[], p_entries text[], p_scores bigint[],
    p_counts boolean[], p_cap integer, p_before text, p_after text, p_wrote boolean[],
    OUT wrote boolean[], OUT stored text, OUT foreseen boolean)
LANGUAGE plpgsql AS)sql",
    R"sql(
BEGIN
    IF p_before IS NOT NULL THEN
        IF true = ANY (p_wrote) THEN
            UPDATE arena_documents d SET document = p_after::json, updated = now()
                WHERE d.collection = p_collection AND d.id = p_id AND d.document::text = p_before;
        ELSE
            PERFORM FROM arena_documents d
                WHERE d.collection = p_collection AND d.id = p_id AND d.document::text = p_before;
        END IF;
        IF FOUND THEN
            wrote := p_wrote;
            stored := p_after;
            foreseen := true;
            RETURN;
        END IF;
    END IF;
    SELECT r.wrote, r.stored INTO wrote, stored
        FROM arena_board_submit_v1(p_collection, p_id, p_users, p_entries, p_scores, p_counts, p_cap) r;
    foreseen := false;
END
)sql"};

// Install creates these in this order, so a function stands after the ones it calls. That matters
// for arena_whole64_v1: the server checks the body of a LANGUAGE sql function when it is created,
// and would refuse it if arena_whole64_text_v1 were not there yet.
const ServerFunction* const kFunctions[] = {&kArenaWhole64TextV1, &kArenaWhole64V1, &kArenaBoardSubmitV1,
                                            &kArenaBoardSubmitV2};

// An array's literal for a text[] parameter: every element quoted, quotes and backslashes escaped.
std::string TextArray(const std::vector<std::string>& items) {
    // The quotes keep an empty string an element, and keep a user id spelt NULL from being read as
    // SQL NULL. The two items a"b and an empty string become {"a\"b",""}.
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

// A document whose text reads back as the very same document: no fractions (or numbers too
// big for 64 bits, which read as fractions), whose printed form may not parse to the same value.
bool ReadsBackTheSame(const Document& value) {
    // One fraction at any depth is enough to refuse the whole document, since the search goes down
    // through arrays and maps alike.
    if (value.is_number_float()) return false;
    if (value.is_structured())
        for (const Document& item : value)
            if (!ReadsBackTheSame(item)) return false;
    return true;
}

// Text that is stored as it stands (bad UTF-8 is stored replaced, so it would not read back).
bool IsUtf8(const std::string& text) {
    try {
        (void)Document(text).dump();  // the strict printer throws on bad UTF-8
        return true;
    } catch (const Document::type_error&) {
        return false;
    }
}

// "{t,f,t}" as the server sends a boolean[].
std::vector<bool> BoolArray(const std::string& text) {
    // Braces and commas are passed over, so "{}" gives an empty vector. A NULL element, printed in
    // capitals, would be passed over too and leave the result short, which Apply notices by
    // comparing counts.
    std::vector<bool> out;
    for (char c : text)
        if (c == 't' || c == 'f') out.push_back(c == 't');
    return out;
}

}  // namespace

// Expects a connection with no transaction open and a non-null error. The first failure ends it,
// and since PostgreSQL rolls back function definitions like any other change, the functions made
// earlier in the same call disappear with it.
bool PostgresBoardRule::Install(PGconn* conn, std::string* error) {
    // Rolls back when a transaction is still open, because a failed statement leaves the session
    // refusing further work until then. A BEGIN that failed opened nothing, so the status is asked
    // first.
    auto fail = [&](const PgResult& r, const std::string& what) {
        *error = what + ": " + r.Message();
        if (PQtransactionStatus(conn) != PQTRANS_IDLE) PgResult::Exec(conn, "ROLLBACK");
        return false;
    };
    PgResult begin = PgResult::Exec(conn, "BEGIN");
    if (!begin.Ok()) return fail(begin, "BEGIN");
    // Many clients connecting at once would race on CREATE OR REPLACE ("tuple concurrently updated").
    PgResult lock = PgResult::Exec(conn, "SELECT pg_advisory_xact_lock(7418354)");
    if (!lock.Ok()) return fail(lock, "lock");
    for (const ServerFunction* fn : kFunctions) {
        // to_regprocedure gives NULL for a function that does not exist, so the lookup finds no
        // row instead of failing and aborting the transaction.
        PgResult held =
            PgResult::Exec(conn, "SELECT prosrc FROM pg_proc WHERE oid = to_regprocedure($1)", {fn->identity});
        if (!held.Ok()) return fail(held, std::string("looking up ") + fn->name);
        // A body that already matches is left alone, so an ordinary connect reads the catalog
        // without rewriting it.
        if (held.Rows() == 1 && !held.IsNull(0, 0) && held.Value(0, 0) == fn->body) continue;
        // Only our own constants go into this text.
        const std::string create =
            std::string("CREATE OR REPLACE FUNCTION ") + fn->name + fn->signature + " $f$" + fn->body + "$f$";
        PgResult made = PgResult::Exec(conn, create.c_str());
        if (!made.Ok()) return fail(made, std::string("creating ") + fn->name);
    }
    // The commit also releases the advisory lock, which belongs to the transaction. The next
    // client waiting for it can then find the functions already in place.
    PgResult commit = PgResult::Exec(conn, "COMMIT");
    if (!commit.Ok()) return fail(commit, "COMMIT");
    return true;
}

// The text must be exactly what the server gave out, because arena_board_submit_v2 compares it
// character by character. A board holding a fraction is given up at once: the forecast prints the
// whole document anew, while the server's rule carries untouched entries over as text, and the two
// could differ.
PostgresBoardRule::Foreseer::Foreseer(const std::string& before) : before_(before), board_(DocumentFromText(before)) {
    if (board_ && !ReadsBackTheSame(*board_)) board_.reset();
}

// The bodies run one after another on the board in memory rather than each on the text the one
// before stored: the same, as long as every text they add reads back as it went in.
void PostgresBoardRule::Foreseer::Add(const BoardSubmission& submission) {
    // Once the board is dropped nothing sets it again, so one unsuitable submission costs the
    // whole batch its forecast.
    if (!board_) return;
    std::optional<Document> next;
    std::string error;
    // The user id becomes a key and the username part of the entry, so both are checked before the
    // body runs.
    if (!IsUtf8(submission.userId) || !IsUtf8(submission.username) ||
        RunTransactionBody(submission.body, board_, next, error) == BodyStep::Fail) {
        board_.reset();
        return;
    }
    // A body that writes nothing still adds its flag, which keeps wrote_ in step with the
    // submissions. The server returns these flags as its answer when the forecast holds, and Apply
    // expects one for each submission.
    wrote_.push_back(next.has_value());
    if (next) board_ = std::move(next);
}

// Prints the board as the last body left it. The state is copied, not moved out, so the Foreseer
// is unchanged by the call.
std::optional<PostgresBoardRule::Forecast> PostgresBoardRule::Foreseer::Finish() {
    if (!board_) return std::nullopt;
    return Forecast{before_, DocumentToText(*board_), wrote_};
}

std::optional<PostgresBoardRule::Forecast> PostgresBoardRule::Foresee(
    const std::string& before, const std::vector<const BoardSubmission*>& submissions) {
    Foreseer foreseer(before);
    for (const BoardSubmission* s : submissions) foreseer.Add(*s);
    return foreseer.Finish();
}

// Parameters are passed as C strings, which end at the first NUL. A user id of "ab", NUL, "c"
// would arrive as "ab" and land on another user's entry.
bool PostgresBoardRule::CanSend(const BoardSubmission& submission) {
    return submission.userId.find('\0') == std::string::npos;
}

// Turns the submissions into arrays that share an index. Ann with 120 points who counts as a
// player, followed by Bob with 90 who does not, gives users {"ann","bob"}, scores {120,90} and
// counts {t,f}. Sends the statement once and prints nothing; the caller decides from the state
// what to do about a failure.
PostgresBoardRule::Outcome PostgresBoardRule::Apply(PGconn* conn, const std::string& collection, const std::string& id,
                                                    const std::vector<const BoardSubmission*>& submissions,
                                                    const Forecast* forecast) {
    std::vector<std::string> users, entries;
    std::string scores = "{", counts = "{";
    for (const BoardSubmission* s : submissions) {
        users.push_back(s->userId);
        // The entry as the client's body stores it; the server only places it.
        entries.push_back(DocumentToText(Document{{"avatar", 0}, {"username", s->username}, {"score", s->score}}));
        // Both texts gain one element per turn of the loop, so the length of one decides the comma
        // for both.
        if (scores.size() > 1) {
            scores += ',';
            counts += ',';
        }
        scores += std::to_string(s->score);
        counts += s->addToPlayerCount ? 't' : 'f';
    }
    scores += '}';
    counts += '}';
    const std::string userArray = TextArray(users), entryArray = TextArray(entries);
    // The function takes a single cap for the batch, read here from the first submission, so all
    // of them must share the same maxEntries. SubmitToBoardNow sees to that by making it part of
    // the batch's key. With no submissions the 1 merely fills the parameter.
    const std::string cap = std::to_string(submissions.empty() ? 1 : submissions.front()->maxEntries);
    std::string wrote = "{";
    if (forecast)
        for (bool w : forecast->wrote) wrote += std::string(wrote.size() > 1 ? "," : "") + (w ? 't' : 'f');
    wrote += '}';
    // The parameters point into the strings built above, which therefore have to live until this
    // call returns. Without a forecast the last three are SQL NULL, and a NULL p_before sends the
    // function straight to the rule.
    PgResult r = PgResult::Exec(
        conn,
        "SELECT wrote::text, stored, foreseen FROM arena_board_submit_v2($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
        {collection.c_str(), id.c_str(), userArray.c_str(), entryArray.c_str(), scores.c_str(), counts.c_str(),
         cap.c_str(), forecast ? forecast->before.c_str() : nullptr, forecast ? forecast->after.c_str() : nullptr,
         forecast ? wrote.c_str() : nullptr});
    Outcome out;
    if (!r.Ok() || r.Rows() != 1) {
        out.state = r.State();
        out.error = "board submission failed: " + r.Message();
        return out;
    }
    out.wrote = BoolArray(r.Value(0, 0));
    // Callers index wrote by submission, so a short answer must not pass as success. The state
    // stays empty here, which makes the failure neither retryable nor one for the client's bodies:
    // the statement did succeed and its changes may be stored.
    if (out.wrote.size() != submissions.size()) {
        out.error = "board submission: the server answered for " + std::to_string(out.wrote.size()) + " of " +
                    std::to_string(submissions.size()) + " submissions";
        return out;
    }
    // The text is NULL when the row holds no document and no submission wrote one, so stored stays
    // empty to tell that from a board with text.
    if (!r.IsNull(0, 1)) out.stored = r.Value(0, 1);
    out.foreseen = r.Value(0, 2) == "t";
    out.ok = true;
    return out;
}

}  // namespace platform
