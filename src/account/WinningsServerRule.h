#pragma once
// The month's leaderboard submission as a rule the database server runs itself, so a busy board
// is locked for the server's few microseconds of work instead of several round trips. It makes
// exactly the document that Winnings::SubmitWinningsBody makes from the same stored one (the
// same fields in the same map order, written compactly); a backend without server rules runs
// that body instead.
#include <cstdint>
#include <string>

#include "platform/db/DocumentDatabase.h"

class WinningsServerRule {
public:
    static platform::ServerRule Make(const std::string& userId, const std::string& username, int64_t yourNewScore,
                                     bool addToPlayerCount, int maxScores);
};
