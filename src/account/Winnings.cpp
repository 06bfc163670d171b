/*
 * Keeps the player's monthly score in the player document and carries it to the month's shared
 * board. AddWinnings adds a run to the stored month and passes the new total on; SubmitMonth marks
 * the month unsent before the database call, and SubmissionDone takes the mark off after a
 * successful answer. A mark left by a failed or lost submission is found by Update, which sends
 * that month again while it is the current or the previous one. The stored status steers this:
 * only an empty or submitted month takes new runs, and only a submitted one is sent again.
 */
#include "account/Winnings.h"

#include <algorithm>

#include "account/AccountServices.h"
#include "account/DocumentKeys.h"
#include "account/PlayerDocument.h"
#include "account/ServerClock.h"
#include "engine/core/Saturating.h"
#include "platform/db/DocumentDatabase.h"

namespace keys = DocumentKeys;

// Only the exact text "off" switches a setting off; null or any other text leaves it on.
bool SettingIsOff(const Value& v) { return !v.is_null() && ValueText(v) == "off"; }

namespace {
// Stores `text` unless it is there already: a string value is a heap object of its own.
void SetText(Value& v, std::string_view text) {
    if (!v.is_string() || v.get_ref<const std::string&>() != text) v = std::string(text);
}
}  // namespace

// The pointer leads into the stored document, so use it before the next write to the winnings map.
const Value* Winnings::StoredEntry(const std::string& dateKey) const {
    const Value* winnings = FindField(*document_.yourData, keys::kWinnings);
    return winnings ? FindField(*winnings, dateKey) : nullptr;
}

void Winnings::AddWinnings(int64_t toAdd) {
    const std::string key = clock_.GetServerDateKey(true);
    if (const Value* status = document_.FindSetting("leaderboardsStatus"); status && SettingIsOff(*status)) return;
    const std::string state = GetWinningsState(key);
    // Once a month is denied, checked or rewarded, further runs are dropped: neither the stored
    // score nor the board changes.
    if (state != winningsStateEmpty && state != winningsStateSubmitted) return;

    const std::string previousKey = clock_.GetServerDateKey(false);
    // The ceiling is held against a single run, not the month's total. With a ceiling of 1000,
    // runs of 800 and 700 are both sent, the second as a total of 1500, while one run of 1200
    // denies the month.
    const Value* ceiling = document_.FindSetting("leaderboardsMaxSubmit");
    int64_t total = 0;
    bool denied = false, count = false;
    auto add = [&](Value& winnings) {
        // Only the current and the previous month survive an added run, so the map stays small.
        // The previous one is kept because Update may still have to send it.
        for (auto it = winnings.begin(); it != winnings.end();) {
            if (it.key() != key && it.key() != previousKey)
                it = winnings.erase(it);
            else
                ++it;
        }
        Value& entry = winnings[key];
        if (!entry.is_object()) entry = Value::object();
        const Value* oldScore = FindField(entry, keys::kScore);
        total = engine::SaturatingAdd(oldScore ? ValueToInt64(*oldScore) : 0, toAdd);
        entry[keys::kScore] = total;
        // Read before the status is set below; afterwards every month would look as if it had been
        // submitted before, and a first run would not count the player.
        const bool hadStatus = FindField(entry, keys::kStatus) != nullptr;
        // One run above the ceiling bars the player from this month's board.
        denied = ceiling && !ceiling->is_null() && ValueToInt32(*ceiling) < toAdd;
        SetText(entry[keys::kStatus], denied ? winningsStateDenied : winningsStateSubmitted);
        // A month whose first submission never got through still has to count the player.
        count = !hadStatus || FindField(entry, keys::kUncounted) != nullptr;
    };
    if (!document_.EditMap(keys::kWinnings, add)) {
        // Nobody signed in: nothing is stored, but the submission goes as the stored figures say.
        Value winnings = ValueAsMap(document_.Read(keys::kWinnings));
        add(winnings);
    }
    // A denied run has still been added to the stored score; only the submission is left out.
    if (denied) return;
    services_.GetUserId(userId_);
    SubmitWinnings(userId_, total, count);
}

// A missing month, a missing status and a null one all read as "empty", which lets AddWinnings
// open the month.
std::string Winnings::GetWinningsState(const std::string& dateKey) const {
    const Value* entry = StoredEntry(dateKey);
    const Value* status = entry ? FindField(*entry, keys::kStatus) : nullptr;
    if (!status || status->is_null()) return std::string(winningsStateEmpty);
    return ValueText(*status);
}

// Edits a copy of the map and writes it back whole. The month's other fields are kept, and a
// missing month is created with nothing but the status, so GetWinnings reads 0 for it.
void Winnings::SetWinningsState(const std::string& dateKey, const std::string& status) {
    Value winnings = ValueAsMap(document_.Read(keys::kWinnings));
    const Value* stored = FindField(winnings, dateKey);
    Value entry = stored ? ValueAsMap(*stored) : Value::object();
    entry[keys::kStatus] = status;
    winnings[dateKey] = std::move(entry);
    document_.Write(keys::kWinnings, std::move(winnings));
}

int64_t Winnings::GetWinnings(const std::string& dateKey) const {
    const Value* entry = StoredEntry(dateKey);
    const Value* score = entry ? FindField(*entry, keys::kScore) : nullptr;
    return score ? ValueToInt64(*score) : 0;
}

bool Winnings::HasPlayedAgainstUserThisWeek(const std::string& userId) const {
    // The history belongs to the month's entry, so an opponent counts as met until the current
    // month key changes.
    const Value* entry = StoredEntry(clock_.GetServerDateKey(true));
    const Value* history = entry ? FindField(*entry, keys::kOpponentHistory) : nullptr;
    if (!history || !history->is_array()) return false;
    return std::any_of(history->begin(), history->end(), [&](const Value& v) { return ValueText(v) == userId; });
}

void Winnings::AddUserToWinningsHistory(const std::string& userId) {
    const std::string key = clock_.GetServerDateKey(true);
    Value winnings = ValueAsMap(document_.Read(keys::kWinnings));
    const Value* stored = FindField(winnings, key);
    Value entry = stored ? ValueAsMap(*stored) : Value::object();
    const Value* oldHistory = FindField(entry, keys::kOpponentHistory);
    Value history = oldHistory ? ValueAsList(*oldHistory) : Value::array();
    const bool present =
        std::any_of(history.begin(), history.end(), [&](const Value& v) { return ValueText(v) == userId; });
    if (!present) history.push_back(userId);
    // At most one id is added per call, so dropping one from the front is enough: with 100 stored,
    // a new id makes 101 and the oldest leaves. An id already present keeps its place and is not
    // moved to the back.
    if (history.size() > static_cast<size_t>(opponentHistoryMaxSize)) history.erase(history.begin());
    entry[keys::kOpponentHistory] = std::move(history);
    winnings[key] = std::move(entry);
    document_.Write(keys::kWinnings, std::move(winnings));
}

std::optional<Value> Winnings::SubmitWinningsBody(const std::optional<Value>& current, const std::string& userId,
                                                  const std::string& username, int64_t yourNewScore,
                                                  bool addToPlayerCount) {
    // A missing or malformed board starts as an empty object; fields this function does not know
    // are carried over in the copy.
    Value document = current && current->is_object() ? *current : Value::object();
    const Value* countField = FindField(document, keys::kPlayerCount);
    const int64_t playerCount = countField ? ValueToInt64(*countField) : 0;
    // Edited where it stands in the copy (a second copy of the board would double the work).
    Value& scores = document[keys::kScores];
    if (!scores.is_object()) scores = Value::object();

    bool enters = true;
    // Only a newcomer to a full board has to push somebody out. A player already listed goes
    // straight to the assignment below, which replaces the old entry even when the new score is
    // lower.
    if (scores.size() >= static_cast<size_t>(leaderboardMaxScores) && !scores.contains(userId)) {
        // Map order; only a strictly lower score replaces the candidate, so the first of equal
        // lowest scores is the one that leaves.
        auto lowest = scores.end();
        int64_t lowestScore = 0;
        for (auto it = scores.begin(); it != scores.end(); ++it) {
            const Value* s = FindField(*it, keys::kScore);
            const int64_t v = s ? ValueToInt64(*s) : 0;
            if (lowest == scores.end() || v < lowestScore) {
                lowest = it;
                lowestScore = v;
            }
        }
        // A tie does not get in: on a full board whose lowest score is 120, a new 120 stays off
        // and 121 takes that place.
        if (lowestScore >= yourNewScore) {
            // A first run of the month still counts the player even off the board.
            if (!addToPlayerCount) return std::nullopt;
            enters = false;
        } else {
            scores.erase(lowest);
        }
    }
    if (enters) scores[userId] = Value{{keys::kAvatar, 0}, {keys::kUsername, username}, {keys::kScore, yourNewScore}};
    document[keys::kPlayerCount] = playerCount + (addToPlayerCount ? 1 : 0);
    return document;
}

platform::BoardSubmission Winnings::Submission(const std::string& userId, const std::string& username,
                                               int64_t yourNewScore, bool addToPlayerCount) {
    platform::BoardSubmission submission{userId, username, yourNewScore, addToPlayerCount, leaderboardMaxScores, {}};
    // The texts are captured by value because the body may run after this call has returned, and
    // more than once.
    submission.body = [userId, username, yourNewScore,
                       addToPlayerCount](const std::optional<platform::Document>& current) {
        return SubmitWinningsBody(current, userId, username, yourNewScore, addToPlayerCount);
    };
    return submission;
}

void Winnings::SubmitWinnings(const std::string& userId, int64_t yourNewScore, bool addToPlayerCount) {
    const std::string key = clock_.GetServerDateKey(true);
    // A month key has six characters; with any other length there is no board to address, so
    // nothing is marked or sent.
    if (key.size() != 6) return;
    SubmitMonth(key, userId, yourNewScore, addToPlayerCount);
}

void Winnings::SubmitMonth(const std::string& dateKey, const std::string& userId, int64_t score,
                           bool addToPlayerCount) {
    if (!services_.db) {
        AccountLog("CloudManager: no database for the leaderboard submission");
        return;
    }
    // Marked before it goes: a submission lost to an outage or a closed game is sent again later.
    if (const Value* entry = StoredEntry(dateKey); entry && entry->is_object())
        document_.EditMap(keys::kWinnings, [&](Value& winnings) {
            Value& month = winnings[dateKey];
            month[keys::kUnsent] = 1;
            if (addToPlayerCount) month[keys::kUncounted] = 1;
        });
    const std::string username = document_.GetUsername();
    std::weak_ptr<bool> alive = alive_;
    // Raised before the call so that the answer's decrement always has its match; Update sends
    // nothing while this is above zero.
    ++inFlight_;
    services_.db->SubmitToBoard("leaderboards", dateKey, Submission(userId, username, score, addToPlayerCount),
                                [this, alive, dateKey, score, addToPlayerCount](platform::TransactionResult result) {
                                    if (!result.error.empty()) AccountLog(result.error);
                                    AccountLog(result.ok && result.committed ? "Success" : "Failed?");
                                    if (auto a = alive.lock(); a && *a)
                                        SubmissionDone(dateKey, score, addToPlayerCount, result.ok);
                                });
}

void Winnings::SubmissionDone(const std::string& dateKey, int64_t score, bool counted, bool ok) {
    --inFlight_;
    // The marks stay in the document, so Update finds the month again once the full delay has run
    // down.
    if (!ok) {
        retryIn_ = retrySeconds;
        return;
    }
    // Reaching the database is enough, even when nothing was written: a score too low for a full
    // board is settled too and must not be sent forever.
    const Value* stored = StoredEntry(dateKey);
    if (!stored || !stored->is_object()) return;
    // A later run may have raised the score meanwhile; its own submission clears the mark.
    const Value* now = FindField(*stored, keys::kScore);
    // The two marks are cleared separately. If 300 was sent with counting and the stored score is
    // 350 by now, the player is counted but the month stays unsent until 350 gets through.
    const bool uncount = counted && stored->contains(keys::kUncounted);
    const bool sent = now && ValueToInt64(*now) == score && stored->contains(keys::kUnsent);
    // Without this, an answer that changes no mark would still edit the document.
    if (!uncount && !sent) return;
    document_.EditMap(keys::kWinnings, [&](Value& winnings) {
        Value& entry = winnings[dateKey];
        if (uncount) entry.erase(keys::kUncounted);
        if (sent) entry.erase(keys::kUnsent);
    });
}

void Winnings::Update(float dt) {
    if (!document_.IsLoaded() || !services_.IsAuthenticated() || inFlight_ > 0) return;
    retryIn_ -= dt;
    if (retryIn_ > 0) return;
    // Set again before the search, so the map is walked once per delay and not every frame when
    // nothing is waiting. The timer starts at 0, so the first frame that passes the checks above
    // searches at once.
    retryIn_ = retrySeconds;
    const Value* winnings = FindField(*document_.yourData, keys::kWinnings);
    if (!winnings || !winnings->is_object()) return;
    const std::string current = clock_.GetServerDateKey(true);
    const std::string previous = clock_.GetServerDateKey(false);
    for (auto it = winnings->begin(); it != winnings->end(); ++it) {
        if (!it->is_object() || !FindField(*it, keys::kUnsent)) continue;
        if (it.key() != current && it.key() != previous) continue;
        const std::string status = GetWinningsState(it.key());
        if (status != winningsStateSubmitted) continue;  // denied and later months stay off the board
        // Copied out first: submitting writes the document this loop walks.
        const std::string key = it.key();
        const Value* scoreField = FindField(*it, keys::kScore);
        const int64_t score = scoreField ? ValueToInt64(*scoreField) : 0;
        const bool uncounted = FindField(*it, keys::kUncounted) != nullptr;
        services_.GetUserId(userId_);
        SubmitMonth(key, userId_, score, uncounted);
        return;  // one at a time; the next goes after this one's answer
    }
}

// This switch is separate from the "leaderboardsStatus" one AddWinnings obeys; turning it off does
// not by itself stop scores from being stored or sent.
bool Winnings::IsLeaderboardActive() const { return !SettingIsOff(document_.ReadSettings("leaderboardsOn")); }

void Winnings::FlagUser() { document_.Write(keys::kFlagged, "on"); }

// Any value but null counts as flagged, not just the "on" FlagUser writes.
bool Winnings::IsUserFlagged() const {
    const Value* flag = FindField(*document_.yourData, keys::kFlagged);
    return flag && !flag->is_null();
}
