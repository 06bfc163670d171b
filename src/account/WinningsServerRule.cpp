/*
 * Expresses the board submission as PostgreSQL functions, so the server can work out the new
 * document itself. The setup text creates a number reader and the rule function; Make names that
 * function and supplies its five arguments. The rule takes the month's document and returns the
 * new one, or NULL where Winnings::SubmitWinningsBody returns none. Both versions must change
 * together, since a submission carries either one to the same board: full-board check, ties,
 * eviction and player count have to agree. Fields and entries that are not replaced are copied as
 * their own json text, in their old order.
 */
#include "account/WinningsServerRule.h"

namespace {

// arguments: user id, user name, new score, counting flag ("t"/"f"), board size.
// _int reads a value's text as the document's readers do (->> gives a text's content and a
// number's digits): a whole 64-bit number, white space and a leading '+' allowed, else 0.
const char* kSetup = R"sql(
CREATE OR REPLACE FUNCTION arena_submit_winnings_int(t text) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $int$
    SELECT COALESCE(CASE
        WHEN t ~ '^([+]?|-)[0-9]{1,18}$' THEN t::bigint
        WHEN t ~ '^([+]?|-)[0-9]{19}$' THEN
            CASE WHEN t::numeric BETWEEN -9223372036854775808 AND 9223372036854775807 THEN t::bigint END
    END, 0)
$int$;

CREATE OR REPLACE FUNCTION arena_submit_winnings(doc json, args text[]) RETURNS json
LANGUAGE plpgsql AS $rule$
DECLARE
    user_id text := args[1];
    new_score bigint := args[3]::bigint;
    add_count boolean := args[4]::boolean;
    max_scores integer := args[5]::integer;
    entry text := '{"avatar":0,"username":' || to_json(args[2])::text || ',"score":' || new_score::text || '}';
    fields text[];
    field_values json[];
    scores_at integer;
    count_at integer;
    ids text[];
    entries json[];
    user_at integer;
    evicted integer;
    lowest bigint;
    enters boolean := true;
    scores_text text;
    count_text text;
    body text;
BEGIN
    -- Each document is read once, into arrays: the server parses json text on every look.
    SELECT array_agg(d.key ORDER BY d.ord), array_agg(d.value ORDER BY d.ord) INTO fields, field_values
      FROM json_each(COALESCE(doc, '{}')) WITH ORDINALITY AS d(key, value, ord);
    scores_at := array_position(fields, 'Scores');
    count_at := array_position(fields, 'playerCount');
    IF scores_at IS NOT NULL AND left(field_values[scores_at]::text, 1) = '{' THEN
        SELECT array_agg(e.key ORDER BY e.ord), array_agg(e.value ORDER BY e.ord) INTO ids, entries
          FROM json_each(field_values[scores_at]) WITH ORDINALITY AS e(key, value, ord);
    END IF;
    user_at := array_position(ids, user_id);
    IF user_at IS NULL AND COALESCE(array_length(ids, 1), 0) >= max_scores THEN
        -- Map order: the first of equal lowest scores is the one that leaves.
        SELECT i, arena_submit_winnings_int(btrim(entries[i] ->> 'score', E' \t\n\r\f\013')) INTO evicted, lowest
          FROM generate_subscripts(ids, 1) AS i
         ORDER BY 2, i
         LIMIT 1;
        IF lowest >= new_score THEN
            -- A first run of the month still counts the player even off the board.
            IF NOT add_count THEN
                RETURN NULL;
            END IF;
            enters := false;
            evicted := NULL;
        END IF;
    END IF;

    SELECT string_agg(to_json(ids[i])::text || ':' || CASE WHEN i = user_at THEN entry ELSE entries[i]::text END,
                      ',' ORDER BY i)
      INTO body
      FROM generate_subscripts(ids, 1) AS i
     WHERE evicted IS NULL OR i <> evicted;
    IF enters AND user_at IS NULL THEN
        body := concat_ws(',', body, to_json(user_id)::text || ':' || entry);
    END IF;
    scores_text := '{' || COALESCE(body, '') || '}';
    count_text := (CASE WHEN count_at IS NULL THEN 0
                        ELSE arena_submit_winnings_int(btrim(field_values[count_at] #>> '{}', E' \t\n\r\f\013'))
                   END + CASE WHEN add_count THEN 1 ELSE 0 END)::text;

    SELECT string_agg(to_json(fields[i])::text || ':' ||
                          CASE i WHEN scores_at THEN scores_text WHEN count_at THEN count_text
                                 ELSE field_values[i]::text END, ',' ORDER BY i)
      INTO body
      FROM generate_subscripts(fields, 1) AS i;
    IF scores_at IS NULL THEN
        body := concat_ws(',', body, '"Scores":' || scores_text);
    END IF;
    IF count_at IS NULL THEN
        body := concat_ws(',', body, '"playerCount":' || count_text);
    END IF;
    RETURN ('{' || COALESCE(body, '') || '}')::json;
END
$rule$;
)sql";

}  // namespace

// Missing parts travel through the SQL as NULL: aggregates over no rows give NULL, concat_ws skips
// it and COALESCE turns it into empty text. With no document, user "u1", score 300 and counting
// on, the entry becomes the whole of "Scores" and the count is 0 + 1, so both fields are appended
// to an empty body. The number reader turns "+42" into 42, but 9223372036854775808, one past the
// 64-bit range, into 0.
platform::ServerRule WinningsServerRule::Make(const std::string& userId, const std::string& username,
                                              int64_t yourNewScore, bool addToPlayerCount, int maxScores) {
    // The order is fixed by args[1] to args[5] in the SQL, and each value travels as text that the
    // function casts back; "t" and "f" are spellings its boolean cast accepts.
    return platform::ServerRule{
        "arena_submit_winnings",
        kSetup,
        {userId, username, std::to_string(yourNewScore), addToPlayerCount ? "t" : "f", std::to_string(maxScores)}};
}
