#include <cmath>

#include <vector>

#include "EconomyFixture.h"
#include "economy/SpinnerScript.h"
#include "economy/SpinnerSectionScript.h"
#include "economy/WheelGraphic.h"
#include "engine/core/Random.h"
#include "engine/ui/UiTestSupport.h"

using namespace economytest;

TEST(WheelDrawTest, TierBoundariesAndSectionOddsMatchTheTable) {
    struct Edge {
        float r;
        int32_t tier;
    };
    for (const Edge& e : {Edge{0, 1}, Edge{99.99f, 1}, Edge{100, 2}, Edge{399.9f, 2}, Edge{400, 3}, Edge{984.9f, 3},
                          Edge{985, 4}, Edge{999.4f, 4}, Edge{999.5f, 5}, Edge{1000, 5}})
        EXPECT_EQ(SpinnerManager::TierForDraw(e.r), e.tier) << e.r;

    engine::Scene scene;
    auto& m = scene.root().CreateChild("SpinnerManager").AddBehaviour<SpinnerManager>();
    m.UpdateSpinner();
    engine::Random::Seed(2024);
    constexpr int kDraws = 200000;
    const double expected[10] = {0, 0.2925, 0.15, 0.10, 0.0145, 0, 0.2925, 0.15, 0, 0.0005};
    int counts[10] = {};
    for (int i = 0; i < kDraws; ++i) {
        int32_t tier = 0;
        const int32_t section = m.DrawSection(tier);
        ASSERT_GE(section, 0);
        ASSERT_EQ(m.spinnerRewards[static_cast<size_t>(section)].rewardTier, tier);
        ++counts[section];
    }
    double chi = 0;
    for (int s = 0; s < 10; ++s) {
        if (expected[s] == 0) {
            EXPECT_EQ(counts[s], 0) << "section " << s << " is never won";
            continue;
        }
        const double e = expected[s] * kDraws;
        chi += (counts[s] - e) * (counts[s] - e) / e;
    }
    // Seven sections can win: six degrees of freedom, 22.46 at p = 0.001.
    EXPECT_LT(chi, 22.46);
}

class WheelSpins : public Economy, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(WheelSpins, LandOnTheDrawnSectionAndPayItOnce) {
    // A fresh game per seed: different draws, turns and offsets.
    game.reset();
    Launch(At(2026, 12, 24, 10, 0, 0), GetParam());
    spinners().OpenSpinnerScreen(false);
    SpinnerScript& wheel = *spinners().spinnerScreenSpinner;
    int landed = 0;
    float landedAngle = -1;
    auto sub = wheel.landed.Subscribe([&] {
        ++landed;
        landedAngle = wheel.angle;
    });
    const int32_t before =
        Balance(DocumentKeys::kCurrency) + Balance(DocumentKeys::kSpecialCurrency) + Balance(DocumentKeys::kExperience);
    spinners().PressSpin();
    ASSERT_TRUE(spinners().spinningInProgress);
    EXPECT_EQ(Uses("FreeSpinner"), 0);
    const int32_t drawn = spinners().view().winningSection;
    const float offset = wheel.goalAngle - (360.0f - 36.0f * static_cast<float>(drawn));
    EXPECT_TRUE((offset >= 10 && offset <= 15) || (offset >= -17 && offset <= -10)) << offset;

    // Closing during the spin does nothing.
    spinners().CloseSpinnerScreen();
    EXPECT_TRUE(spinners().view().screenShown);
    ASSERT_TRUE(RunUntil([&] { return landed > 0; }, 30));
    EXPECT_EQ(SpinnerScript::SectionUnderPointer(landedAngle), drawn);
    const int32_t atLanding =
        Balance(DocumentKeys::kCurrency) + Balance(DocumentKeys::kSpecialCurrency) + Balance(DocumentKeys::kExperience);
    EXPECT_EQ(atLanding, before);  // paid a second after landing
    ASSERT_TRUE(RunUntil([&] { return !spinners().spinningInProgress; }, 5));
    Seconds(3);
    const auto& reward = spinners().spinnerRewards[static_cast<size_t>(drawn)];
    const int32_t after =
        Balance(DocumentKeys::kCurrency) + Balance(DocumentKeys::kSpecialCurrency) + Balance(DocumentKeys::kExperience);
    EXPECT_EQ(after - before, reward.rewardAmount);
    EXPECT_EQ(landed, 1);
    ASSERT_EQ(spinners().spins.size(), 1u);
    EXPECT_EQ(spinners().spins[0].section, drawn);
    // The next press goes through the advert road; the screen closes again once idle.
    EXPECT_TRUE(spinners().view().spinButton.available);
    EXPECT_EQ(spinners().view().spinButton.price.shownKind, StoreManager::purchaseType::Ad);
    spinners().CloseSpinnerScreen();
    EXPECT_FALSE(spinners().view().screenShown);
}
INSTANTIATE_TEST_SUITE_P(Seeds, WheelSpins, ::testing::Values(1, 2, 3, 4));

// The amounts stand upright over the turning face: one too wide to end inside the band when it
// lies across the radius is drawn smaller, by as much at every turn; a short one keeps its size.
TEST(WheelGraphicTest, WideAmountsShrinkToStayOffTheRim) {
    engine::SceneObject root{"Wheel"};
    auto& wheel = root.AddBehaviour<WheelGraphic>(true);
    wheel.Build(SpinnerScript::kSections);
    SpinnerScript model(false);
    wheel.model = &model;
    for (SpinnerSectionScript* s : wheel.sections) s->rewardAmountText = "25";
    wheel.sections[3]->rewardAmountText = "50 000 000 000";  // 140 pixels wide in the recording painter
    std::vector<float> sizes;
    for (float angle : {0.0f, 37.0f, 90.0f}) {
        SCOPED_TRACE(angle);
        model.angle = angle;
        uitest::RecordingPainter painter;
        wheel.Paint(painter, {0, 0, 680, 680});
        std::vector<float> drawn;
        for (const uitest::DrawCall& c : painter.calls)
            if (c.kind == "text") drawn.push_back(c.value);
        ASSERT_EQ(drawn.size(), wheel.sections.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (i == 3) continue;
            EXPECT_FLOAT_EQ(drawn[i], drawn[0]) << "section " << i;
        }
        // The wide one is cut to the room a label has across the radius, so it ends inside the band.
        const float radius = 340 / 1.16f, half = drawn[0] * 0.45f;
        const float room = 2 * (std::sqrt(0.98f * 0.98f * radius * radius - half * half) - 0.8f * radius);
        EXPECT_NEAR(drawn[3], drawn[0] * room / 140, 0.01f);
        EXPECT_LT(drawn[3], drawn[0]);
        if (!sizes.empty()) {
            EXPECT_FLOAT_EQ(drawn[3], sizes.back()) << "the same at every turn";
        }
        sizes.push_back(drawn[3]);
    }
}
