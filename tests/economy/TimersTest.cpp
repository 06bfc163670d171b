#include <limits>

#include "EconomyFixture.h"

using namespace economytest;

namespace {
constexpr int64_t kSecond = engine::kTicksPerSecond;
}

TEST_F(Economy, FirstTickAfterLoadRefillsEveryAllowanceToItsBoundary) {
    // Launched at 14:59:50 on 24 December.
    EXPECT_EQ(Uses("FreeSpinner"), 1);
    EXPECT_EQ(Uses("AdSpinner"), 3);
    EXPECT_EQ(Uses("DiamondAd"), 2);
    EXPECT_EQ(Uses("CoinAd"), 2);
    EXPECT_EQ(timers().GetMiscTimerInfo("FreeSpinner", "Time"), At(2026, 12, 25, 0, 0, 0));
    for (const char* hourly : {"AdSpinner", "DiamondAd", "CoinAd"})
        EXPECT_EQ(timers().GetMiscTimerInfo(hourly, "Time"), At(2026, 12, 24, 15, 0, 0)) << hourly;
    // Stored as 64-bit ticks, in the order the tick visits them.
    const Value stored = cloud().Read(DocumentKeys::kTimers);
    ASSERT_TRUE(stored.is_object());
    std::vector<std::string> order;
    for (auto it = stored.begin(); it != stored.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"DiamondAd", "CoinAd", "FreeSpinner", "AdSpinner"}));
    EXPECT_GT(stored["FreeSpinner"]["Time"].get<int64_t>(), int64_t{std::numeric_limits<int32_t>::max()});
}

struct ClockCase {
    const char* label;
    int64_t start;  // where the clock stands when the uses are spent
    const char* type;
    int spend;
    int64_t then;       // the clock moved here
    int64_t afterMove;  // uses once the tick has seen the move
    int64_t later;      // and moved again (0: not moved)
    int64_t afterLater;
};

class ClockMoves : public Economy, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockMoves, RefillsOnlyPastTheStoredBoundary) {
    const ClockCase& c = GetParam();
    MoveClock(c.start);
    for (int i = 0; i < c.spend; ++i) timers().ConsumeMiscTimer(c.type);
    MoveClock(c.then);
    EXPECT_EQ(Uses(c.type), c.afterMove);
    if (c.later != 0) {
        MoveClock(c.later);
        EXPECT_EQ(Uses(c.type), c.afterLater);
    }
}

const ClockCase kClockCases[] = {
    // Two advert spins left at 14:59:59 are three, not five, after the hour.
    {"AcrossTheHour", At(2026, 12, 24, 14, 59, 58), "AdSpinner", 1, At(2026, 12, 24, 15, 0, 1), 3, 0, 0},
    {"StillBeforeTheHour", At(2026, 12, 24, 14, 59, 58), "CoinAd", 2, At(2026, 12, 24, 14, 59, 59), 0, 0, 0},
    {"AcrossMidnight", At(2026, 12, 24, 23, 59, 58), "FreeSpinner", 1, At(2026, 12, 25, 0, 0, 1), 1, 0, 0},
    // Three days away: one free spin, not three.
    {"ThreeDaysAway", At(2026, 12, 24, 15, 30, 0), "FreeSpinner", 1, At(2026, 12, 27, 15, 30, 0), 1, 0, 0},
    // Backwards: the stored boundary lies ahead and the timer waits for it.
    {"ClockMovedBack", At(2026, 12, 24, 14, 59, 55), "AdSpinner", 2, At(2026, 12, 24, 12, 0, 0), 1,
     At(2026, 12, 24, 15, 0, 2), 3},
    {"NewYear", At(2026, 12, 31, 23, 59, 58), "FreeSpinner", 1, At(2027, 1, 1, 0, 0, 1), 1, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, ClockMoves, ::testing::ValuesIn(kClockCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Economy, TimeLeftAndLabelsFollowTheClockAndTestSeconds) {
    MoveClock(At(2026, 12, 24, 23, 59, 58));
    // The refill at 15:00 moved the hourly boundaries on; midnight is the free spin's.
    clock.Set(At(2026, 12, 24, 23, 59, 59, 5'000'000));  // 23:59:59.5
    EXPECT_EQ(timers().GetTimeLeft("FreeSpinner"), 0);
    clock.Set(At(2026, 12, 24, 23, 0, 0));
    EXPECT_EQ(timers().GetTimeLeft("FreeSpinner"), 3600);
    timers().testSeconds = 3600;  // as if an hour later
    EXPECT_EQ(timers().GetTimeLeft("FreeSpinner"), 0);
    EXPECT_EQ(timers().GetCurrentTime(), At(2026, 12, 25, 0, 0, 0));
    timers().testSeconds = 0;
    timers().TimersUpdateLoop();
    EXPECT_EQ(timers().view().leaderboardTimeLeftText, "7d 1h ");  // to 1 January 00:00
    EXPECT_EQ(timers().GetTimeLeft("Weekly"), 0);
    EXPECT_EQ(timers().GetCachedTicks("Weekly"), 0);
}

TEST_F(Economy, StoredTimersOfTheWrongKindReadAsNothingAndAreReplacedWhole) {
    cloud().Write(DocumentKeys::kTimers, Value("not a map"));
    EXPECT_EQ(Uses("AdSpinner"), 0);
    timers().SetMiscTimerInfo("AdSpinner", "Amount", 2);
    EXPECT_EQ(Uses("AdSpinner"), 2);
    EXPECT_EQ(timers().GetMiscTimerInfo("AdSpinner", "Time"), 0);

    Value timersMap = cloud().Read(DocumentKeys::kTimers);
    timersMap["CoinAd"] = 7;  // a timer that is not a map
    cloud().Write(DocumentKeys::kTimers, timersMap);
    EXPECT_EQ(Uses("CoinAd"), 0);
    timers().ConsumeMiscTimer("CoinAd");
    EXPECT_EQ(Uses("CoinAd"), 0);  // never below 0
    EXPECT_TRUE(cloud().Read(DocumentKeys::kTimers)["CoinAd"].is_object());

    // Unknown types and fields change nothing.
    const std::string before = cloud().Read(DocumentKeys::kTimers).dump();
    timers().SetMiscTimerInfo("Weekly", "Amount", 5);
    timers().SetMiscTimerInfo("AdSpinner", "Count", 5);
    timers().HandleTimer("AdSpinner", "Paused");
    EXPECT_EQ(cloud().Read(DocumentKeys::kTimers).dump(), before);
    // "Time" stays whole 64 bits through the document's text round trip.
    timers().SetMiscTimerInfo("AdSpinner", "Time", std::numeric_limits<int64_t>::max() - 1);
    EXPECT_EQ(timers().GetMiscTimerInfo("AdSpinner", "Time"), std::numeric_limits<int64_t>::max() - 1);
}

struct TimeText {
    float seconds;
    bool limited;
    const char* text;
};

TEST(FloatIntoTimeTest, WritesTheCountdownPieces) {
    const TimeText cases[] = {
        {-1, true, "-"},           {90061, true, "1d 1h "}, {90061, false, "1d 1h 1m 1s"}, {3725, true, "1h 2m"},
        {3725, false, "1h 2m 5s"}, {125, true, "2m 5s"},    {125, false, "2m 5s"},         {59, true, "59s"},
        {0, false, "0s"},          {86400, true, "1d 0h "}, {59.9f, true, "59s"},          {3600, false, "1h 0m 0s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimersManager::FloatIntoTime(c.seconds, c.limited), c.text) << c.seconds << " " << c.limited;
}
