// Crediting kills: the scoreboard's slot order and its king, the local run's rewards and the kill
// feed's rows. Fighters are prepared by hand and no frame runs, so nobody shoots on their own.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "match/IngameLeaderboardElement.h"
#include "match/KillfeedElement.h"
#include "match/MatchFixture.h"

namespace {

using engine::Vec2;
using matchtest::MatchWorld;
using Player = GameManager::Player;

// Builds a match world with the interface on and makes the first map current by hand instead of
// going through FindGame. Tests add their fighters with Bot and Local and credit kills by calling
// SubmitKill directly, so the counts depend on the test alone.
class KillsTest : public ::testing::Test {
protected:
    KillsTest() : w(Options()) {
        SceneObject* map = w.gm->mapsHolder->child(0);
        map->SetActive(true);
        w.gm->currentMap = map->GetBehaviour<MapScript>();
        w.gm->currentMap->MapLoaded();
        w.gm->hud.ingameUi->SetActive(true);
    }
    using SceneObject = engine::SceneObject;

    static MatchWorld::Options Options() {
        MatchWorld::Options o;
        o.setup.withLook = false;
        o.setup.withUi = true;
        return o;
    }

    // Takes the first entry of each list, so fighters differ only by id and name. The pointers
    // lead into the world's definitions and hold as long as w does.
    void Dress(Player& p) {
        const DefinitionsManager& defs = *w.definitions;
        p.character = &defs.characters[0];
        p.weapon0 = &defs.weapons0[0];
        p.weapon1 = &defs.weapons1[0];
        p.weapon2 = &defs.weapons2[0];
        p.weapon3 = &defs.weapons3[0];
    }

    PlayerScript* Bot(const std::string& id) {
        // The manager keeps a raw pointer to the player, so each one is allocated on its own; its
        // address then stays put when entries_ grows.
        entries_.push_back(std::make_unique<Player>());
        Player& p = *entries_.back();
        p.id = id;
        p.name = "name " + id;
        p.bot = true;
        Dress(p);
        w.gm->players.push_back(&p);
        PlayerScript* body = w.gm->GetNewPlayer(false);
        body->ResetPlayer(false, p);
        return body;
    }

    // Unlike a bot, the local fighter uses the manager's own player record and enters through
    // OnRespawn, which also starts a new run. The result is null if no local body is showing, so
    // callers check it.
    PlayerScript* Local() {
        Player& p = w.gm->localPlayer;
        p.id = "local";
        p.name = "me";
        Dress(p);
        w.gm->players.push_back(&p);
        w.gm->OnRespawn();
        return w.LocalBody();
    }

    // The scoreboard as drawn: "pos name score", king rows marked with a crown.
    std::vector<std::string> Board() const {
        // Rows are built from the id rather than the display name, and pos brings its own dot: bot
        // A with two kills and the crown reads "1. A 2 K".
        std::vector<std::string> rows;
        for (const auto& r : w.gm->scoreboard)
            rows.push_back(r.pos + " " + r.id + " " + r.score + (r.king ? " K" : ""));
        return rows;
    }

    // The victim is not reset between calls. Each call still counts for the killer, which lets one
    // victim serve for a whole streak.
    void Kills(PlayerScript* killer, PlayerScript* victim, int n) {
        for (int i = 0; i < n; ++i) w.gm->SubmitKill(killer, victim);
    }

    MatchWorld w;
    std::vector<std::unique_ptr<Player>> entries_;
};

using Rows = std::vector<std::string>;

// Follows the slots as well as the counts: A, B, C and D end up in slots 0 to 3, and rows with
// equal kills are ordered by slot.
TEST_F(KillsTest, ScoreboardKeepsSlotOrderAndCrownsTheTopFighterWithTwoKills) {
    PlayerScript *a = Bot("A"), *b = Bot("B"), *c = Bot("C"), *d = Bot("D"), *victim = Bot("V");

    w.gm->SubmitKill(a, victim);
    EXPECT_EQ(Board(), (Rows{"1. A 1"})) << "one kill lists a fighter but does not crown it";
    EXPECT_EQ(w.gm->king, nullptr);

    w.gm->SubmitKill(a, victim);
    EXPECT_EQ(Board(), (Rows{"1. A 2 K"}));
    EXPECT_EQ(w.gm->kingPlayerScript, a);
    EXPECT_EQ(w.gm->king, &a->object());
    EXPECT_TRUE(a->thisPlayerIsKing);
    auto* topRow = w.gm->hud.ingameLeaderboardGroup->child(0)->GetBehaviour<IngameLeaderboardElement>();
    ASSERT_NE(topRow, nullptr);
    EXPECT_EQ(topRow->nameText->text, "name A");
    EXPECT_EQ(topRow->nameText->color, topRow->kingColor);

    Kills(b, victim, 2);
    EXPECT_EQ(Board(), (Rows{"1. A 2 K", "2. B 2"})) << "equal counts keep table order";
    EXPECT_FALSE(b->thisPlayerIsKing);

    // The kill counts for B before the board is read: B goes from 2 to 3 while A's entry is
    // removed and slot 0 becomes free.
    w.gm->SubmitKill(b, a);  // the king dies: he leaves the board, B takes the crown
    EXPECT_EQ(Board(), (Rows{"1. B 3 K"}));
    EXPECT_FALSE(a->thisPlayerIsKing);
    EXPECT_EQ(w.gm->kingPlayerScript, b);

    // A comes back and takes the slot freed last, ahead of B's older one.
    a->ResetPlayer(false, *a->attachedPlayer);
    // A returns to slot 0 and draws level with B at three. The lower slot puts A on top, and the
    // crown goes with the top row, though B held it until then. C and D follow with one each, and
    // D falls off the end.
    Kills(a, victim, 3);
    Kills(c, victim, 1);
    Kills(d, victim, 1);
    EXPECT_EQ(Board(), (Rows{"1. A 3 K", "2. B 3", "3. C 1"})) << "three rows at most";

    // Each of these kills removes one of the two leaders and lifts the killer to two, the least
    // that earns a crown. C outranks D by slot.
    w.gm->SubmitKill(c, a);
    w.gm->SubmitKill(d, b);
    EXPECT_EQ(Board(), (Rows{"1. C 2 K", "2. D 2"}));

    // A reset has to clear three things that are held apart: the rows, the manager's king and the
    // flag on the fighter.
    w.gm->HandleLobbyLeaderboard("", "Reset");
    EXPECT_TRUE(Board().empty());
    EXPECT_EQ(w.gm->king, nullptr);
    EXPECT_FALSE(c->thisPlayerIsKing);
}

TEST_F(KillsTest, TheSummaryListsEachCrowningInOrder) {
    PlayerScript *a = Bot("A"), *b = Bot("B"), *victim = Bot("V");
    Kills(a, victim, 3);     // A crowned once, however many kills follow
    Kills(b, victim, 2);     // level with A: A keeps the crown
    w.gm->SubmitKill(b, a);  // the king falls: B crowned
    a->ResetPlayer(false, *a->attachedPlayer);
    Kills(a, victim, 4);     // A back past B: crowned again
    w.gm->SubmitKill(a, b);  // still A's crown: no new crowning
    EXPECT_EQ(w.gm->summary.KingIds(), (std::vector<std::string>{"A", "B", "A"}));
    // The summary stores crownings as indices into its fighter list, so an index past the end
    // would name nobody.
    for (uint32_t i : w.gm->summary.kings) EXPECT_LT(i, w.gm->summary.fighters.size());
}

// Works on the table alone, without a world. Slot order matters because it settles ties on the
// scoreboard.
TEST(KillstreakTableTest, FreedSlotsAreReusedMostRecentFirst) {
    GameManager::KillstreakTable t;
    for (const char* id : {"a", "b", "c"}) t.AddKill(id);
    t.Remove("a");
    t.Remove("b");
    t.AddKill("x");  // takes b's slot
    t.AddKill("y");  // then a's
    t.AddKill("z");  // a new slot at the end
    std::vector<GameManager::KillstreakTable::Entry> order;
    t.Entries(order);
    std::string ids;
    for (auto& e : order) ids += e.id;
    // Slots 0 to 3 now hold y, x, c and z, and the entries are listed in slot order, not in order
    // of arrival.
    EXPECT_EQ(ids, "yxcz");
    t.Clear();
    t.AddKill("q");
    t.AddKill("r");
    // The vector still holds the four earlier entries; a size of two shows that Entries replaces
    // the contents instead of adding to them.
    t.Entries(order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].id, "q") << "after emptying, slots fill in arrival order";
    EXPECT_EQ(order[1].id, "r");
    EXPECT_EQ(t.size(), 2u);
    EXPECT_FALSE(t.Contains("y")) << "emptied entries are gone, though their slots keep their room";
    // AddKill returns the new count. A result of 1 shows that y's kill from before Clear has not
    // survived.
    EXPECT_EQ(t.AddKill("y"), 1);
}

TEST_F(KillsTest, LocalKillsPayTheRunAndStepTheWeaponDisplay) {
    PlayerScript* me = Local();
    ASSERT_NE(me, nullptr);
    PlayerScript* victim = Bot("V");
    struct Step {
        // Coins and experience are running totals for the run, while pop shows what the single
        // kill paid. The second kill pays 2 x (5 x 2 + 5) = 30, which takes the total from 20 to
        // 50.
        int coins, xp;
        const char* pop;
        // The display steps up at streaks of 2, 5 and 8 and keeps its state in between.
        int weaponState;
    };
    // Default character: no bonus stats, so 20 coins a kill and 2 x min(100, 5s + 5) experience.
    const Step steps[] = {{20, 20, "+20XP", 0},   {40, 50, "+30XP", 1},   {60, 90, "+40XP", 1},
                          {80, 140, "+50XP", 1},  {100, 200, "+60XP", 2}, {120, 270, "+70XP", 2},
                          {140, 350, "+80XP", 2}, {160, 440, "+90XP", 3}};
    int streak = 0;
    for (const Step& s : steps) {
        w.gm->SubmitKill(me, victim);
        ++streak;
        EXPECT_EQ(w.gm->yourKillstreak, streak);
        EXPECT_EQ(me->thisPlayersStreak, streak);
        EXPECT_EQ(w.gm->coinsCollectedThisGame, s.coins) << "streak " << streak;
        EXPECT_EQ(w.gm->xpCollectedThisGame, s.xp) << "streak " << streak;
        EXPECT_EQ(w.gm->hud.killstreakXpTextPopText->text, s.pop);
        EXPECT_EQ(w.gm->weaponUiState, s.weaponState) << "streak " << streak;
        EXPECT_EQ(w.gm->hud.yourStreakText->text, std::to_string(streak));
    }
    EXPECT_TRUE(w.gm->streakPopShown);

    // A new run starts from nothing.
    w.gm->OnRespawn();
    EXPECT_EQ(w.gm->coinsCollectedThisGame, 0);
    EXPECT_EQ(w.gm->xpCollectedThisGame, 0);
    EXPECT_EQ(w.gm->yourKillstreak, 0);
    EXPECT_FALSE(w.gm->streakPopShown);
}

TEST_F(KillsTest, AKillFromADeadShooterIsNotCreditedButTheVictimStillLeaves) {
    PlayerScript *a = Bot("A"), *b = Bot("B");
    Kills(b, a, 2);
    ASSERT_EQ(w.gm->killstreaks.Get("B"), 2);
    b->alive = false;  // B was hit while its pellet flew on
    w.gm->SubmitKill(b, a);
    EXPECT_EQ(w.gm->killstreaks.Get("B"), 2);
    EXPECT_EQ(b->thisPlayersStreak, 2);

    // A now has one kill, too few for a crown, and B has left the board, so there is no king.
    Kills(a, b, 1);
    EXPECT_FALSE(w.gm->killstreaks.Contains("B")) << "the victim leaves the board";
    EXPECT_EQ(w.gm->king, nullptr);

    // Leaving hides a body that still reads alive; a pellet it left in flight credits nobody.
    b->alive = true;
    b->object().SetActive(false);
    const int32_t streak = b->thisPlayersStreak;
    w.gm->SubmitKill(b, a);
    EXPECT_FALSE(w.gm->killstreaks.Contains("B"));
    EXPECT_EQ(b->thisPlayersStreak, streak);
}

TEST_F(KillsTest, KingMarkerSitsAtTheViewEdgeTowardsAnOffscreenKing) {
    PlayerScript *a = Bot("A"), *victim = Bot("V");
    Kills(a, victim, 2);
    ASSERT_EQ(w.gm->kingPlayerScript, a);
    // With nothing to follow, the camera is not pulled towards a fighter during the fixed steps,
    // so the view worked out below stays valid.
    w.gm->cameraObjectToFollow = nullptr;  // the rig stays at the origin
    w.gm->cameraToFollow->SetWorldPosition({0, 0});
    w.camera.SetViewport({1920, 1080});
    const engine::Rect view = [&] {
        w.camera.position = {0, 0};
        return w.camera.VisibleWorldRect();
    }();
    struct Where {
        Vec2 king;
        bool shown;
        Vec2 marker;
        // Degrees from the view's centre to the marker itself, not to the king. The king at (-40,
        // 40) lies at 135, but his marker is held in the corner of a 16:9 view, where atan(1080 /
        // 1920) = 29.358, giving 180 - 29.358.
        float rotation;
    };
    const Where cases[] = {
        {{2, 1}, false, {2, 1}, 26.565f},
        {{40, 0}, true, {view.x + view.w, 0}, 0},
        {{0, -40}, true, {0, view.y}, -90},
        {{-40, 40}, true, {view.x, view.y + view.h}, 180 - 29.358f},
    };
    for (const Where& c : cases) {
        a->object().SetWorldPosition(c.king);
        // One fixed step is enough to place the marker again. An onscreen king hides it, yet its
        // position and rotation are still updated, as the first case checks.
        w.gm->FixedUpdate(engine::Time::fixedDeltaTime);
        EXPECT_EQ(w.gm->hud.kingMarker->activeSelf(), c.shown) << c.king.x << "," << c.king.y;
        EXPECT_NEAR(w.gm->hud.kingMarker->worldPosition().x, c.marker.x, 1e-3f);
        EXPECT_NEAR(w.gm->hud.kingMarker->worldPosition().y, c.marker.y, 1e-3f);
        EXPECT_NEAR(w.gm->hud.kingMarker->localRotation(), c.rotation, 0.01f);
    }
    // The victim's single kill does not earn the crown, so the marker has nobody to point at.
    w.gm->SubmitKill(victim, a);  // the king dies
    w.gm->FixedUpdate(engine::Time::fixedDeltaTime);
    EXPECT_FALSE(w.gm->hud.kingMarker->activeSelf());
}

TEST_F(KillsTest, KillFeedReusesTheOldestRowWhenAllAreShowing) {
    engine::SceneObject& feed = *w.gm->hud.killfeedGroup;
    const size_t rows = feed.childCount();
    // The checks below read rows 0, 1 and rows - 1, and need more than one row to tell newest from
    // oldest.
    ASSERT_GT(rows, 1u);
    // Looks a row up by its place in the group on each call, because reusing a row changes the
    // order of the children.
    auto killerAt = [&](size_t i) { return feed.child(i)->GetBehaviour<KillfeedElement>()->killerNameText->text; };

    // Fills the feed exactly. With four rows, k3 would be at the top and k0 at the bottom, the
    // next to be reused.
    for (size_t i = 0; i < rows; ++i) w.gm->HandleKillfeed("k" + std::to_string(i), "t", nullptr);
    for (size_t i = 0; i < rows; ++i) {
        EXPECT_TRUE(feed.child(i)->activeSelf());
        EXPECT_EQ(killerAt(i), "k" + std::to_string(rows - 1 - i)) << "newest first";
    }

    w.gm->HandleKillfeed("newest", "t", nullptr);
    EXPECT_EQ(feed.childCount(), rows) << "no row is added while one can be reused";
    EXPECT_EQ(killerAt(0), "newest");
    EXPECT_EQ(killerAt(1), "k" + std::to_string(rows - 1));
    EXPECT_EQ(killerAt(rows - 1), "k1") << "the oldest row, k0, was the one reused";

    w.gm->ResetKillfeed();
    for (size_t i = 0; i < rows; ++i) EXPECT_FALSE(feed.child(i)->activeSelf());
}

}  // namespace
