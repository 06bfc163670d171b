#pragma once
// Every key the game stores in the player document ("users"/<id>) and in the shared monthly
// boards ("leaderboards"/<yyyymm>). Saved documents depend on these texts: never change one.
#include <string_view>

namespace DocumentKeys {

// The wallet: whole-number amounts at the top of the player document.
inline constexpr const char* kCurrency = "Currency";
inline constexpr const char* kSpecialCurrency = "SpecialCurrency";
inline constexpr const char* kExperience = "Experience";
inline constexpr const char* kEnergy = "Energy";

// Wall-clock allowances: timer type -> {"Time": local clock ticks, "Amount": uses left}.
inline constexpr const char* kTimers = "Timers";
// The highest level whose rewards were paid; absent in older saves, where it reads as the level
// the experience gives (so nobody is paid twice).
inline constexpr const char* kLevelsPaid = "LevelsPaid";

// What the player owns and has chosen.
inline constexpr const char* kInventory = "Inventory";
inline constexpr const char* kClasses = "Classes";
inline constexpr const char* kTalents = "Talents";

// Who the player is.
inline constexpr const char* kUsername = "username";
inline constexpr const char* kUserId = "userId";  // written into every save
inline constexpr const char* kDeleted = "deleted";
inline constexpr const char* kFlagged = "kusettaja";  // the cheat flag
inline constexpr const char* kHiscore = "hiscore";    // decides which copy a sign-in keeps

// Lifetime counters, a map under "stats".
inline constexpr const char* kStats = "stats";
inline constexpr std::string_view kStatTotalKills = "statTotalKills";
inline constexpr std::string_view kStatTotalDeaths = "statTotalDeaths";
inline constexpr std::string_view kStatGames = "statTotalGames";
inline constexpr std::string_view kStatLongestStreak = "statBestStreak";

// The last matches, a list under "MatchHistory", and the fields of one entry.
inline constexpr const char* kMatchHistory = "MatchHistory";

// Monthly winnings: a map from "yyyymm" to an entry with these fields.
inline constexpr const char* kWinnings = "Winnings";
inline constexpr const char* kScore = "score";
inline constexpr const char* kStatus = "status";
inline constexpr const char* kOpponentHistory = "opponentHistory";
// Set while the month's score is not yet on the board ("unsent") or the board has not yet counted
// the player ("uncounted"); cleared once a submission gets through.
inline constexpr const char* kUnsent = "unsent";
inline constexpr const char* kUncounted = "uncounted";

// A month's shared board.
inline constexpr const char* kPlayerCount = "playerCount";
inline constexpr const char* kScores = "Scores";
inline constexpr const char* kAvatar = "avatar";

}  // namespace DocumentKeys
