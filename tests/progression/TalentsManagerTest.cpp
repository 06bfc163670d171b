#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../account/AccountFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/TalentElement.h"
#include "progression/TalentsManager.h"
#include "progression/TalentsScreen.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

DefinitionsManager::Talent MakeTalent(std::string id, int32_t maxLevel, int32_t countRequirement) {
    DefinitionsManager::Talent t;
    t.talentId = id;
    t.name = {id, id};
    t.desc = {id + " helps", id + " auttaa"};
    t.maxTalentLevel = maxLevel;
    t.talentCountRequirement = countRequirement;
    return t;
}

// Four talents, eleven upgrades in all: two open from the start, one after two upgrades, one after ten.
class TalentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.defs->talents = {MakeTalent("swift", 2, 0), MakeTalent("sharp", 1, 0), MakeTalent("tough", 5, 2),
                              MakeTalent("lucky", 3, 10)};
        game.StartUp();
        talents = &game.scene.root().CreateChild("TalentsManager").AddBehaviour<TalentsManager>();
        screen = &TalentsScreen::Build(game.scene.root(), *talents);
        game.Frame();
    }

    void SetLevels(const std::vector<int32_t>& levels) {
        for (size_t i = 0; i < levels.size(); ++i) talents->SetTalentLevel(static_cast<int32_t>(i), levels[i]);
    }
    std::vector<int32_t> Levels() const {
        std::vector<int32_t> out;
        for (const auto& t : game.defs->talents) out.push_back(talents->GetTalentLevel(t));
        return out;
    }
    std::vector<int32_t> AvailableIndices() const {
        std::vector<int32_t> out;
        for (const auto* t : talents->GetAvailableTalents()) out.push_back(talents->GetTalentIndex(*t));
        return out;
    }
    void SetCoins(int32_t coins) {
        game.collection->ModifyAmount("Currency", coins - game.collection->RequestAmount("Currency"));
        ASSERT_EQ(game.collection->RequestAmount("Currency"), coins);
    }
    TalentElement* Slot(int i) const { return screen->slots[static_cast<size_t>(i)]; }

    // Presses upgrade and plays the roulette out frame by frame: the slot of every step, in order,
    // and the game time each step began.
    struct Roulette {
        std::vector<int> steps;
        std::vector<float> times;
    };
    Roulette PlayUpgrade() {
        Roulette r;
        float now = 0;
        int seen = 0;
        auto record = [&] {
            while (seen < talents->GetTeaseCounter()) {
                // The step just begun restarted its slot's highlight.
                for (int i = 0; i < 4; ++i)
                    if (auto* a = Slot(i)->starAnimations; !a->currentClip().empty() && a->clipTime() == 0) {
                        r.steps.push_back(i);
                        r.times.push_back(now);
                    }
                ++seen;
            }
        };
        talents->OpenTalentsScreen();
        talents->UpgradeTalent();
        record();
        for (int frame = 0; frame < 400 && talents->GetTeaseCounter() < TalentsManager::kTeaseSteps; ++frame) {
            game.Frame();
            now += Game::kFrame;
            record();
        }
        return r;
    }

    TempDir dir;
    Game game{dir.path()};
    TalentsManager* talents = nullptr;
    TalentsScreen* screen = nullptr;
};

}  // namespace

TEST_F(TalentsTest, AvailableTalentsFollowCountRequirementsAndMaxLevels) {
    struct Case {
        std::vector<int32_t> levels;
        std::vector<int32_t> available;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 1}},  // a new player: only the talents without a requirement
        {{1, 0, 0, 0}, {0, 1}},  // one upgrade made, "tough" wants two
        {{2, 0, 0, 0}, {1, 2}},  // "swift" at its maximum, "tough" opens
        {{2, 1, 5, 0}, {}},      // eight made, "lucky" still wants ten: nothing can grow yet
        {{0, 1, 5, 2}, {0}},     // a level earned keeps growing only while it is open
        {{2, 1, 5, 2}, {3}},     // ten made
        {{2, 1, 5, 3}, {}},      // everything at its maximum
    };
    for (const auto& c : cases) {
        SetLevels(c.levels);
        EXPECT_EQ(AvailableIndices(), c.available) << "levels " << ::testing::PrintToString(c.levels);
        EXPECT_EQ(talents->GetAvailableUpgradeAmount(false), static_cast<int32_t>(c.available.size()));
    }
    EXPECT_EQ(talents->GetTotalUpgradesCount(), 11);
}

TEST_F(TalentsTest, PriceClimbsWithUpgradesMadeAndEndsAfterTheTable) {
    const std::pair<int32_t, int32_t> prices[] = {{0, 100},    {1, 200},    {4, 500},        {5, 750},
                                                  {6, 1000},   {7, 1500},   {8, 2000},       {9, 2500},
                                                  {30, 13000}, {57, 26500}, {58, 999999999}, {400, 999999999}};
    for (auto [made, price] : prices) EXPECT_EQ(TalentsManager::GetTalentUpgradePrice(made), price) << made << " made";
}

TEST_F(TalentsTest, AffordableUpgradesArePaidOneAfterAnother) {
    struct Case {
        std::vector<int32_t> levels;
        int32_t coins;
        int32_t affordable;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 350, 2},                               // 100 and 200; 300 is too much for what is left
        {{0, 0, 0, 0}, 99, 0},      {{0, 0, 0, 0}, 3000, 6},  // up to 750, then 1000 is over
        {{2, 1, 0, 0}, 1000000, 8},  // only "tough" is open, but every remaining upgrade counts
        {{2, 1, 5, 3}, 1000000, 0},  // nothing can grow
    };
    for (const auto& c : cases) {
        SetLevels(c.levels);
        SetCoins(c.coins);
        EXPECT_EQ(talents->GetAvailableUpgradeAmount(true), c.affordable) << c.coins << " coins";
    }
}

TEST_F(TalentsTest, UnaffordableUpgradeChangesNothing) {
    SetCoins(99);
    talents->OpenTalentsScreen();
    talents->UpgradeTalent();
    game.Frames(30);
    EXPECT_TRUE(game.cloud->Read("Talents").is_null());
    EXPECT_EQ(game.collection->RequestAmount("Currency"), 99);
    EXPECT_FALSE(talents->IsUpgradingInProgress());
    EXPECT_EQ(talents->GetTeaseCounter(), 0);
    EXPECT_TRUE(screen->upgradeButton->activeSelf());
    EXPECT_FALSE(screen->upgrading->activeSelf());
    EXPECT_FALSE(game.preferences->HasKey(TalentsManager::kUpgradedHintKey));
}

TEST_F(TalentsTest, PaidUpgradeRaisesExactlyTheDrawnTalentByOne) {
    // Over many draws both open talents come up, and each time only the drawn one grows.
    std::vector<int> drawn(4, 0);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SetLevels({0, 0, 0, 0});
        SetCoins(100);
        engine::Random::Seed(seed);
        const auto before = Levels();
        talents->UpgradeTalent();
        const auto after = Levels();
        ASSERT_EQ(game.collection->RequestAmount("Currency"), 0);
        ASSERT_FALSE(talents->GetTeaseOrder().empty());
        const int landing = talents->GetTeaseOrder().back();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i] + (i == landing ? 1 : 0)) << "seed " << seed;
        ++drawn[landing];
        game.Frames(260);  // let the roulette land before the next press
        ASSERT_FALSE(talents->IsUpgradingInProgress());
    }
    EXPECT_GT(drawn[0], 0);
    EXPECT_GT(drawn[1], 0);
    EXPECT_EQ(drawn[2] + drawn[3], 0);  // never a talent whose requirement is unmet
    EXPECT_EQ(game.preferences->GetInt(TalentsManager::kUpgradedHintKey), 1);
}

TEST_F(TalentsTest, RouletteVisitsNineStepsSlowingDownAndLandsOnTheDrawnTalent) {
    SetLevels({2, 0, 1, 0});  // three made: "sharp" and "tough" are open
    SetCoins(400);
    const auto before = Levels();
    const Roulette r = PlayUpgrade();
    const auto after = Levels();
    int grown = -1;
    for (int i = 0; i < 4; ++i)
        if (after[i] != before[i]) grown = i;

    ASSERT_EQ(r.steps.size(), 9u);
    EXPECT_EQ(r.steps.back(), grown);
    for (size_t i = 0; i < r.steps.size(); ++i) {
        EXPECT_TRUE(r.steps[i] == 1 || r.steps[i] == 2) << "step " << i << " on slot " << r.steps[i];
        // The eight roulette picks never repeat back to back; the landing may follow its own slot.
        if (i > 0 && i < 8) {
            EXPECT_NE(r.steps[i], r.steps[i - 1]) << "step " << i;
        }
    }
    // Each wait is 0.075 s longer than the one before (a wait ends on the first frame past it), so
    // the landing comes 2.7 s after the press.
    for (size_t i = 1; i < r.times.size(); ++i) {
        const float gap = r.times[i] - r.times[i - 1];
        EXPECT_GE(gap, 0.075f * static_cast<float>(i) - 1e-4f) << "step " << i;
        EXPECT_LE(gap, 0.075f * static_cast<float>(i) + Game::kFrame + 1e-4f) << "step " << i;
    }
    EXPECT_GE(r.times.back(), 2.7f - 1e-4f);
    EXPECT_LE(r.times.back(), 2.7f + 8 * Game::kFrame);

    TalentElement& landed = *Slot(grown);
    EXPECT_EQ(landed.starAnimations->currentClip(), TalentsManager::kUpgradeClip);
    EXPECT_TRUE(landed.upgradeEffect->activeSelf());
    EXPECT_TRUE(landed.infoHolder->activeSelf());  // the tap hint was never given
    EXPECT_FALSE(Slot(grown == 1 ? 2 : 1)->infoHolder->activeSelf());
    EXPECT_FALSE(screen->upgrading->activeSelf());
    // The gauge glides toward the new level instead of jumping.
    const float target =
        static_cast<float>(after[grown]) / static_cast<float>(game.defs->talents[grown].maxTalentLevel);
    EXPECT_FLOAT_EQ(landed.wantedFill, target);
    EXPECT_LT(landed.currentFill, target);
    game.Frames(600);
    EXPECT_NEAR(landed.currentFill, target, 1e-3f);
}

TEST_F(TalentsTest, SingleOpenTalentTakesEveryStep) {
    SetLevels({2, 1, 0, 0});  // only "tough"
    SetCoins(400);
    const Roulette r = PlayUpgrade();
    EXPECT_EQ(r.steps, std::vector<int>(9, 2));
    EXPECT_EQ(Levels(), (std::vector<int32_t>{2, 1, 1, 0}));
}

TEST_F(TalentsTest, LandingHidesTheBubbleOnceTheTapHintWasGiven) {
    game.preferences->SetInt(TalentsManager::kTappedHintKey, 1);
    SetCoins(100);
    const Roulette r = PlayUpgrade();
    ASSERT_EQ(r.steps.size(), 9u);
    EXPECT_FALSE(Slot(r.steps.back())->infoHolder->activeSelf());
}

TEST_F(TalentsTest, CloseIsRefusedWhileTheRouletteRunsUntilASecondAfterLanding) {
    engine::Input input;
    game.scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
    auto tap = [&](engine::ui::Button& button) {
        engine::Vec2 at = engine::ui::RectTransform::CanvasRectOf(button.object()).center();
        input.InjectPointerDown(0, at);
        game.Frame();
        input.InjectPointerUp(0, at);
        game.Frame();
    };
    SetCoins(100);
    talents->OpenTalentsScreen();
    tap(*screen->upgradeButtonButton);
    ASSERT_TRUE(talents->IsUpgradingInProgress());
    EXPECT_EQ(game.collection->RequestAmount("Currency"), 0);

    tap(*screen->closeButton);
    EXPECT_TRUE(screen->object().activeSelf());
    // Landing at 2.7 s; the screen stays held until 3.7 s.
    game.Frames(static_cast<int>(3.5f / Game::kFrame));
    EXPECT_EQ(talents->GetTeaseCounter(), TalentsManager::kTeaseSteps);
    talents->CloseTalentsScreen();
    EXPECT_TRUE(screen->object().activeSelf());
    game.Frames(static_cast<int>(0.6f / Game::kFrame));
    EXPECT_FALSE(talents->IsUpgradingInProgress());
    tap(*screen->closeButton);
    EXPECT_FALSE(screen->object().activeSelf());
}

TEST_F(TalentsTest, LevelsAreStoredAsDecimalTextByTalentIndex) {
    talents->SetTalentLevel(2, 4);
    EXPECT_EQ(game.cloud->Read("Talents").dump(), R"({"2":"4"})");
    EXPECT_EQ(talents->GetTalentLevel(game.defs->talents[2]), 4);
    EXPECT_EQ(talents->GetTalentLevel(game.defs->talents[3]), 0);
    // A value written from outside that is not a whole number reads as level 0.
    game.cloud->Write("Talents", Value::parse(R"({"0": "lots", "1": "1"})"));
    EXPECT_EQ(Levels(), (std::vector<int32_t>{0, 1, 0, 0}));

    talents->SetTalentLevel(2, 4);
    game.Frames(3);
    auto stored = game.Stored("users", game.cloud->GetUserId());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["Talents"]["2"], "4");
    EXPECT_EQ((*stored)["Talents"]["1"], "1");
}

TEST_F(TalentsTest, ScreenShowsLevelsMaxAndThePriceOrTheLockedButton) {
    SetLevels({2, 1, 4, 0});  // seven made: the next costs 1500
    talents->OpenTalentsScreen();
    EXPECT_EQ(Slot(0)->levelAmountText->text, "max");
    EXPECT_EQ(Slot(0)->levelText->text, "level");
    EXPECT_EQ(Slot(2)->levelAmountText->text, "4");
    EXPECT_EQ(Slot(2)->infoName->text, "tough LVL 4");
    EXPECT_EQ(Slot(3)->levelAmountText->text, "");
    EXPECT_EQ(Slot(3)->levelText->text, "");
    EXPECT_EQ(Slot(3)->infoName->text, "lucky");
    EXPECT_EQ(Slot(3)->infoDesc->text, "lucky helps");
    EXPECT_FLOAT_EQ(Slot(2)->currentFill, 0.8f);  // opening sets the gauges at once
    EXPECT_FLOAT_EQ(Slot(2)->fillImage->fillAmount, 0.8f);
    EXPECT_EQ(screen->upgradePriceText->text, "1 500 <sprite=0>");
    EXPECT_TRUE(screen->upgradeButton->activeSelf());
    EXPECT_FALSE(screen->upgradeLocked->activeSelf());

    // A bubble opened by its slot's button survives later refreshes.
    Slot(1)->PressThisTalent();
    SettingsManager::selectedLanguage = 1;
    talents->UpdateTalentsScreen(false);
    SettingsManager::selectedLanguage = 0;
    EXPECT_TRUE(Slot(1)->infoHolder->activeSelf());
    EXPECT_EQ(Slot(2)->levelText->text, "taso");

    SetLevels({2, 1, 5, 3});
    talents->UpdateTalentsScreen(false);
    EXPECT_FALSE(screen->upgradeButton->activeSelf());
    EXPECT_TRUE(screen->upgradeLocked->activeSelf());
    SetCoins(1000000);
    talents->UpgradeTalent();
    EXPECT_EQ(game.collection->RequestAmount("Currency"), 1000000);
    EXPECT_FALSE(talents->IsUpgradingInProgress());
}

TEST_F(TalentsTest, ABubbleOpensClearOfTheHeaderAndATapElsewhereClosesIt) {
    engine::Input input;
    game.scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
    auto tapAt = [&](engine::Vec2 at) {
        input.InjectPointerDown(0, at);
        game.Frame();
        input.InjectPointerUp(0, at);
        game.Frame();
    };
    auto tap = [&](const engine::SceneObject& o) { tapAt(engine::ui::RectTransform::CanvasRectOf(o).center()); };
    auto open = [&] {
        std::vector<int> out;
        for (size_t i = 0; i < screen->slots.size(); ++i)
            if (screen->slots[i]->infoHolder->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    };
    talents->OpenTalentsScreen();
    const engine::SceneObject& header = *screen->object().FindChild("Panel")->FindChild("Header");
    const engine::Rect headerRect = engine::ui::RectTransform::CanvasRectOf(header);

    tap(Slot(1)->slotImage->object());
    EXPECT_EQ(open(), std::vector<int>{1});
    for (TalentElement* slot : screen->slots) {
        const engine::Rect bubble = engine::ui::RectTransform::CanvasRectOf(*slot->infoHolder);
        EXPECT_GE(bubble.y, headerRect.y + headerRect.h) << "a bubble reaches into the header";
    }
    tap(Slot(2)->slotImage->object());
    EXPECT_EQ(open(), std::vector<int>{2}) << "another talent swaps the bubble";
    tap(header);
    EXPECT_TRUE(open().empty()) << "a tap on the header closes it";
    tap(Slot(2)->slotImage->object());
    tap(Slot(2)->slotImage->object());
    EXPECT_TRUE(open().empty()) << "its own talent closes it again";

    // The tap that closes a bubble still presses what it lands on.
    SetCoins(100);
    tap(Slot(0)->slotImage->object());
    ASSERT_EQ(open(), std::vector<int>{0});
    tap(screen->upgradeButtonButton->object());
    EXPECT_TRUE(talents->IsUpgradingInProgress());
    EXPECT_TRUE(open().empty());

    // A bubble opened during the roulette gives way to the landing's.
    tap(Slot(3)->slotImage->object());
    ASSERT_EQ(open(), std::vector<int>{3});
    game.Frames(static_cast<int>(3.0f / Game::kFrame));
    ASSERT_EQ(open().size(), 1u) << "one bubble at a time";
    EXPECT_NE(open().front(), 3);
}

TEST_F(TalentsTest, BackClosesTheOpenScreenButNotWhileTheRouletteHoldsIt) {
    auto& back = engine::ui::BackRoute::Instance();
    talents->OpenTalentsScreen();
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(screen->object().activeSelf());
    EXPECT_FALSE(talents->view.open);

    SetCoins(100);
    talents->OpenTalentsScreen();
    talents->UpgradeTalent();
    EXPECT_TRUE(back.Back());  // taken, so it never falls through to what lies behind
    EXPECT_TRUE(screen->object().activeSelf());
    game.Frames(static_cast<int>(4.0f / Game::kFrame));
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(screen->object().activeSelf());
}
