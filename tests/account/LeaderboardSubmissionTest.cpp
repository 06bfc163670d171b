// Month keys and the submission's decision on one month's document.
#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "account/CloudManager.h"

namespace {

int64_t UnixMs(int y, unsigned m, unsigned d, int hour = 0, int minute = 0) {
    using namespace std::chrono;
    const sys_days day{year{y} / month{m} / d};
    return duration_cast<milliseconds>((day + hours{hour} + minutes{minute}).time_since_epoch()).count();
}

TEST(LeaderboardSubmissionTest, MonthKeys) {
    struct Case {
        int64_t at;
        bool current;
        const char* key;
    };
    const Case cases[] = {
        {UnixMs(2027, 1, 1), false, "202612"},  // across the new year
        {UnixMs(2027, 1, 1), true, "202701"},
        {UnixMs(2027, 3, 31, 23, 59), false, "202702"},  // a month longer than the one before
        {UnixMs(2027, 3, 31, 23, 59), true, "202703"},
        {UnixMs(2024, 3, 1), false, "202402"},  // leap February
        {UnixMs(2026, 12, 31, 23, 59), true, "202612"},
        {UnixMs(2026, 5, 15, 12), true, "202605"},
        {UnixMs(1970, 1, 1), false, "196912"},
    };
    for (const Case& c : cases) EXPECT_EQ(CloudManager::DateKeyAt(c.at, c.current), c.key) << c.at << " " << c.current;
}

Value Board(int entries, int64_t lowest, int playerCount) {
    Value scores = Value::object();
    for (int i = 0; i < entries; ++i) {
        // Two entries share the lowest score: "p3" comes first in map order, "p7" later.
        const int64_t score = (i == 3 || i == 7) ? lowest : lowest + 10 + i;
        scores["p" + std::to_string(i)] = Value{{"avatar", 0}, {"username", "P" + std::to_string(i)}, {"score", score}};
    }
    return Value{{"Scores", scores}, {"playerCount", playerCount}, {"season", "kept"}};
}

TEST(LeaderboardSubmissionTest, FullBoardRefusesEqualAndEvictsTheFirstLowest) {
    const Value full = Board(50, 120, 70);

    // Not on the board and no better than its lowest: nothing to write, unless counting.
    EXPECT_FALSE(CloudManager::SubmitWinningsBody(full, "new", "New", 120, false));
    std::optional<Value> counted = CloudManager::SubmitWinningsBody(full, "new", "New", 120, true);
    ASSERT_TRUE(counted);
    EXPECT_EQ((*counted)["Scores"], full["Scores"]);
    EXPECT_EQ((*counted)["playerCount"], 71);

    std::optional<Value> better = CloudManager::SubmitWinningsBody(full, "new", "New", 121, false);
    ASSERT_TRUE(better);
    const Value& scores = (*better)["Scores"];
    EXPECT_EQ(scores.size(), 50u);
    EXPECT_FALSE(scores.contains("p3"));
    EXPECT_TRUE(scores.contains("p7"));
    EXPECT_EQ(scores.back(), (Value{{"avatar", 0}, {"username", "New"}, {"score", 121}}));
    EXPECT_EQ((*better)["playerCount"], 70);
    EXPECT_EQ((*better)["season"], "kept");
}

TEST(LeaderboardSubmissionTest, OpenBoardsAndOwnEntries) {
    // 49 entries take anyone, however low.
    std::optional<Value> open = CloudManager::SubmitWinningsBody(Board(49, 120, 49), "new", "New", 1, true);
    ASSERT_TRUE(open);
    EXPECT_EQ((*open)["Scores"].size(), 50u);
    EXPECT_EQ((*open)["playerCount"], 50);

    // A player already on a full board is updated in place, even to a lower total.
    std::optional<Value> own = CloudManager::SubmitWinningsBody(Board(50, 120, 70), "p20", "Renamed", 5, false);
    ASSERT_TRUE(own);
    const Value& scores = (*own)["Scores"];
    EXPECT_EQ(scores.size(), 50u);
    EXPECT_EQ(std::next(scores.begin(), 20).key(), "p20");
    EXPECT_EQ(scores["p20"], (Value{{"avatar", 0}, {"username", "Renamed"}, {"score", 5}}));

    // No document yet; a stored count in text still counts on.
    std::optional<Value> first = CloudManager::SubmitWinningsBody(std::nullopt, "u", "U", 9, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dump(), R"({"Scores":{"u":{"avatar":0,"username":"U","score":9}},"playerCount":1})");
    std::optional<Value> text = CloudManager::SubmitWinningsBody(Value{{"playerCount", "7"}}, "u", "U", 9, true);
    ASSERT_TRUE(text);
    EXPECT_EQ((*text)["playerCount"], 8);
}

}  // namespace
