// Winnings of a signed-in player on a real SQLite database: states, the two-month window, the
// per-run ceiling, the switches, the histories and the flag.
#include <chrono>
#include <cstdlib>
#include <string>

#include "AccountFixture.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

int64_t UnixMs(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    // The added 3600 * 1000 is one hour in milliseconds, so the moment lies at 01:00 UTC and not
    // on the edge between two days.
    return duration_cast<milliseconds>(sys_days{year{y} / month{m} / d}.time_since_epoch()).count() + 3600 * 1000;
}

// Gives each test a new game with "Ann" signed in and a server clock fixed inside month "202612",
// so that the month keys do not depend on the day the tests run.
class WinningsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path());
        game->StartUp("Ann");
        cloud().clock.serverClock = [] { return UnixMs(2026, 12, 10); };
    }
    CloudManager& cloud() { return *game->cloud; }
    // Reads the board from the database and not from the cloud object. The result is empty as long
    // as no submission for that month has been stored.
    std::optional<platform::Document> Board(const std::string& key = "202612") {
        return game->Stored("leaderboards", key);
    }

    // Declared before the game so that it is destroyed after it: the directory must outlast the
    // database open inside it.
    TempDir dir;
    std::unique_ptr<Game> game;
};

TEST_F(WinningsTest, RunsMoveTheMonthThroughItsStates) {
    cloud().document.settings["leaderboardsMaxSubmit"] = 40;
    struct Step {
        int64_t run;
        const char* state;
        int64_t stored;      // the month's score in the player document
        int64_t boardScore;  // on the shared board
        int64_t playerCount;
    };
    const Step steps[] = {
        {40, "submitted", 40, 40, 1},  // at the ceiling: submitted, counted
        {15, "submitted", 55, 55, 1},  // resubmitted, not counted again
        {41, "denied", 96, 55, 1},     // above: barred, yet added to the stored score
        {5, "denied", 96, 55, 1},      // barred for the rest of the month
    };
    // The steps build on each other. 40 + 15 = 55 reaches both the player document and the board;
    // 41 is over the ceiling of 40, so only the player document moves, to 96. The last 5 changes
    // neither.
    for (const Step& s : steps) {
        cloud().AddWinnings(s.run);
        std::optional<platform::Document> board = Board();
        ASSERT_TRUE(board);
        EXPECT_EQ(cloud().GetWinningsState("202612"), s.state) << "after " << s.run;
        EXPECT_EQ(cloud().GetWinnings("202612"), s.stored) << "after " << s.run;
        EXPECT_EQ(ValueToInt64((*board)["Scores"][cloud().GetUserId()]["score"]), s.boardScore) << "after " << s.run;
        EXPECT_EQ(ValueText((*board)["Scores"][cloud().GetUserId()]["username"]), "Ann");
        EXPECT_EQ(ValueToInt64((*board)["playerCount"]), s.playerCount) << "after " << s.run;
    }
    // The player document went to the server with the month's entry.
    game->Frames(3);  // the coalesced save
    std::optional<platform::Document> user = game->Stored("users", cloud().GetUserId());
    ASSERT_TRUE(user);
    EXPECT_EQ((*user)["Winnings"]["202612"], (Value{{"score", 96}, {"status", "denied"}}));
}

TEST_F(WinningsTest, CheckedAndRewardedMonthsTakeNoMoreRuns) {
    // The state is set before the month has a score, so a score still at 0 shows that the run of 7
    // was dropped and not added.
    for (const char* state : {"checked", "rewarded", "denied"}) {
        cloud().SetWinningsState("202612", state);
        EXPECT_EQ(cloud().GetWinningsState("202612"), state);
        cloud().AddWinnings(7);
        EXPECT_EQ(cloud().GetWinnings("202612"), 0) << state;
    }
    EXPECT_FALSE(Board());
    // A month without an entry reads as "empty" with a score of 0.
    EXPECT_EQ(cloud().GetWinningsState("209901"), "empty");
    EXPECT_EQ(cloud().GetWinnings("209901"), 0);
}

TEST_F(WinningsTest, OnlyThisAndLastMonthAreKept) {
    cloud().Write("Winnings", Value{{"202610", {{"score", 300}, {"status", "rewarded"}}},
                                    {"202611", {{"score", 200}, {"status", "checked"}}},
                                    {"202612", {{"score", "12"}}},
                                    {"junk", 5}});
    cloud().AddWinnings(3);
    const Value w = cloud().Read("Winnings");
    // Adding a run also prunes the map: "202610" is two months back and "junk" is no month key, so
    // both go, whatever their state.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w["202611"]["score"], 200);
    EXPECT_EQ(w["202612"]["score"], 15);  // the stored text is read as a number
    // The entry had no status: this first run still counts the player.
    std::optional<platform::Document> board = Board();
    ASSERT_TRUE(board);
    EXPECT_EQ(ValueToInt64((*board)["playerCount"]), 1);
}

TEST_F(WinningsTest, SwitchesInTheGameSettings) {
    struct Case {
        const char* key;
        Value value;
        bool active;
    };
    // The switch is compared exactly: only "off" in lower case turns the board off, while "Off" or
    // a missing key leaves it on.
    const Case cases[] = {{"leaderboardsOn", Value(), true},
                          {"leaderboardsOn", "on", true},
                          {"leaderboardsOn", "Off", true},
                          {"leaderboardsOn", "off", false}};
    for (const Case& c : cases) {
        cloud().document.settings = Value::object();
        // A null value stands for a missing key, so nothing is written to the settings for that
        // case.
        if (!c.value.is_null()) cloud().document.settings[c.key] = c.value;
        EXPECT_EQ(cloud().IsLeaderboardActive(), c.active) << c.value.dump();
    }

    // A second switch under another key. When it is "off" the run is dropped altogether: it
    // reaches neither the player document nor the board.
    cloud().document.settings = Value{{"leaderboardsStatus", "off"}};
    cloud().AddWinnings(9);
    EXPECT_TRUE(cloud().Read("Winnings").is_null());
    EXPECT_FALSE(Board());
}

TEST_F(WinningsTest, TestRunsAddBetweenTenAnd999) {
    cloud().TestAddWinnings();
    // The month starts without a score, so what is stored now is exactly the amount added.
    const int64_t added = cloud().GetWinnings("202612");
    EXPECT_GE(added, 10);
    EXPECT_LE(added, 999);
}

TEST_F(WinningsTest, MatchHistoryKeepsTheLatestTwenty) {
    // Match 21 pushes out match 1, and the list stays in playing order, from Rival2 to Rival21.
    // The last match has winner 21 % 2 = 1 and a second score of 100 - 21 = 79.
    for (int i = 1; i <= 21; ++i)
        cloud().AddMatchToMatchHistory(false, "Ann", "Rival" + std::to_string(i), 1, 2, i % 2, i, 100 - i, "rock",
                                       "paper", 3);
    const Value history = cloud().Read("MatchHistory");
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front()["Name2"], "Rival2");
    EXPECT_EQ(history.back(), (Value{{"Name1", "Ann"},
                                     {"Name2", "Rival21"},
                                     {"Avatar1", 1},
                                     {"Avatar2", 2},
                                     {"Winner", 1},
                                     {"Score1", 21},
                                     {"Score2", 79},
                                     {"Move1", "rock"},
                                     {"Move2", "paper"},
                                     {"Hall", 3}}));

    // With true as the first argument the match comes back in a list of its own, and the stored
    // history is left as it was.
    const Value fake = cloud().AddMatchToMatchHistory(true, "Ann", "Bot", 0, 0, 2, 0, 1, "", "", 0);
    EXPECT_EQ(fake.size(), 1u);
    EXPECT_EQ(cloud().Read("MatchHistory"), history);
}

TEST_F(WinningsTest, OpponentHistoryHoldsAHundredDistinctIds) {
    EXPECT_FALSE(cloud().HasPlayedAgainstUserThisWeek("o1"));
    for (int i = 1; i <= 100; ++i) cloud().AddUserToWinningsHistory("o" + std::to_string(i));
    cloud().AddUserToWinningsHistory("o50");  // already there: no change
    Value list = cloud().Read("Winnings")["202612"]["opponentHistory"];
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.front(), "o1");
    // A new id on a full list drops the oldest, "o1". The repeated "o50" above must not do that,
    // or the list would already begin with "o2".
    cloud().AddUserToWinningsHistory("o101");
    list = cloud().Read("Winnings")["202612"]["opponentHistory"];
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.front(), "o2");
    EXPECT_EQ(list.back(), "o101");
    EXPECT_TRUE(cloud().HasPlayedAgainstUserThisWeek("o101"));
    EXPECT_FALSE(cloud().HasPlayedAgainstUserThisWeek("o1"));
    // The history belongs to the month: next month starts without it.
    cloud().clock.serverClock = [] { return UnixMs(2027, 1, 2); };
    // The lookup takes the month from the clock at the time of the call, so the same id is no
    // longer found although nothing was deleted here.
    EXPECT_FALSE(cloud().HasPlayedAgainstUserThisWeek("o101"));
}

TEST_F(WinningsTest, FlaggedPlayersCarryTheMark) {
    EXPECT_FALSE(cloud().IsUserFlagged());
    cloud().FlagUser();
    EXPECT_TRUE(cloud().IsUserFlagged());
    // The mark is the text "on" under a key of the player document, so it is saved along with the
    // rest of that document.
    EXPECT_EQ(cloud().Read("kusettaja"), "on");
    game->Frames(3);  // the coalesced save
    std::optional<platform::Document> user = game->Stored("users", cloud().GetUserId());
    ASSERT_TRUE(user);
    EXPECT_EQ((*user)["kusettaja"], "on");
}

}  // namespace

namespace {

TEST(WinningsClockTest, TheMonthFollowsTheDatabaseClock) {
    TempDir dir;
    Game game(dir.path());
    game.StartUp("Ann");
    CloudManager& cloud = *game.cloud;
    // The first factor is 64 bits wide because the product, 31,622,400,000, does not fit in 32.
    // 366 days are at least one full year, so the skewed key falls in another month in leap years
    // too.
    const int64_t year = int64_t{366} * 24 * 3600 * 1000;
    cloud.clock.serverTimeOffsetMs = -year;  // a device clock a year ahead of the server
    const std::string skewed = cloud.GetServerDateKey(true);
    cloud.SyncServerTime();
    // The answer to the time request arrives later, so the offset may be read only after this.
    game.Settle();
    const int64_t device =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A minute of slack covers the time the request itself takes.
    EXPECT_LT(std::llabs(cloud.clock.serverTimeOffsetMs), 60 * 1000) << "the SQLite clock is the device's";
    EXPECT_EQ(cloud.GetServerDateKey(true), CloudManager::DateKeyAt(device, true));
    EXPECT_NE(cloud.GetServerDateKey(true), skewed);
}

TEST(WinningsOutageTest, SubmissionsThatFailAreSentWhenTheServerAnswersAndCountThePlayerOnce) {
    for (const bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "sent at the next launch" : "sent once the server is back");
        TempDir dir;
        auto game = std::make_unique<Game>(dir.path());
        // Set before StartUp, unlike in the fixture, so that anything sent during the launch
        // already falls in the test's month.
        game->cloud->clock.serverClock = [] { return UnixMs(2026, 12, 10); };
        game->StartUp("Ann");
        const std::string me = game->cloud->GetUserId();
        game->db->boardDown = true;
        game->cloud->AddWinnings(5);  // the month's first run: it must count the player
        // Lets the first write fail before the second run begins, so that each run meets the
        // outage by itself.
        game->Settle();
        game->cloud->AddWinnings(3);
        game->Settle();
        // A lower bound only, since further attempts during the outage may add to the number.
        EXPECT_GE(game->db->failedBoardWrites, 2);
        EXPECT_FALSE(game->Stored("leaderboards", "202612").has_value());
        // The player's own score grows during the outage, 5 + 3 = 8, although nothing has reached
        // the board.
        EXPECT_EQ(game->cloud->GetWinnings("202612"), 8);
        if (relaunch) {
            // The unsent submission has to be on disk before the game goes away: the frames start
            // the coalesced save and Settle lets it finish.
            game->Frames(3);
            game->Settle();
            // The old game must be gone before the new one opens the same directory. Assigning
            // directly would construct the new game first, while the old one still had the
            // database open.
            game.reset();
            game = std::make_unique<Game>(dir.path());
            game->cloud->clock.serverClock = [] { return UnixMs(2026, 12, 10); };
            game->StartUp();
        } else {
            game->db->boardDown = false;
        }
        std::optional<platform::Document> board;
        ASSERT_TRUE(game->RunUntil(
            [&] {
                board = game->Stored("leaderboards", "202612");
                return board && ValueToInt64((*board)["Scores"][me]["score"]) == 8;
            },
            0.25f, 400));
        // 0 would mean that the mark of the month's first run was lost with its failed write, and
        // 2 that the second run or the resend counted the player again.
        EXPECT_EQ(ValueToInt64((*board)["playerCount"]), 1);
        game->Frames(3);
        // Once sent, the month's entry carries nothing more than before.
        EXPECT_EQ(game->cloud->Read("Winnings")["202612"], (Value{{"score", 8}, {"status", "submitted"}}));
    }
}

TEST_F(WinningsTest, AStoredScoreAtTheLargestWholeNumberStaysThere) {
    cloud().Write("Winnings", Value{{"202612", {{"score", INT64_MAX}, {"status", "submitted"}}}});
    // Plain addition would overflow the signed 64-bit score here, so the sum has to stop at the
    // maximum.
    cloud().AddWinnings(5);
    EXPECT_EQ(cloud().GetWinnings("202612"), INT64_MAX);
}

}  // namespace
