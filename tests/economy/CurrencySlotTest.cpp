#include <gtest/gtest.h>

#include "economy/CurrencySlot.h"
#include "engine/core/Random.h"
#include "match/UtilitiesManager.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Glide {
    const char* label;
    int32_t from, to;
    bool delay;
    int minIcons, maxIcons;  // icons launched on the way
    bool ticks;              // a tick plays while the shown number climbs
};

class CounterGlide : public ::testing::TestWithParam<Glide> {};

TEST_P(CounterGlide, ReachesExactlyTheBalance) {
    const Glide& g = GetParam();
    CurrencySlot slot;
    slot.ReceiveInfo(g.from, true, false);
    slot.Step(kFrame);
    slot.ReceiveInfo(g.to, false, g.delay);
    float t = 0;
    std::string firstChange;
    float firstChangeAt = -1;
    const std::string start = slot.amountText;
    for (int i = 0; i < 60 * 30 && slot.updatingAmount2; ++i) {
        slot.Step(kFrame);
        t += kFrame;
        if (firstChangeAt < 0 && slot.amountText != start) firstChangeAt = t;
    }
    EXPECT_FALSE(slot.updatingAmount2) << "still moving after 30 s";
    EXPECT_EQ(engine::Random::RoundToInt(slot.visualAmount2), g.to);
    EXPECT_EQ(slot.amountText, UtilitiesManager::HandleBigNumbers(g.to, false));
    EXPECT_GE(slot.iconsLaunched, g.minIcons);
    EXPECT_LE(slot.iconsLaunched, g.maxIcons);
    EXPECT_EQ(slot.ticksPlayed > 0, g.ticks);
    // A gain waits for its icons; a loss moves at once.
    if (g.delay) {
        EXPECT_GT(firstChangeAt, 0.75f - kFrame);
    } else if (g.from != g.to) {
        EXPECT_LE(firstChangeAt, 2 * kFrame);
    }
}

const Glide kGlides[] = {
    // 500 coins: icons at most every 0.05 s while the leading value climbs.
    {"GainOf500", 0, 500, true, 5, 40, true},  {"LossShowsNoIconsAndNoSound", 500, 120, false, 0, 0, false},
    {"GainOfOne", 41, 42, true, 1, 1, true},   {"LargeBalanceSnaps", 260000, 300000, true, 1, 60, true},
    {"Unchanged", 75, 75, false, 0, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, CounterGlide, ::testing::ValuesIn(kGlides),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CounterTest, LargeBalancesSnapForTheLastThousand) {
    CurrencySlot slot;
    slot.ReceiveInfo(260000, true, false);
    slot.ReceiveInfo(300000, false, false);
    float previousGap = 40000;
    bool snapped = false;
    for (int i = 0; i < 600 && slot.updatingAmount2; ++i) {
        slot.Step(kFrame);
        const float gap = 300000 - slot.visualAmount2;
        // Never seen inside the last thousand: it jumps from above it straight to the balance.
        if (gap > 0) {
            EXPECT_GE(gap, 1000.0f);
        }
        if (gap == 0 && previousGap >= 1000) snapped = true;
        previousGap = gap;
    }
    EXPECT_TRUE(snapped);
}
}  // namespace
