/*
 * Drives the level-up screen through the level manager and checks what is paid, what is shown and
 * how the screen closes. Levels wait in a queue until CheckForNewLevels takes the first one, pays
 * its rewards and publishes the view that the screen draws. Continue or back then moves on to the
 * next queued level, or closes the screen when none is left. Paying belongs to the manager, so
 * rewards arrive even when no screen is listening.
 */
#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/LevelUpScreen.h"

using levelstest::LevelScreensTest;
using levelstest::Weapon;
using Type = DefinitionsManager::itemType;

namespace {

class LevelUpScreenTest : public LevelScreensTest {
protected:
    void SetUp() override {
        // The base set-up starts the game and assigns the coin and gem icons that the cards draw,
        // so it runs before the screen is built.
        LevelScreensTest::SetUp();
        screen = &LevelUpScreen::Build(game.scene.root(), *game.levels);
    }

    // The shown cards, in order: (amount text, picture).
    std::vector<std::pair<std::string, const engine::Sprite*>> Cards() const {
        std::vector<std::pair<std::string, const engine::Sprite*>> out;
        engine::SceneObject& group = *screen->rewardsGroup;
        for (size_t i = 0; i < group.childCount(); ++i) {
            // Cards are reused from one level to the next and spare ones are only switched off, so
            // inactive children must be skipped to match what the player sees.
            if (!group.child(i)->activeSelf()) continue;
            const auto* card = group.child(i)->GetBehaviour<RewardElement>();
            out.emplace_back(card->amountText->text, card->itemImage->sprite);
        }
        return out;
    }
    bool Shown() const { return screen->object().activeSelf(); }
    int32_t Coins() const { return game.collection->RequestAmount("Currency"); }
    int32_t Gems() const { return game.collection->RequestAmount("SpecialCurrency"); }

    // The scene owns the screen. A test that destroys it must not use this pointer afterwards.
    LevelUpScreen* screen = nullptr;
    engine::Sprite pictureA, pictureB, pictureC;
};

}  // namespace

TEST_F(LevelUpScreenTest, RewardsOfALevelArePaidWhenItsScreenShows) {
    auto& defs = *game.defs;
    // Only "hornet", "stinger" and "longbow" should be rewards of level 7. "buzzer" opens at 6 and
    // sits between two of them, which shows that filtering keeps the list order.
    defs.weapons1 = {Weapon("hornet", Type::Weapon1, 1, 7, &pictureA), Weapon("buzzer", Type::Weapon1, 0, 6),
                     Weapon("stinger", Type::Weapon1, 2, 7, &pictureB)};
    defs.weapons3 = {Weapon("longbow", Type::Weapon3, 1, 7, &pictureC)};
    defs.characters.push_back(Weapon("ninja", Type::Character, 2, 7));  // characters unlock by streak only

    const auto rewards = game.levels->GetLevelRewards(7);
    // Coins, one gem and three weapons. Asserted because entries up to index 4 are read below.
    ASSERT_EQ(rewards.size(), 5u);
    EXPECT_EQ(rewards[0].type, "Currency");
    EXPECT_EQ(rewards[0].amount, 70);
    EXPECT_EQ(rewards[1].type, "SpecialCurrency");
    EXPECT_EQ(rewards[1].amount, 1);
    const char* ids[] = {"hornet", "stinger", "longbow"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rewards[2 + i].type, "Item");
        EXPECT_EQ(rewards[2 + i].amount, 1);
        EXPECT_EQ(rewards[2 + i].item->itemId, ids[i]);
    }

    const int32_t coins = Coins(), gems = Gems();
    // The queue is filled by hand, so level 7 can be tested without earning the experience for it.
    game.levels->levelsUnlocked = {7};
    game.levels->CheckForNewLevels();
    EXPECT_TRUE(Shown());
    // The old level is always the new one minus one, here 7 - 1, whatever level the player held
    // before.
    EXPECT_EQ(screen->oldLevelText->text, "6");
    EXPECT_EQ(screen->newLevelText->text, "7");
    EXPECT_EQ(screen->anim->currentClip(), LevelManager::kNewLevelClip);
    EXPECT_TRUE(game.levels->levelsUnlocked.empty());
    using Card = std::pair<std::string, const engine::Sprite*>;
    EXPECT_EQ(Cards(),
              (std::vector<Card>{
                  {"70", &coinsIcon}, {"1", &gemsIcon}, {"1", &pictureA}, {"1", &pictureB}, {"1", &pictureC}}));
    EXPECT_EQ(Coins(), coins + 70);
    EXPECT_EQ(Gems(), gems + 1);
    for (const char* id : ids) {
        const auto* weapon = game.collection->GetItemWithId(id);
        EXPECT_TRUE(game.notiBalls->IsEntryItemNew(weapon)) << id;
        EXPECT_EQ(game.collection->ReadInventory(weapon, "Amount"), 0) << id;  // unlocked, not obtained
    }

    // The next screen reuses the cards: a plain level shows only its two.
    game.levels->ShowNewLevelAndRewards(8);
    EXPECT_EQ(Cards(), (std::vector<Card>{{"80", &coinsIcon}, {"1", &gemsIcon}}));
    // All five cards still exist, three of them switched off. The coins add up to 70 for level 7
    // and 80 for level 8.
    EXPECT_EQ(screen->rewardsGroup->childCount(), 5u);
    EXPECT_EQ(Coins(), coins + 150);
}

TEST_F(LevelUpScreenTest, QueuedLevelsShowOneByOneOnLeavingAMatch) {
    // Two separate gains queue two levels; nothing is paid until they show.
    const int32_t coins = Coins(), gems = Gems();
    // 100 experience reaches level 2, and 200 more makes 300, the start of level 3, so each gain
    // queues its own level.
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 100));
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 200));
    ASSERT_EQ(game.levels->levelsUnlocked, (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Coins(), coins);

    game.levels->CheckForNewLevels();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(screen->newLevelText->text, "2");
    EXPECT_EQ(Coins(), coins + 20);
    EXPECT_EQ(game.levels->levelsUnlocked, std::vector<int32_t>{3});

    // Continue takes level 3 from the queue and pays it at that moment: 20 + 30 coins and a second
    // gem since the start.
    screen->continueButton->onClick.Invoke();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(screen->oldLevelText->text, "2");
    EXPECT_EQ(screen->newLevelText->text, "3");
    EXPECT_EQ(Coins(), coins + 50);
    EXPECT_EQ(Gems(), gems + 2);

    screen->continueButton->onClick.Invoke();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Coins(), coins + 50);
    game.levels->CheckForNewLevels();  // nothing left: stays closed
    EXPECT_FALSE(Shown());
}

TEST_F(LevelUpScreenTest, BackStepsThroughTheQueuedLevelsThenLetsThePressPass) {
    auto& back = engine::ui::BackRoute::Instance();
    EXPECT_FALSE(back.Back()) << "a closed screen takes no press";
    const int32_t coins = Coins();
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 100));
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 200));
    game.levels->CheckForNewLevels();
    ASSERT_EQ(screen->newLevelText->text, "2");

    EXPECT_TRUE(back.Back());  // as continue: the next level shows and is paid
    EXPECT_TRUE(Shown());
    EXPECT_EQ(screen->newLevelText->text, "3");
    EXPECT_EQ(Coins(), coins + 50);
    // The press that closes the last level is still taken. Only the one after it is let through,
    // and closing pays nothing more.
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Coins(), coins + 50);
    EXPECT_FALSE(back.Back());
}

TEST_F(LevelUpScreenTest, AGainAcrossSeveralLevelsPaysOnlyTheLast) {
    const int32_t coins = Coins(), gems = Gems();
    // 650 lies between 600, where level 4 starts, and 1000, where level 5 does. One gain queues
    // only the level it ends on, so levels 2 and 3 are skipped: 40 coins and one gem, and a single
    // continue closes the screen.
    ASSERT_TRUE(game.collection->ModifyAmount("Experience", 650));  // level 1 -> 4
    game.levels->CheckForNewLevels();
    EXPECT_EQ(screen->oldLevelText->text, "3");
    EXPECT_EQ(screen->newLevelText->text, "4");
    EXPECT_EQ(Coins(), coins + 40);
    EXPECT_EQ(Gems(), gems + 1);
    screen->continueButton->onClick.Invoke();
    EXPECT_FALSE(Shown());
}

TEST_F(LevelUpScreenTest, RendersTheAuthoredRewards) {
    LoadAuthoredContent();
    game.levels->levelsUnlocked = {7};
    game.levels->CheckForNewLevels();
    // Game time has to run past the pop-in first, or the button would be sampled before it reaches
    // full size.
    Advance(LevelUpScreen::kPopInSeconds + 0.1f);
    ASSERT_EQ(Cards().size(), 3u);  // coins, a gem and the authored level-7 weapon
    auto renderer = Render(screen->object(), "level-up-screen.png");
    ASSERT_TRUE(renderer);
    // The continue button is drawn in its green, fully popped in.
    const engine::Color button = ColourAt(*renderer, screen->continueButton->object(), {0.1f, 0.5f});
    EXPECT_GT(button.g, 0.7f);
    EXPECT_LT(button.r, 0.5f);
}

TEST_F(LevelUpScreenTest, AScreenThrownAwayStopsListeningAndTheLevelStillPays) {
    screen->object().Destroy();
    // Gives the destruction a few frames to take effect. A subscription left behind would call
    // into a destroyed screen at the next level.
    Advance(0.1f);
    EXPECT_EQ(game.levels->newLevelChanged.subscriberCount(), 0u);

    const int32_t coins = Coins();
    game.levels->levelsUnlocked = {2};
    game.levels->CheckForNewLevels();
    EXPECT_TRUE(game.levels->newLevelView.shown);
    EXPECT_EQ(game.levels->newLevelView.newLevel, 2);
    EXPECT_EQ(Coins(), coins + 20);
    // Called directly because no button is left to press; the shown state lives in the manager and
    // still has to be cleared.
    game.levels->ContinueFromNewLevel();
    EXPECT_FALSE(game.levels->newLevelView.shown);
}
