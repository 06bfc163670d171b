// Monthly winnings in the player document and the shared per-month leaderboard.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

#include "account/CloudManager.h"
#include "account/LeaderboardElement.h"
#include "account/WinningsServerRule.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "platform/db/DocumentDatabase.h"

namespace {

void Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

constexpr const char* kLoadingText = "Loading..";

// A null setting counts as on. Nothing but the exact text "off" switches a feature off, so "OFF"
// or false would leave it running.
bool SettingIsOff(const Value& v) { return !v.is_null() && ValueText(v) == "off"; }

}  // namespace

// ---- Month keys ---------------------------------------------------------------------------------

namespace {
int64_t DeviceNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int64_t CloudManager::GetServerTime() const {
    if (serverClock) return serverClock();
    return DeviceNowMs() + serverTimeOffsetMs;
}

void CloudManager::SyncServerTime() {
    if (!db) return;
    // Asked at device time 1000 and answered at 1200 with a server time of 5100, the offset
    // becomes 5100 - 1100 = 4000.
    const int64_t askedAt = DeviceNowMs();
    // The callback can outlive this manager, so it holds a weak reference to alive_ and touches no
    // member once that is gone or false.
    std::weak_ptr<bool> alive = alive_;
    db->ServerTime([this, alive, askedAt](platform::TimeResult result) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!result.ok) {
            Log("CloudManager: reading the server clock failed: " + result.error);
            return;
        }
        // The answer arrives a frame late; the middle of the wait is the best guess of when it was read.
        serverTimeOffsetMs = result.unixMs - (askedAt + DeviceNowMs()) / 2;
    });
}

std::string CloudManager::DateKeyAt(int64_t unixMs, bool current) {
    using namespace std::chrono;
    // Days are counted in UTC, so the month turns over at midnight UTC wherever the player is.
    // floor, unlike a plain cast, also rounds down for times before the epoch.
    sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(unixMs)));
    // For the previous month, 31 March goes back 46 days and 1 March goes back 16; both land in
    // mid-February. From January the step reaches December, and the year changes with it.
    year_month_day date{day};
    // Back by the day of the month plus a fortnight and a day: always inside the month before.
    if (!current) date = year_month_day{day - days(static_cast<unsigned>(date.day()) + 15)};
    const unsigned month = static_cast<unsigned>(date.month());
    return std::to_string(static_cast<int>(date.year())) + (month < 10 ? "0" : "") + std::to_string(month);
}

std::string CloudManager::GetServerDateKey(bool current) const { return DateKeyAt(GetServerTime(), current); }

// ---- Winnings -----------------------------------------------------------------------------------

void CloudManager::AddWinnings(int64_t toAdd) {
    // The run's winnings are added to this month's entry in the player document, which is written
    // first; the shared board is then sent the new total, not the amount of the run.
    const std::string key = GetServerDateKey(true);
    if (SettingIsOff(ReadSettings("leaderboardsStatus"))) return;
    const std::string state = GetWinningsState(key);
    // Any other state, such as the denied one set below, ends the month for this player: later
    // runs are neither added nor submitted.
    if (state != winningsStateEmpty && state != winningsStateSubmitted) return;

    Value winnings = ValueAsMap(Read("Winnings"));
    const std::string previousKey = GetServerDateKey(false);
    // Months other than this one and the last are dropped so the map can't grow without end; last
    // month stays because the previous board can still ask GetWinnings for it. erase invalidates
    // the iterator, so the loop goes on from the one it returns.
    for (auto it = winnings.begin(); it != winnings.end();) {
        if (it.key() != key && it.key() != previousKey)
            it = winnings.erase(it);
        else
            ++it;
    }
    const Value* stored = FindField(winnings, key);
    Value entry = stored ? ValueAsMap(*stored) : Value::object();
    const Value* oldScore = FindField(entry, "score");
    const int64_t score = oldScore ? ValueToInt64(*oldScore) : 0;
    const int64_t total = score + toAdd;
    entry["score"] = total;
    // Must be read before the status is written. AddUserToWinningsHistory can create the entry
    // without one, so a missing status, not a missing entry, marks the first submission that has
    // to count the player.
    const bool hadStatus = FindField(entry, "status") != nullptr;
    entry["status"] = winningsStateSubmitted;

    const Value ceiling = ReadSettings("leaderboardsMaxSubmit");
    // The limit applies to the single run, not the total: with a ceiling of 500, a run of 500
    // passes and 501 is denied, whatever the score so far. A null ceiling means no limit.
    if (!ceiling.is_null() && ValueToInt32(ceiling) < toAdd) {
        // One run above the ceiling bars the player from this month's board.
        entry["status"] = winningsStateDenied;
        winnings[key] = std::move(entry);
        Write("Winnings", std::move(winnings));
        return;
    }
    winnings[key] = std::move(entry);
    Write("Winnings", std::move(winnings));
    SubmitWinnings(GetUserId(), total, !hadStatus);
}

std::string CloudManager::GetWinningsState(const std::string& dateKey) const {
    const Value* winnings = FindField(*yourData, "Winnings");
    const Value* entry = winnings ? FindField(*winnings, dateKey) : nullptr;
    const Value* status = entry ? FindField(*entry, "status") : nullptr;
    if (!status || status->is_null()) return std::string(winningsStateEmpty);
    return ValueText(*status);
}

// Changes the status alone and keeps the entry's score and history; a month not yet stored gets an
// entry holding just the status. After this, AddWinnings finds a status and no longer counts the
// player as new.
void CloudManager::SetWinningsState(const std::string& dateKey, const std::string& status) {
    Value winnings = ValueAsMap(Read("Winnings"));
    const Value* stored = FindField(winnings, dateKey);
    Value entry = stored ? ValueAsMap(*stored) : Value::object();
    entry["status"] = status;
    winnings[dateKey] = std::move(entry);
    Write("Winnings", std::move(winnings));
}

int64_t CloudManager::GetWinnings(const std::string& dateKey) const {
    const Value* winnings = FindField(*yourData, "Winnings");
    const Value* entry = winnings ? FindField(*winnings, dateKey) : nullptr;
    const Value* score = entry ? FindField(*entry, "score") : nullptr;
    return score ? ValueToInt64(*score) : 0;
}

// The history belongs to the current month's entry, so the answer covers the month so far and
// starts afresh with each new key. Opponents pushed out by opponentHistoryMaxSize count as not
// played.
bool CloudManager::HasPlayedAgainstUserThisWeek(const std::string& userId) const {
    const Value* winnings = FindField(*yourData, "Winnings");
    const Value* entry = winnings ? FindField(*winnings, GetServerDateKey(true)) : nullptr;
    const Value* history = entry ? FindField(*entry, "opponentHistory") : nullptr;
    if (!history || !history->is_array()) return false;
    return std::any_of(history->begin(), history->end(), [&](const Value& v) { return ValueText(v) == userId; });
}

void CloudManager::AddUserToWinningsHistory(const std::string& userId) {
    const std::string key = GetServerDateKey(true);
    Value winnings = ValueAsMap(Read("Winnings"));
    const Value* stored = FindField(winnings, key);
    Value entry = stored ? ValueAsMap(*stored) : Value::object();
    const Value* oldHistory = FindField(entry, "opponentHistory");
    Value history = oldHistory ? ValueAsList(*oldHistory) : Value::array();
    // A repeated opponent keeps the old place in the list instead of moving to the end, so the
    // front is the one first met, not the one least recently played.
    const bool present =
        std::any_of(history.begin(), history.end(), [&](const Value& v) { return ValueText(v) == userId; });
    if (!present) history.push_back(userId);
    if (history.size() > static_cast<size_t>(opponentHistoryMaxSize)) history.erase(history.begin());
    entry["opponentHistory"] = std::move(history);
    winnings[key] = std::move(entry);
    Write("Winnings", std::move(winnings));
}

// ---- The shared board ---------------------------------------------------------------------------

std::optional<Value> CloudManager::SubmitWinningsBody(const std::optional<Value>& current, const std::string& userId,
                                                      const std::string& username, int64_t yourNewScore,
                                                      bool addToPlayerCount) {
    // Works from its arguments alone and returns the whole new document, or nullopt for no change.
    // Fields it doesn't use are carried over in the copy; a missing or non-map document starts
    // empty.
    Value document = current && current->is_object() ? *current : Value::object();
    const Value* countField = FindField(document, "playerCount");
    const int64_t playerCount = countField ? ValueToInt64(*countField) : 0;
    const Value* scoresField = FindField(document, "Scores");
    Value scores = scoresField && scoresField->is_object() ? *scoresField : Value::object();

    bool enters = true;
    // A player already listed replaces their own row and pushes nobody out, even on a full board.
    // With three places holding 50, 20 and 20, a newcomer with 30 removes the first 20, while a
    // newcomer with 20 stays out.
    if (scores.size() >= static_cast<size_t>(leaderboardMaxScores) && !scores.contains(userId)) {
        // Map order; only a strictly lower score replaces the candidate, so the first of equal
        // lowest scores is the one that leaves.
        auto lowest = scores.end();
        int64_t lowestScore = 0;
        for (auto it = scores.begin(); it != scores.end(); ++it) {
            const Value* s = FindField(*it, "score");
            const int64_t v = s ? ValueToInt64(*s) : 0;
            // The end test takes the first row whatever its score; without it the starting 0 would
            // win over positive scores and leave no row to erase.
            if (lowest == scores.end() || v < lowestScore) {
                lowest = it;
                lowestScore = v;
            }
        }
        if (lowestScore >= yourNewScore) {
            // A first run of the month still counts the player even off the board.
            if (!addToPlayerCount) return std::nullopt;
            enters = false;
        } else {
            scores.erase(lowest);
        }
    }
    // The new score overwrites the old one without comparing them, as AddWinnings passes the
    // month's running total. A newcomer goes to the end of the map, which decides its place among
    // equal scores.
    if (enters) scores[userId] = Value{{"avatar", 0}, {"username", username}, {"score", yourNewScore}};
    document["Scores"] = std::move(scores);
    document["playerCount"] = playerCount + (addToPlayerCount ? 1 : 0);
    return document;
}

void CloudManager::SubmitWinnings(const std::string& userId, int64_t yourNewScore, bool addToPlayerCount) {
    const std::string key = GetServerDateKey(true);
    if (key.size() != 6) return;
    if (!db) {
        Log("CloudManager: no database for the leaderboard submission");
        return;
    }
    const std::string username = GetUsername();
    // The same change is passed in two forms, a function over the current document and a
    // WinningsServerRule that also gets the row limit. A change to SubmitWinningsBody therefore
    // needs a look at the rule too.
    db->RunRule(
        "leaderboards", key,
        [userId, username, yourNewScore, addToPlayerCount](const std::optional<platform::Document>& current) {
            return SubmitWinningsBody(current, userId, username, yourNewScore, addToPlayerCount);
        },
        WinningsServerRule::Make(userId, username, yourNewScore, addToPlayerCount, leaderboardMaxScores),
        [](platform::TransactionResult result) {
            if (!result.error.empty()) Log(result.error);
            Log(result.ok && result.committed ? "Success" : "Failed?");
        });
}

bool CloudManager::IsLeaderboardActive() const { return !SettingIsOff(ReadSettings("leaderboardsOn")); }

void CloudManager::TestAddWinnings() { AddWinnings(engine::Random::Range(10, 1000)); }

// ---- History and the flag -----------------------------------------------------------------------

Value CloudManager::AddMatchToMatchHistory(bool fakeHistory, const Value& yourName, const Value& opponentNam,
                                           const Value& yourAvatar, const Value& opponentAvatar, const Value& winner,
                                           const Value& yourScore, const Value& opponentScore, const Value& yourMove,
                                           const Value& opponentMove, const Value& hallIndex) {
    Value match = Value::object();
    match["Name1"] = yourName;
    match["Name2"] = opponentNam;
    match["Avatar1"] = yourAvatar;
    match["Avatar2"] = opponentAvatar;
    match["Winner"] = winner;
    match["Score1"] = yourScore;
    match["Score2"] = opponentScore;
    match["Move1"] = yourMove;
    match["Move2"] = opponentMove;
    match["Hall"] = hallIndex;
    // A fake entry is returned as a list of its own, with the stored history neither read nor
    // changed.
    if (fakeHistory) return Value::array({std::move(match)});
    Value history = ValueAsList(Read("MatchHistory"));
    history.push_back(std::move(match));
    if (history.size() > static_cast<size_t>(matchHistoryMaxSize)) history.erase(history.begin());
    Write("MatchHistory", history);
    return history;
}

void CloudManager::FlagUser() { Write("kusettaja", "on"); }

// Presence is what counts, not the text: any value but null flags the player, even "off".
bool CloudManager::IsUserFlagged() const {
    const Value* flag = FindField(*yourData, "kusettaja");
    return flag && !flag->is_null();
}

// ---- The screen ---------------------------------------------------------------------------------

void CloudManager::OpenLeaderboardScreen() {
    SyncServerTime();  // for the next refresh and the runs after it
    leaderboardScreenShown = true;
    if (monthlyLeaderboardScreen) monthlyLeaderboardScreen->SetActive(true);
    LeaderboardViewChanged();
    UpdateMonthlyLeaderboard(true);
}

void CloudManager::CloseLeaderboardScreen() {
    leaderboardScreenShown = false;
    if (monthlyLeaderboardScreen) monthlyLeaderboardScreen->SetActive(false);
    LeaderboardViewChanged();
}

void CloudManager::UpdateMonthlyLeaderboard(bool current) {
    LoadMonthlyLeaderboards(GetServerDateKey(current), current);
}

void CloudManager::SetPlayerCountText(const std::string& text) {
    if (monthlyPlayerCountText) monthlyPlayerCountText->text = text;
}

void CloudManager::LoadMonthlyLeaderboards(const std::string& dateKey, bool current) {
    engine::SceneObject* group = monthlyLeaderboardsGroup;
    // The rows are made once and reused for whichever month is shown. The flag is set just when a
    // template exists, so a later call can still make them if the template arrives after the
    // first.
    if (!scoreElementsInstantiated && group) {
        if (leaderboardElementTemplate) {
            for (int i = 0; i < leaderboardMaxScores; ++i) leaderboardElementTemplate(*group);
            scoreElementsInstantiated = true;
        } else {
            Log("CloudManager: the leaderboard has no row template");
        }
    }
    // One read at a time: a request made while another is running is dropped, even for the other
    // month, so two answers can't mix in the same rows.
    if (fetchingScores) return;
    fetchingScores = true;
    if (group) engine::DisableAllChildren(*group);
    monthlyLeaderboardCurrent = current;
    monthlyLeaderboardKey = dateKey;
    SetPlayerCountText(kLoadingText);
    LeaderboardViewChanged();
    // Switched off: the screen keeps waiting, as it would for a board that never answers.
    if (SettingIsOff(ReadSettings("leaderboardsStatus"))) return;

    Log("Leaderboards on, proceed to load with key: " + dateKey);
    if (!db) {
        Log("CloudManager: no database for the leaderboard");
        fetchingScores = false;
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    db->Get(
        "leaderboards", dateKey, platform::Source::Default,
        [this, alive, dateKey, current](platform::ReadResult result) {
            if (auto a = alive.lock(); !a || !*a) return;
            // Released before any of the returns below, or one failed read would block all later
            // loads.
            fetchingScores = false;
            if (!result.ok) {
                Log("Expection: " + result.error);
                LeaderboardViewChanged();
                return;
            }
            if (!result.document) {
                Log("No data");
                LeaderboardViewChanged();
                return;
            }
            try {
                const Value& document = *result.document;
                const Value* countField = FindField(document, "playerCount");
                const int64_t playerCount = countField ? ValueToInt64(*countField) : 0;
                SetPlayerCountText(std::to_string(playerCount) + " players");

                struct Entry {
                    std::string userId;
                    std::string name;
                    std::string avatar;
                    int64_t score;
                };
                // The rows are collected before any is shown, as places come from the order by
                // score. Scores a 300, b 500 and c 300 end up as b, a, c at positions 0, 1 and 2.
                std::vector<Entry> entries;
                if (const Value* scores = FindField(document, "Scores"); scores && scores->is_object()) {
                    for (auto it = scores->begin(); it != scores->end(); ++it) {
                        const Value* name = FindField(*it, "username");
                        const Value* score = FindField(*it, "score");
                        const Value* avatar = FindField(*it, "avatar");
                        // A row with gaps still gets shown: a missing or null name becomes
                        // "Player", a missing score 0. The avatar number 0 written by
                        // SubmitWinningsBody arrives as the text "0".
                        entries.push_back({it.key(), name && !name->is_null() ? ValueText(*name) : "Player",
                                           avatar ? ValueText(*avatar) : "", score ? ValueToInt64(*score) : 0});
                    }
                }
                // Equal scores keep the map's order.
                std::stable_sort(entries.begin(), entries.end(),
                                 [](const Entry& a, const Entry& b) { return a.score > b.score; });

                const std::string ownId = GetUserId();
                bool ownFound = false;
                engine::SceneObject* rows = monthlyLeaderboardsGroup;
                for (size_t i = 0; i < entries.size(); ++i) {
                    const Entry& e = entries[i];
                    const bool own = e.userId == ownId;
                    const std::string name = own ? GetUsername() : e.name;
                    const int pos = static_cast<int>(i);
                    // Entries beyond the available rows are skipped here, but the loop goes on so
                    // the player's own place is still found for monthlyLeaderboardYourElement.
                    if (rows && i < rows->childCount())
                        if (auto* row = rows->child(i)->GetBehaviour<LeaderboardElement>())
                            row->UpdateVisuals(pos, leaderboardMaxScores, playerCount, name, e.score, e.avatar, 0,
                                               e.userId, current);
                    if (own) {
                        ownFound = true;
                        if (monthlyLeaderboardYourElement)
                            monthlyLeaderboardYourElement->UpdateVisuals(pos, leaderboardMaxScores, playerCount, name,
                                                                         e.score, e.avatar, 0, e.userId, current);
                    }
                }
                // Position -1 stands for not on the board. The score then comes from the player
                // document's entry for the month on show.
                if (!ownFound && monthlyLeaderboardYourElement)
                    monthlyLeaderboardYourElement->UpdateVisuals(-1, leaderboardMaxScores, playerCount, GetUsername(),
                                                                 GetWinnings(dateKey), "", 0, ownId, current);
                if (rows)
                    for (size_t i = 0; i < rows->childCount(); ++i)
                        if (auto* row = rows->child(i)->GetBehaviour<LeaderboardElement>()) row->SetLoading(false);
            } catch (const std::exception& e) {
                Log(std::string("CloudManager: showing the leaderboard failed: ") + e.what());
            }
            LeaderboardViewChanged();
        });
}

void CloudManager::LeaderboardViewChanged() {
    if (onLeaderboardViewChanged) onLeaderboardViewChanged();
}
