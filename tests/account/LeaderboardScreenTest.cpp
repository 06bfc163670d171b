/*
 * Tests the monthly leaderboard screen from storage to display: a board document goes into the
 * game's database, the cloud manager reads it, and the rows and texts are compared with what a
 * player should see. The fixture builds the screen before the game starts up and then pins the
 * server clock to December 2026, so the current month's key is 202612. A board has to be stored
 * before the read that should find it, and the game has to settle between opening the screen and
 * checking it, because the answer comes later.
 */
#include <chrono>
#include <cstdlib>
#include <string>

#include "AccountFixture.h"
#include "account/LeaderboardElement.h"
#include "account/LeaderboardScreen.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

int64_t December10() {
    using namespace std::chrono;
    // sys_days counts from the Unix epoch, so this is midnight UTC on the 10th, in milliseconds.
    // That is far enough from either end of the month that the key stays 202612 while a test runs.
    return duration_cast<milliseconds>(sys_days{year{2026} / 12 / 10}.time_since_epoch()).count();
}

Value Entry(const std::string& name, int64_t score) {
    // An empty name leaves the "username" key out altogether instead of storing an empty text. The
    // row for such an entry reads "Player".
    Value e{{"avatar", 0}, {"score", score}};
    if (!name.empty()) e["username"] = name;
    return e;
}

class LeaderboardScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path());
        screen = &LeaderboardScreen::Build(game->scene.root(), *game->cloud);
        game->StartUp("Ann");
        // Set after StartUp, so that every board opened by a test is looked up under December
        // 2026, whatever the real date is.
        cloud().clock.serverClock = December10;
    }
    CloudManager& cloud() { return *game->cloud; }
    void StoreBoard(const std::string& key, const Value& doc) {
        bool stored = false;
        // The write answers through a callback, so the flag is polled while the game runs. The
        // assertion ends only this helper: a test goes on after a failed store, though it is
        // marked as failed.
        game->db->Set("leaderboards", key, doc, [&](bool ok) { stored = ok; });
        ASSERT_TRUE(game->RunUntil([&] { return stored; }));
    }
    // Works only once the rows exist, that is after a board has been asked for. Before that the
    // group has no children to index.
    LeaderboardElement& Row(size_t i) { return *screen->rowsGroup->child(i)->GetBehaviour<LeaderboardElement>(); }
    // Counts by each row's own active flag, so hidden rows kept for reuse are left out and a
    // closed screen does not change the result.
    size_t ShownRows() {
        size_t n = 0;
        for (size_t i = 0; i < screen->rowsGroup->childCount(); ++i)
            n += screen->rowsGroup->child(i)->activeSelf() ? 1 : 0;
        return n;
    }
    // Folds the texts and the visible marks into one string, such as "2. Ann 50 you tag". A mark
    // that should be hidden but shows makes the comparison fail too.
    std::string RowText(const LeaderboardElement& e) {
        return e.positionText->text + " " + e.nameText->text + " " + e.scoreText->text +
               (e.youIndicator->activeSelf() ? " you" : "") + (e.yourTag->activeSelf() ? " tag" : "") +
               (e.loading->activeSelf() ? " busy" : "");
    }

    // Declared before game and so destroyed after it: the folder outlives the game that was opened
    // on it.
    TempDir dir;
    std::unique_ptr<Game> game;
    // Not owned here. The object belongs to the scene, so the pointer is stale once the screen is
    // destroyed and freed.
    LeaderboardScreen* screen = nullptr;
};

TEST_F(LeaderboardScreenTest, RowsAreSortedAndThePlayersOwnIsMarked) {
    const std::string me = cloud().GetUserId();
    // The four entries are stored out of score order, with 30 twice. Sorting gives 80, 50, 30, 30,
    // and Alice stays ahead of the nameless entry because she was stored first.
    StoreBoard(
        "202612",
        Value{{"Scores",
               {{"a", Entry("Alice", 30)}, {me, Entry("Old name", 50)}, {"b", Entry("", 30)}, {"c", Entry("Cee", 80)}}},
              {"playerCount", 12}});
    ASSERT_FALSE(screen->object().activeSelf());
    cloud().OpenLeaderboardScreen();
    EXPECT_TRUE(screen->object().activeSelf());
    // All 50 rows are made as soon as the screen opens, before the read has answered, and they
    // stay hidden until there are scores to fill them.
    ASSERT_EQ(screen->rowsGroup->childCount(), 50u);
    EXPECT_EQ(ShownRows(), 0u);
    EXPECT_EQ(screen->playerCountText->text, "Loading..");
    EXPECT_TRUE(cloud().board.fetchingScores);

    game->Settle();
    EXPECT_FALSE(cloud().board.fetchingScores);
    // The count comes from the document's playerCount, not from the number of entries: 12 players
    // here with four rows shown.
    EXPECT_EQ(screen->playerCountText->text, "12 players");
    ASSERT_EQ(ShownRows(), 4u);
    // Equal scores keep the stored order; the own entry shows the player's current name.
    EXPECT_EQ(RowText(Row(0)), "1. Cee 80");
    EXPECT_EQ(RowText(Row(1)), "2. Ann 50 you tag");
    EXPECT_EQ(RowText(Row(2)), "3. Alice 30");
    EXPECT_EQ(RowText(Row(3)), "4. Player 30");
    EXPECT_EQ(Row(1).linkedUserId, me);
    // The separate element under the list repeats the player's place, so it has to agree with row
    // 1 above.
    EXPECT_EQ(RowText(*screen->yourElement), "2. Ann 50 you tag");
    EXPECT_EQ(screen->monthText->text, "December 2026");
    EXPECT_FALSE(screen->listLoading->activeSelf());

    // Reopening reuses the same rows.
    cloud().CloseLeaderboardScreen();
    cloud().OpenLeaderboardScreen();
    game->Settle();
    EXPECT_EQ(screen->rowsGroup->childCount(), 50u);
    EXPECT_EQ(ShownRows(), 4u);
}

TEST_F(LeaderboardScreenTest, APlayerOffTheBoardSeesPositionZeroWithTheMonthTotal) {
    // The player's own total for the month sits in their user document. It is the source of the 17
    // below, since the board holds no entry for them.
    cloud().Write("Winnings", Value{{"202612", {{"score", 17}, {"status", "submitted"}}}});
    StoreBoard("202612", Value{{"Scores", {{"a", Entry("Alice", 30)}}}, {"playerCount", 2}});
    cloud().OpenLeaderboardScreen();
    game->Settle();
    EXPECT_EQ(RowText(Row(0)), "1. Alice 30");
    // Position 0 stands for "not on the board". The name and both marks are shown all the same.
    EXPECT_EQ(RowText(*screen->yourElement), "0. Ann 17 you tag");
    EXPECT_EQ(screen->yourElement->linkedUserId, cloud().GetUserId());
}

TEST_F(LeaderboardScreenTest, NoBoardOrSwitchedOffStaysLoading) {
    cloud().OpenLeaderboardScreen();  // no document for the month yet
    game->Settle();
    EXPECT_FALSE(cloud().board.fetchingScores);
    EXPECT_EQ(screen->playerCountText->text, "Loading..");
    EXPECT_EQ(ShownRows(), 0u);
    // Answered with nothing: the dots stop and the list area says the month is empty.
    game->Frame();
    EXPECT_FALSE(screen->listLoading->activeSelf());
    EXPECT_TRUE(screen->emptyHint->object().activeSelf());
    EXPECT_EQ(screen->emptyHint->text, "No scores this month yet. Play a match to be the first!");

    // A board now exists for the month, so the empty list below can only come from the
    // switched-off setting and not from a missing document.
    StoreBoard("202612", Value{{"Scores", {{"a", Entry("Alice", 30)}}}, {"playerCount", 1}});
    cloud().document.settings["leaderboardsStatus"] = "off";
    cloud().UpdateMonthlyLeaderboard(true);
    game->Settle();
    EXPECT_TRUE(cloud().board.fetchingScores);  // never answered, so later refreshes stop at once
    EXPECT_EQ(screen->playerCountText->text, "Loading..");
    EXPECT_EQ(ShownRows(), 0u);
    game->Frame();
    EXPECT_TRUE(screen->listLoading->activeSelf());  // still waiting: the dots go on
    EXPECT_FALSE(screen->emptyHint->object().activeSelf());
}

TEST_F(LeaderboardScreenTest, MonthControlsAndARowPressOpenTheRightThings) {
    // Stored one month before the pinned clock, so a single press on the previous button leads
    // from 202612 to it.
    StoreBoard("202611", Value{{"Scores", {{"rival", Entry("Rival", 44)}}}, {"playerCount", 3}});
    cloud().OpenLeaderboardScreen();
    game->Settle();
    screen->previousMonthButton->onClick.Invoke();
    // The key changes at the press itself. The texts and rows are checked only after the read for
    // that month has settled.
    EXPECT_EQ(cloud().board.view.dateKey, "202611");
    game->Settle();
    EXPECT_FALSE(cloud().board.view.current);
    EXPECT_EQ(screen->monthText->text, "November 2026");
    EXPECT_EQ(RowText(Row(0)), "1. Rival 44");
    EXPECT_EQ(screen->playerCountText->text, "3 players");

    // A row that never showed anyone does nothing.
    Row(5).PressThisElement();
    EXPECT_FALSE(cloud().profiles.view.screenShown);

    // A tap on the row, through the event system, opens that player's profile.
    engine::Input input;
    game->scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
    game->Frame();
    // Taken from the row's laid-out rectangle, so the tap follows the row if the layout changes.
    engine::Vec2 at = engine::ui::RectTransform::CanvasRectOf(Row(0).object()).center();
    input.InjectPointerDown(0, at);
    game->Frame();
    input.InjectPointerUp(0, at);
    game->Frame();
    EXPECT_TRUE(cloud().profiles.view.screenShown);
    EXPECT_TRUE(cloud().profiles.loaddingProfile);  // reading "rival"
}

TEST_F(LeaderboardScreenTest, AScreenBuiltAfterAnotherHasItsOwnRows) {
    StoreBoard("202612", Value{{"Scores", {{"a", Entry("Alice", 30)}}}, {"playerCount", 1}});
    cloud().OpenLeaderboardScreen();
    game->Settle();
    ASSERT_EQ(ShownRows(), 1u);
    cloud().CloseLeaderboardScreen();
    // The object lives on until the next frame, and after that frame the screen pointer is stale
    // until it is assigned again below.
    screen->object().Destroy();
    game->Frame();  // frees the first screen, its rows and its subscription

    screen = &LeaderboardScreen::Build(game->scene.root(), *game->cloud);
    EXPECT_EQ(screen->rowsGroup->childCount(), 0u);  // made when a board is asked for
    cloud().OpenLeaderboardScreen();
    ASSERT_EQ(screen->rowsGroup->childCount(), 50u);
    game->Settle();
    // The text has no singular form: a count of one still reads "players".
    EXPECT_EQ(screen->playerCountText->text, "1 players");
    ASSERT_EQ(ShownRows(), 1u);
    EXPECT_EQ(RowText(Row(0)), "1. Alice 30");
}

TEST_F(LeaderboardScreenTest, RendersAFullBoard) {
    const std::string me = cloud().GetUserId();
    const char* names[] = {"Mikko",     "Sanna", "PelletKing", "Juha",  "Aino",
                           "Blaster99", "Otso",  "Lumi",       "Veeti", "Iida"};
    Value scores = Value::object();
    for (int i = 0; i < 50; ++i) {
        const std::string id = i == 3 ? me : "u" + std::to_string(i);
        // The scores fall strictly with i, by 11 to 14 a step, so entry i lands on position i + 1.
        // Entry 3 is the player's own: 900 - 39 - 0 = 861 at position 4. Names from the tenth on
        // get their number added, which keeps them apart.
        scores[id] = Entry(std::string(names[i % 10]) + (i >= 10 ? std::to_string(i) : ""), 900 - 13 * i - (i % 3));
    }
    StoreBoard("202612", Value{{"Scores", scores}, {"playerCount", 1287}});
    cloud().OpenLeaderboardScreen();
    game->Settle();
    screen->timeLeftText->text = "8d 22h";  // as the timers' tick writes it
    game->Frame();
    ASSERT_EQ(ShownRows(), 50u);
    EXPECT_EQ(RowText(Row(3)), "4. Ann 861 you tag");

    std::string error;
    auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
    ASSERT_TRUE(renderer) << error;
    renderer->BeginFrame(engine::Color::Black());
    // The canvas sits on the screen object or somewhere above it, so the walk goes up through the
    // parents and draws each canvas it meets.
    for (engine::SceneObject* o = &screen->object(); o; o = o->parent())
        if (auto* canvas = o->GetBehaviour<engine::ui::Canvas>()) canvas->Draw(renderer->painter());
    if (const char* dir = std::getenv("ARENA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(dir) / "leaderboard-screen.png").string()));
    }
    // The player's own row under the list glows in the sun colour.
    engine::Rect own = engine::ui::RectTransform::CanvasRectOf(screen->yourElement->object());
    // The sample point is 45% across the row and 14 units below its top. It is in canvas units and
    // has to be converted to picture pixels before reading.
    engine::Vec2 s = renderer->painter().CanvasToScreen({own.x + own.w * 0.45f, own.y + 14});
    engine::Color c = renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    // High red and green with low blue make yellow. The limits leave room for shading and glow
    // instead of asking for one exact colour.
    EXPECT_GT(c.r, 0.85f);
    EXPECT_GT(c.g, 0.7f);
    EXPECT_LT(c.b, 0.45f);
}

}  // namespace
