/*
 * Drives the upgrade summary through a simulated clock and checks what it shows at chosen moments.
 * A test opens it either by buying an upgrade with UpgradeItem, which needs coins in the cloud
 * first, or directly with the old and new stored level. Advance then moves time on, and the checks
 * read the rows, the button and the bars. For n stats the rows pop at 1.75 s plus half a second
 * each, and the button follows at 2.25 + 0.5 n seconds, so most wait lengths here come from that
 * sum.
 */
#include <gtest/gtest.h>

#include "LevelScreensFixture.h"
#include "account/SettingsManager.h"
#include "engine/render/Animator.h"
#include "engine/ui/BackRoute.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/StatElement.h"
#include "progression/UpgradeScreen.h"

using levelstest::LevelScreensTest;
using levelstest::Weapon;
using Stat = DefinitionsManager::Stat;
using StatKind = DefinitionsManager::statType;
using Type = DefinitionsManager::itemType;

namespace {

class UpgradeScreenTest : public LevelScreensTest {
protected:
    // The base fixture must be set up first, because the screen is built into its scene and
    // listens to its collection. The picture's sides differ, so a square or swapped size would
    // fail the size check.
    void SetUp() override {
        LevelScreensTest::SetUp();
        screen = &UpgradeScreen::Build(game.scene.root(), *game.collection);
        picture.size = {1.2f, 0.8f};
    }
    // Rows are pooled, so a holder may keep inactive children from an earlier, longer list. Those
    // are skipped, and the rest come back in child order, which is the order of the item's stats.
    std::vector<StatElement*> Rows() const {
        std::vector<StatElement*> out;
        engine::SceneObject& holder = *screen->statsHolder;
        for (size_t i = 0; i < holder.childCount(); ++i)
            if (holder.child(i)->activeSelf()) out.push_back(holder.child(i)->GetBehaviour<StatElement>());
        return out;
    }
    bool ButtonShown() const { return screen->continueButton->object().activeSelf(); }

    UpgradeScreen* screen = nullptr;
    engine::Sprite picture;
};

}  // namespace

TEST_F(UpgradeScreenTest, StatRowsCountUpOneAfterAnotherThenTheButtonShows) {
    game.defs->weapons2 = {Weapon("boom", Type::Weapon2, 1, 1, &picture)};
    auto& gun = game.defs->weapons2.back();
    gun.stats = {Stat{StatKind::FireRate, 4}, Stat{StatKind::Range, 2}, Stat{StatKind::MovementSpeed, 0}};
    // Stored levels count from 0 and shown ones from 1. One recorded upgrade makes the stored
    // level 1, UpgradeItem raises it to 2, and the screen reads LEVEL 2 to LEVEL 3.
    game.collection->UpdateInventory(&gun, "Upgrade", 1, false);  // level 1 -> 2 below
    // Must come before UpgradeItem, which takes the price from this balance: tier 1 at level 1
    // costs 500.
    game.cloud->Write("Currency", 5000);
    game.collection->UpgradeItem(&gun);

    EXPECT_TRUE(screen->object().activeSelf());
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(screen->oldLevelText->text, "LEVEL 2");
    EXPECT_EQ(screen->newLevelText->text, "LEVEL 3");
    EXPECT_EQ(screen->weaponImage->sprite, &picture);
    const engine::Vec2 ownSize = picture.size * CollectionManager::kPicturePixelsPerUnit;
    EXPECT_EQ(screen->weaponImage->object().GetBehaviour<engine::ui::RectTransform>()->sizeDelta, ownSize);

    // Each row starts at the entry plus the old level, its upgrade bar one point ahead.
    const std::vector<StatElement*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        const char* name;
        int32_t from;
    } expected[] = {{"FIRE RATE", 5}, {"RANGE", 3}, {"SPEED", 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->statNameText->text, expected[i].name);
        EXPECT_EQ(rows[i]->statAmountText->text, std::to_string(expected[i].from));
        // Bars are scaled as a share of 15 points. Fire rate 4 at old level 1 starts at 5/15,
        // while the upgrade bar already stands at the 6/15 that the main bar will reach.
        EXPECT_FLOAT_EQ(rows[i]->barToScale->localScale().x, expected[i].from / 15.0f);
        EXPECT_FLOAT_EQ(rows[i]->upgradeBarToScale->localScale().x, (expected[i].from + 1) / 15.0f);
        EXPECT_FLOAT_EQ(rows[i]->ScaleAfterUpgrade(), (expected[i].from + 1) / 15.0f);
    }

    // Rows pop at 1.75, 2.25 and 2.75 s and count up a quarter second later; the button at 3.75 s.
    const auto counted = [&] {
        // Tells which rows already show the raised number, so one comparison checks both the rows
        // that must have counted and those that must not have.
        std::vector<bool> out;
        for (size_t i = 0; i < 3; ++i)
            out.push_back(rows[i]->statAmountText->text == std::to_string(expected[i].from + 1));
        return out;
    };
    // Between the first pop at 1.75 s and its count at 2.0 s: the first row's clip is running but
    // its number is still old, and the second row has no clip yet.
    Advance(1.9f);
    EXPECT_EQ(counted(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(rows[0]->plusOneAnim->currentClip(), StatElement::kPlusOneClip);
    EXPECT_TRUE(rows[1]->plusOneAnim->currentClip().empty());
    Advance(0.2f);  // 2.1 s
    EXPECT_EQ(counted(), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(rows[0]->barToScale->localScale().x, 6 / 15.0f);
    Advance(0.5f);  // 2.6 s
    EXPECT_EQ(counted(), (std::vector<bool>{true, true, false}));
    // The last row counted at 3.0 s, yet the button stays hidden until 3.75 s, so finishing the
    // count alone must not reveal it.
    Advance(1.0f);  // 3.6 s
    EXPECT_EQ(counted(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(ButtonShown());
    Advance(0.2f);  // 3.8 s
    EXPECT_TRUE(ButtonShown());

    screen->continueButton->onClick.Invoke();
    EXPECT_FALSE(screen->object().activeSelf());
}

TEST_F(UpgradeScreenTest, PlusOnesPopOneAtATimeEachInsideItsRow) {
    game.defs->weapons0 = {Weapon("a", Type::Weapon0, 0, 0, &picture)};
    auto& a = game.defs->weapons0[0];
    // Four rows pop half a second apart, the last at 3.25 s, so a mark has to fade within that gap
    // or two would show together.
    a.stats = {Stat{StatKind::FireRate, 1}, Stat{StatKind::Range, 1}, Stat{StatKind::Velocity, 1},
               Stat{StatKind::MovementSpeed, 1}};
    game.collection->UpgradeScreen(&a, 0, 1);
    const std::vector<StatElement*> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    using engine::ui::RectTransform;
    int framesWithAPlusOne = 0;
    // Eighty steps of 0.05 s cover 4 s, past the last pop and its count. The clock moves before
    // the checks, hence frame + 1 in the time.
    for (int frame = 0; frame < 80; ++frame) {
        Advance(0.05f);
        const float t = 0.05f * static_cast<float>(frame + 1);
        int shown = 0;
        for (StatElement* row : rows) {
            const engine::SceneObject& plusOne = row->plusOneAnim->object();
            // A mark is judged by its group's alpha, since its object is there whether or not the
            // mark can be seen.
            if (plusOne.GetBehaviour<engine::ui::CanvasGroup>()->alpha <= 0.01f) continue;
            ++shown;
            const engine::Rect mark = RectTransform::CanvasRectOf(plusOne);
            const engine::Rect band = RectTransform::CanvasRectOf(row->object());
            EXPECT_GE(mark.y, band.y - 0.5f) << "at " << t << " s";
            EXPECT_LE(mark.y + mark.h, band.y + band.h + 0.5f) << "at " << t << " s";
        }
        EXPECT_LE(shown, 1) << "two \"+1\" marks at " << t << " s";
        framesWithAPlusOne += shown;
    }
    // Guards against passing because no mark was ever drawn. With at most one mark a frame the sum
    // counts frames, and 24 of them are 1.2 s in total.
    EXPECT_GE(framesWithAPlusOne, 4 * 6) << "every row's mark is seen for a while";
}

TEST_F(UpgradeScreenTest, StatNamesAreWordsInEitherLanguage) {
    game.defs->weapons0 = {Weapon("a", Type::Weapon0, 0, 0, &picture)};
    auto& a = game.defs->weapons0[0];
    a.stats = {Stat{StatKind::FireRatePercentage, 1}, Stat{StatKind::BonusXp, 1}};
    game.collection->UpgradeScreen(&a, 0, 1);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0]->statNameText->text, "FIRE RATE %");
    SettingsManager::selectedLanguage = 1;
    // Fired after the value is set, so that listeners read the new language. The setting is
    // static, shared beyond this test, and is put back to 0 below.
    SettingsManager::languageChanged.Fire();
    EXPECT_EQ(Rows()[0]->statNameText->text, "TULINOPEUS %") << "an open screen follows a language change";
    EXPECT_EQ(Rows()[1]->statNameText->text, "LISÄ-XP");
    SettingsManager::selectedLanguage = 0;
    SettingsManager::languageChanged.Fire();
    EXPECT_EQ(Rows()[1]->statNameText->text, "BONUS XP");
    // Every stat has a word in both languages, none of them the stored name.
    for (int i = 0; i < DefinitionsManager::kStatTypeCount; ++i) {
        // The cast relies on the stat kinds being numbered from 0 without gaps up to
        // kStatTypeCount.
        const auto type = static_cast<StatKind>(i);
        const auto& label = DefinitionsManager::StatTypeLabel(type);
        ASSERT_EQ(label.size(), 2u) << DefinitionsManager::StatTypeName(type);
        for (const std::string& word : label) {
            EXPECT_FALSE(word.empty());
            EXPECT_NE(word, DefinitionsManager::StatTypeName(type));
        }
    }
}

TEST_F(UpgradeScreenTest, BackClosesTheSummaryCountingOrNot) {
    auto& back = engine::ui::BackRoute::Instance();
    // Back returns whether something took the press. The route is a single shared instance, so
    // this also shows that nothing is registered before the screen opens.
    EXPECT_FALSE(back.Back()) << "a closed screen takes no press";
    game.defs->weapons0 = {Weapon("a", Type::Weapon0, 0, 0, &picture)};
    auto& a = game.defs->weapons0[0];
    a.stats = {Stat{StatKind::FireRate, 1}};
    game.cloud->Write("Currency", 5000);
    game.collection->UpgradeItem(&a);
    ASSERT_TRUE(screen->object().activeSelf());
    Advance(0.5f);  // still counting: the button is not shown yet
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(screen->object().activeSelf());
    EXPECT_EQ(game.collection->ReadInventory(&a, "Level"), 1) << "the upgrade stays made";
    // Now 3.5 s after opening, well past the 2.75 s at which a one-row reveal would have shown its
    // button. A reveal left running would have acted by now.
    Advance(3.0f);
    EXPECT_FALSE(screen->object().activeSelf()) << "the stopped reveal does not reopen it";
    EXPECT_FALSE(back.Back());

    game.collection->UpgradeItem(&a);
    Advance(3.0f);
    ASSERT_TRUE(ButtonShown());
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(screen->object().activeSelf());
}

TEST_F(UpgradeScreenTest, AnItemWithoutStatsShowsTheButtonAfterTwoAndAQuarterSeconds) {
    game.defs->characters.push_back(Weapon("plain", Type::Character, 2, 0, &picture));
    // The address is taken after push_back, because growing the vector may move its elements.
    const auto* plain = &game.defs->characters.back();
    game.collection->UpgradeScreen(plain, 0, 1);
    EXPECT_TRUE(Rows().empty());
    // 2.15 s and then 2.35 s bracket the 2.25 s that remain when there are no rows to wait for.
    Advance(2.15f);
    EXPECT_FALSE(ButtonShown());
    Advance(0.2f);
    EXPECT_TRUE(ButtonShown());
}

TEST_F(UpgradeScreenTest, RowsArePooledBetweenUpgrades) {
    // Both items are made in one assignment, so the references to them stay valid; adding the
    // second later could move the first.
    game.defs->weapons0 = {Weapon("a", Type::Weapon0, 0, 0, &picture), Weapon("b", Type::Weapon0, 0, 0, &picture)};
    auto& a = game.defs->weapons0[0];
    auto& b = game.defs->weapons0[1];
    a.stats = {Stat{StatKind::FireRate, 1}, Stat{StatKind::Range, 1}, Stat{StatKind::Velocity, 1}};
    b.stats = {Stat{StatKind::Velocity, 9}};
    game.collection->UpgradeScreen(&a, 0, 1);
    Advance(0.5f);
    game.collection->UpgradeScreen(&b, 0, 1);
    ASSERT_EQ(Rows().size(), 1u);
    // The three rows made for the first item remain as children. One is reused with new text and
    // the other two are inactive, which is why Rows returns one.
    EXPECT_EQ(screen->statsHolder->childCount(), 3u);
    EXPECT_EQ(Rows()[0]->statNameText->text, "SHOT SPEED");
    Advance(3.0f);  // the first screen's waits were replaced, not added
    // 9 points at old level 0 count up once to 10. A leftover wait from the first screen could
    // have raised the number early or twice.
    EXPECT_EQ(Rows()[0]->statAmountText->text, "10");
    EXPECT_TRUE(ButtonShown());
}

TEST_F(UpgradeScreenTest, ContinueSitsInsideThePanelClearOfTheLevelsAndTheRows) {
    game.defs->weapons0 = {Weapon("a", Type::Weapon0, 0, 0, &picture)};
    auto& a = game.defs->weapons0[0];
    a.stats = {Stat{StatKind::FireRate, 1}, Stat{StatKind::Range, 1}, Stat{StatKind::Velocity, 1},
               Stat{StatKind::MovementSpeed, 1}, Stat{StatKind::BonusCoins, 1}};
    game.collection->UpgradeScreen(&a, 0, 1);
    // Five rows put the button at 4.75 s, so by 5 s the layout is complete and at its most crowded
    // for this test.
    Advance(5.0f);
    ASSERT_TRUE(ButtonShown());
    using engine::ui::RectTransform;
    const engine::SceneObject& panel = *screen->object().FindChild("Panel");
    const engine::Rect button = RectTransform::CanvasRectOf(screen->continueButton->object());
    const engine::Rect inside = RectTransform::CanvasRectOf(panel);
    EXPECT_GE(button.y, inside.y);
    EXPECT_LE(button.y + button.h, inside.y + inside.h) << "continue hangs over the panel's bottom edge";
    // Strict comparisons, so rectangles that merely share an edge do not count as overlapping.
    auto overlaps = [](const engine::Rect& p, const engine::Rect& q) {
        return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
    };
    EXPECT_FALSE(overlaps(button, RectTransform::CanvasRectOf(*panel.FindChild("Levels"))));
    for (StatElement* row : Rows()) EXPECT_FALSE(overlaps(button, RectTransform::CanvasRectOf(row->object())));
}

TEST_F(UpgradeScreenTest, RendersAnAuthoredWeaponUpgrade) {
    LoadAuthoredContent();
    const DefinitionsManager::Item* gun = game.collection->GetItemWithId("w0PeaShooter");
    ASSERT_NE(gun, nullptr);
    game.cloud->Write("Currency", 1000);
    game.collection->UpgradeItem(gun);
    Advance(2.6f);  // the first rows have counted up, the last one not yet
    auto renderer = Render(screen->object(), "upgrade-screen.png");
    ASSERT_TRUE(renderer);
    // The first row's bar is drawn green to its raised length.
    StatElement* first = Rows().front();
    const engine::Color bar = ColourAt(*renderer, *first->barToScale, {0.05f, 0.5f});
    // High green with low blue tells the bar from a white or grey background, which would be high
    // or low in both.
    EXPECT_GT(bar.g, 0.7f);
    EXPECT_LT(bar.b, 0.5f);

    // Adds up to 4.4 s. The scene is rendered again because the first picture holds the state at
    // 2.6 s.
    Advance(1.8f);  // four rows: the button shows at 4.25 s
    ASSERT_TRUE(ButtonShown());
    renderer = Render(screen->object(), "upgrade-screen-done.png");
    ASSERT_TRUE(renderer);
    const engine::Color button = ColourAt(*renderer, screen->continueButton->object(), {0.1f, 0.5f});
    EXPECT_GT(button.g, 0.7f);  // the green continue button of the level-up screen
    EXPECT_LT(button.r, 0.5f);
    EXPECT_LT(button.b, 0.5f);
}
