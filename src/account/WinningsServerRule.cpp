#include "account/WinningsServerRule.h"

namespace {

// arguments: user id, user name, new score, counting flag ("t"/"f"), board size.
// _int reads a value as the document's readers do: a whole number, or a text holding one (white
// space and a leading '+' allowed), else 0.
const char* kSetup = R"sql(
CREATE OR REPLACE FUNCTION arena_submit_winnings_int(v json) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $int$
    SELECT COALESCE((
        SELECT CASE WHEN t ~ '^([+]?|-)[0-9]+$' THEN
                   CASE WHEN t::numeric BETWEEN -9223372036854775808 AND 9223372036854775807 THEN t::bigint END
               END
          FROM (SELECT CASE json_typeof(v)
                           WHEN 'string' THEN btrim(v #>> '{}', E' \t\n\r\f\013')
                           WHEN 'number' THEN v::text
                       END AS t) AS x), 0)
$int$;

CREATE OR REPLACE FUNCTION arena_submit_winnings(doc json, args text[]) RETURNS json
LANGUAGE plpgsql AS $rule$
DECLARE
    user_id text := args[1];
    new_score bigint := args[3]::bigint;
    add_count boolean := args[4]::boolean;
    max_scores integer := args[5]::integer;
    entry text := '{"avatar":0,"username":' || to_json(args[2])::text || ',"score":' || new_score::text || '}';
    scores json;
    has_user boolean;
    evicted text;
    lowest bigint;
    enters boolean := true;
    scores_text text;
    body text;
BEGIN
    IF doc IS NULL OR json_typeof(doc) <> 'object' THEN
        doc := '{}';
    END IF;
    scores := doc -> 'Scores';
    IF scores IS NULL OR json_typeof(scores) <> 'object' THEN
        scores := '{}';
    END IF;
    has_user := EXISTS (SELECT 1 FROM json_object_keys(scores) AS k WHERE k = user_id);
    IF NOT has_user AND (SELECT count(*) FROM json_object_keys(scores)) >= max_scores THEN
        -- Map order: the first of equal lowest scores is the one that leaves.
        SELECT e.key, arena_submit_winnings_int(e.value -> 'score') INTO evicted, lowest
          FROM json_each(scores) WITH ORDINALITY AS e(key, value, ord)
         ORDER BY 2, e.ord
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

    SELECT string_agg(to_json(e.key)::text || ':' ||
                          CASE WHEN e.key = user_id THEN entry ELSE e.value::text END, ',' ORDER BY e.ord)
      INTO body
      FROM json_each(scores) WITH ORDINALITY AS e(key, value, ord)
     WHERE evicted IS NULL OR e.key <> evicted;
    IF enters AND NOT has_user THEN
        body := concat_ws(',', body, to_json(user_id)::text || ':' || entry);
    END IF;
    scores_text := '{' || COALESCE(body, '') || '}';

    SELECT string_agg(to_json(d.key)::text || ':' ||
                          CASE d.key
                              WHEN 'Scores' THEN scores_text
                              WHEN 'playerCount' THEN
                                  (arena_submit_winnings_int(d.value) + CASE WHEN add_count THEN 1 ELSE 0 END)::text
                              ELSE d.value::text
                          END, ',' ORDER BY d.ord)
      INTO body
      FROM json_each(doc) WITH ORDINALITY AS d(key, value, ord);
    IF NOT EXISTS (SELECT 1 FROM json_object_keys(doc) AS k WHERE k = 'Scores') THEN
        body := concat_ws(',', body, '"Scores":' || scores_text);
    END IF;
    IF NOT EXISTS (SELECT 1 FROM json_object_keys(doc) AS k WHERE k = 'playerCount') THEN
        body := concat_ws(',', body, '"playerCount":' || CASE WHEN add_count THEN '1' ELSE '0' END);
    END IF;
    RETURN ('{' || COALESCE(body, '') || '}')::json;
END
$rule$;
)sql";

}  // namespace

platform::ServerRule WinningsServerRule::Make(const std::string& userId, const std::string& username,
                                              int64_t yourNewScore, bool addToPlayerCount, int maxScores) {
    return platform::ServerRule{
        "arena_submit_winnings",
        kSetup,
        {userId, username, std::to_string(yourNewScore), addToPlayerCount ? "t" : "f", std::to_string(maxScores)}};
}
