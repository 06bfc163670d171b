#pragma once
// Monthly winnings in the player document ("Winnings": a map from "yyyymm" to the month's score,
// its submission state and the opponents met), their submission to the month's shared board,
// and the flag that bars a cheating player.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "account/DocumentValues.h"

namespace platform {
struct BoardSubmission;
}
class AccountServices;
class PlayerDocument;
class ServerClock;

class Winnings {
public:
    static constexpr std::string_view winningsStateEmpty = "empty";
    static constexpr std::string_view winningsStateSubmitted = "submitted";
    static constexpr std::string_view winningsStateDenied = "denied";
    static constexpr std::string_view winningsStateChecked = "checked";
    static constexpr std::string_view winningsStateRewarded = "rewarded";
    static constexpr int leaderboardMaxScores = 50;
    static constexpr int opponentHistoryMaxSize = 100;

    Winnings(const AccountServices& services, PlayerDocument& document, const ServerClock& clock)
        : services_(services), document_(document), clock_(clock) {}
    ~Winnings() { *alive_ = false; }
    Winnings(const Winnings&) = delete;
    Winnings& operator=(const Winnings&) = delete;

    void AddWinnings(int64_t toAdd);
    std::string GetWinningsState(const std::string& dateKey) const;
    void SetWinningsState(const std::string& dateKey, const std::string& status);
    int64_t GetWinnings(const std::string& dateKey) const;
    void SubmitWinnings(const std::string& userId, int64_t yourNewScore, bool addToPlayerCount);
    // The submission's transaction body: the month's document as read (none when missing) to the
    // whole document to write, or none to write nothing. Uses only its arguments, so the database
    // may run it on its worker as often as it retries.
    static std::optional<Value> SubmitWinningsBody(const std::optional<Value>& current, const std::string& userId,
                                                   const std::string& username, int64_t yourNewScore,
                                                   bool addToPlayerCount);
    // The same submission for the database, which may apply the rule on its server instead.
    static platform::BoardSubmission Submission(const std::string& userId, const std::string& username,
                                                int64_t yourNewScore, bool addToPlayerCount);
    bool HasPlayedAgainstUserThisWeek(const std::string& userId) const;
    void AddUserToWinningsHistory(const std::string& userId);
    void FlagUser();
    bool IsUserFlagged() const;
    bool IsLeaderboardActive() const;

    // Every frame: once loaded, and a while after a failed submission, sends the months whose
    // score has not reached the board yet (also those left by an earlier launch).
    void Update(float dt);
    // Seconds between two attempts while the board cannot be reached.
    float retrySeconds = 5.0f;

private:
    // Submits `dateKey`'s score to that month's board, keeping the entry marked until it got through.
    void SubmitMonth(const std::string& dateKey, const std::string& userId, int64_t score, bool addToPlayerCount);
    void SubmissionDone(const std::string& dateKey, int64_t score, bool counted, bool ok);

    // The entry of "Winnings" under `dateKey` as stored, or null.
    const Value* StoredEntry(const std::string& dateKey) const;

    const AccountServices& services_;
    PlayerDocument& document_;
    const ServerClock& clock_;
    std::string userId_;  // the signed-in id, asked into room kept from the last run's end
    int inFlight_ = 0;
    float retryIn_ = 0;
    // Completions check this token: a submission may outlive the manager.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A game setting switched to "off" ("leaderboardsStatus", "leaderboardsOn").
bool SettingIsOff(const Value& v);
