#pragma once
// The monthly leaderboard screen's state: which month it shows, and the month's shared board read
// from "leaderboards"/<yyyymm>, sorted by score. The screen draws `view` and redraws whenever
// `changed` fires.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/DocumentValues.h"
#include "engine/core/Event.h"

class AccountServices;
class PlayerDocument;
class ServerClock;
class Winnings;

// One row as the board shows it.
struct LeaderboardRow {
    int position = 0;  // 0 first; -1 for the player off the board
    std::string name;
    int64_t score = 0;
    std::string avatar;
    std::string userId;
};

// What the leaderboard screen shows.
struct LeaderboardView {
    bool screenShown = false;
    bool current = true;          // which month the screen asked for last
    std::string dateKey;          // and its key
    std::string playerCountText;  // "" until the first load
    int loadsBegun = 0;           // each empties the list until the board answers
    int boardsShown = 0;          // answered boards, drawn from the fields below
    bool answered = false;        // the last load's read came back (with a board, none, or an error)
    bool readFailed = false;      // and it was an error
    int64_t playerCount = 0;
    std::vector<LeaderboardRow> rows;  // best first
    LeaderboardRow ownRow;             // the player's row, on the board or not
};

class MonthlyLeaderboard {
public:
    MonthlyLeaderboard(const AccountServices& services, const PlayerDocument& document, ServerClock& clock,
                       const Winnings& winnings);
    ~MonthlyLeaderboard() { *alive_ = false; }
    MonthlyLeaderboard(const MonthlyLeaderboard&) = delete;
    MonthlyLeaderboard& operator=(const MonthlyLeaderboard&) = delete;

    void OpenLeaderboardScreen();
    void CloseLeaderboardScreen();
    void UpdateMonthlyLeaderboard(bool current);
    void LoadMonthlyLeaderboards(const std::string& dateKey, bool current);

    LeaderboardView view;
    engine::Event<> changed;
    // A read is under way; later refreshes stop at once until it answers.
    bool fetchingScores = false;

private:
    // The header's text for the view as it stands, in the selected language.
    std::string PlayerCountText() const;
    void ShowBoard(const std::string& dateKey, const Value& document, bool current);

    const AccountServices& services_;
    const PlayerDocument& document_;
    ServerClock& clock_;
    const Winnings& winnings_;
    engine::Subscription languageSub_;  // a language change sets the header text again
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
