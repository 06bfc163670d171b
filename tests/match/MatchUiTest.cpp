/*
 * Drives the match interface without a window: the fixture builds a fresh interface tree under a
 * scene root, and the tests inject keys, pointers and gamepad axes and read back stick vectors,
 * rows, alphas and active flags. Input travels through Frame(), where the event system takes the
 * pointers first, the match input then sets the sticks, and the input closes its frame. Frame()
 * updates nothing else, so feed rows, animators, the clearance fades and the stick knob are
 * stepped by the tests that need them. Tests of the match's own reactions first hand the interface
 * to a GameManager with AssignTo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameManager.h"
#include "match/HudClearance.h"
#include "match/IngameLeaderboardElement.h"
#include "match/KillfeedElement.h"
#include "match/MatchInput.h"
#include "match/MatchUi.h"
#include "match/VirtualJoystick.h"

using engine::Key;
using engine::SceneObject;
using engine::Vec2;

namespace {

class MatchUiTest : public ::testing::Test {
protected:
    SceneObject root{"Root"};
    MatchUi* ui = nullptr;
    engine::Input input;
    // Declared after input, whose address it takes, so it is constructed later and destroyed
    // earlier than the object it points to.
    engine::ui::EventSystem events{&input};

    void SetUp() override {
        ui = &MatchUi::Build(root);
        // The match input has to read the same two objects that Frame() drives, or injected keys
        // and presses would never reach the sticks.
        ui->matchInput->input = &input;
        ui->matchInput->eventSystem = &events;
    }

    // The in-match state with the local player alive.
    void ShowAlive() {
        // A built interface starts on the menu with the in-game part inactive, so a test that
        // plays has to switch both over before it sends input.
        ui->hud.menuUi->SetActive(false);
        ui->hud.ingameUi->SetActive(true);
        ui->hud.ingameAliveUi->SetActive(true);
    }
    // One frame at 60 per second. NewFrame comes last because it ends the frame's input: a press
    // and a release injected before the same Frame() are both still seen, and count as a click.
    void Frame() {
        events.Process(input, {ui->canvas});
        ui->matchInput->Update(1.0f / 60);
        input.NewFrame();
    }
    // Reads the rows in child order, which is top to bottom because the newest row moves to
    // sibling index 0. Inactive rows are spare ones waiting for a kill and are skipped.
    static std::vector<std::string> ShownKillers(const SceneObject& group) {
        std::vector<std::string> out;
        for (size_t i = 0; i < group.childCount(); ++i) {
            const SceneObject& row = *group.child(i);
            if (row.activeSelf()) out.push_back(row.GetBehaviour<KillfeedElement>()->killerNameText->text);
        }
        return out;
    }
};

// Compares x and y only; z is ignored. The tolerance absorbs the rounding of normalised diagonals.
void ExpectVec(engine::Vec3 v, Vec2 expected) {
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
}

}  // namespace

TEST_F(MatchUiTest, BuildsEveryPartTheMatchNeedsAndStartsOnTheMenu) {
    // The checks read gm.hud rather than ui->hud, so they cover what AssignTo hands over as well
    // as what Build makes.
    GameManager gm;
    ui->AssignTo(gm);
    for (SceneObject* part :
         {gm.hud.ingameUi, gm.hud.ingameAliveUi, gm.hud.ingameDeadUi, gm.hud.menuUi, gm.hud.findGameScreen,
          gm.hud.spectating, gm.hud.killstreakTextPop, gm.hud.ingameLeaderboardGroup, gm.hud.killfeedGroup,
          gm.hud.gameOverRewardsHolder, gm.hud.gameOverTripleRewardsButton})
        EXPECT_NE(part, nullptr);
    EXPECT_NE(gm.hud.movementStick, nullptr);
    EXPECT_NE(gm.hud.aimStick, nullptr);
    EXPECT_NE(gm.hud.respawnTimerText, nullptr);
    EXPECT_NE(gm.hud.spectatingNameText, nullptr);
    EXPECT_NE(gm.hud.yourStreakText, nullptr);
    EXPECT_NE(gm.hud.killstreakTextPopAnim, nullptr);
    EXPECT_NE(gm.hud.ingameWeaponUiAnim, nullptr);
    for (auto* img : gm.hud.ingameWeaponImages) EXPECT_NE(img, nullptr);
    EXPECT_TRUE(static_cast<bool>(gm.hud.ingameLeaderboardRowTemplate));
    EXPECT_TRUE(static_cast<bool>(gm.hud.killfeedRowTemplate));

    EXPECT_TRUE(gm.hud.menuUi->activeInHierarchy());
    EXPECT_FALSE(gm.hud.ingameUi->activeInHierarchy());
    EXPECT_FALSE(gm.hud.findGameScreen->activeInHierarchy());
    // Both groups hold their full set of rows before any kill is reported.
    EXPECT_EQ(gm.hud.ingameLeaderboardGroup->childCount(), size_t(MatchUi::kScoreboardRows));
    EXPECT_EQ(gm.hud.killfeedGroup->childCount(), size_t(MatchUi::kKillfeedRows));
}

TEST_F(MatchUiTest, KillfeedRowShowsForThreeSecondsFadingInItsLastQuarter) {
    // Taken from index 2 so that the move to the top is visible; row 0 would pass the sibling
    // check without moving.
    auto& row = *ui->hud.killfeedGroup->child(2)->GetBehaviour<KillfeedElement>();
    ui->hud.ingameUi->SetActive(true);
    row.ActivateElement("Anna", "Pew_og", nullptr);
    EXPECT_EQ(row.object().GetSiblingIndex(), 0);  // newest on top
    EXPECT_EQ(row.spawnAnims->currentClip(), KillfeedElement::kSpawnAnim);
    EXPECT_EQ(row.killerNameText->text, "Anna");
    EXPECT_EQ(row.targetNameText->text, "Pew_og");
    EXPECT_FALSE(row.weaponImage->enabled());  // no weapon, no blank box

    // The 3 s life is 24 steps of 0.125 s. After 21 steps 0.375 s are left and the row is still
    // opaque; step 22 leaves 0.25 s and starts the despawn clip.
    const float dt = 0.125f;  // exact in binary: 22 steps leave exactly 0.25 s
    // The row goes first, so the despawn clip it starts in step 22 is advanced by 0.125 s in that
    // same step. That is why the alpha is already between 0 and 1 there.
    auto step = [&] {
        row.Update(dt);
        row.spawnAnims->Update(dt);
    };
    for (int i = 0; i < 21; ++i) step();
    EXPECT_FALSE(row.despawning);
    EXPECT_FLOAT_EQ(row.fade->alpha, 1);
    step();
    EXPECT_TRUE(row.despawning);
    EXPECT_EQ(row.spawnAnims->currentClip(), KillfeedElement::kDespawnAnim);
    EXPECT_LT(row.fade->alpha, 1);  // half way through the fade
    EXPECT_GT(row.fade->alpha, 0);
    // Step 23 leaves 0.125 s, so the row is still active; step 24 completes the 3 s and hides it.
    step();
    EXPECT_TRUE(row.object().activeSelf());
    step();
    EXPECT_FALSE(row.object().activeSelf());
}

TEST_F(MatchUiTest, FullKillfeedReusesItsOldestRowAtTheTop) {
    GameManager gm;
    ui->AssignTo(gm);
    ui->hud.ingameUi->SetActive(true);
    // Seven kills for five visible rows: k6 and k7 take over the rows of k1 and k2. No row is
    // updated in between, so none can run out of time, and only the reuse can remove the old
    // names.
    const char* killers[] = {"k1", "k2", "k3", "k4", "k5", "k6", "k7"};
    for (const char* k : killers) gm.HandleKillfeed(k, "victim", nullptr);
    EXPECT_EQ(ShownKillers(*ui->hud.killfeedGroup), (std::vector<std::string>{"k7", "k6", "k5", "k4", "k3"}));
    EXPECT_EQ(ui->hud.killfeedGroup->childCount(), size_t(MatchUi::kKillfeedRows));  // nothing new was built
}

TEST_F(MatchUiTest, KingColourBringsTheCrown) {
    auto& row = *ui->hud.ingameLeaderboardGroup->child(0)->GetBehaviour<IngameLeaderboardElement>();
    row.Fill(1, "Anna", 2, true);
    EXPECT_EQ(row.posText->text, "1.");
    EXPECT_EQ(row.scoreText->text, "2");
    EXPECT_EQ(row.nameText->color, row.kingColor);
    EXPECT_TRUE(row.crownImage->object().activeSelf());
    // The crown follows the text colour, not the flag given to Fill: setting the normal colour
    // alone hides it.
    row.SetTextColor(row.normalColor);
    EXPECT_FALSE(row.crownImage->object().activeSelf());
    EXPECT_EQ(row.scoreText->color, row.normalColor);
}

TEST_F(MatchUiTest, KeysAndGamepadDriveTheSticks) {
    ShowAlive();
    // W and D together point to (1, 1), which is scaled to length 1, about (0.707, 0.707), so a
    // diagonal is no faster than a straight line.
    const float r = std::sqrt(0.5f);
    input.InjectKey(Key::W, true);
    input.InjectKey(Key::D, true);
    Frame();
    EXPECT_TRUE(ui->hud.movementStick->inputOn);
    ExpectVec(ui->hud.movementStick->inputVector, {r, r});
    input.InjectKey(Key::W, false);
    input.InjectKey(Key::D, false);
    // Left goes down in the same frame in which W and D come up. A D still counted as held would
    // cancel it to x = 0.
    input.InjectKey(Key::Left, true);
    Frame();
    ExpectVec(ui->hud.movementStick->inputVector, {-1, 0});
    input.InjectKey(Key::Left, false);
    Frame();
    EXPECT_FALSE(ui->hud.movementStick->inputOn);
    ExpectVec(ui->hud.movementStick->inputVector, {0, 0});

    // The first pair of axes drives the movement stick, the second the aim stick.
    input.SetGamepadAxes({0, -1}, {1, 0});
    Frame();
    ExpectVec(ui->hud.movementStick->inputVector, {0, -1});
    EXPECT_TRUE(ui->hud.aimStick->inputOn);
    ExpectVec(ui->hud.aimStick->inputVector, {1, 0});
    input.SetGamepadAxes({0.05f, 0}, {0, 0.1f});  // inside the dead zone: let go
    Frame();
    EXPECT_FALSE(ui->hud.movementStick->inputOn);
    EXPECT_FALSE(ui->hud.aimStick->inputOn);
}

TEST_F(MatchUiTest, SticksFadeWhileKeysPlayAndComeBackForAFinger) {
    ShowAlive();
    auto alpha = [&](VirtualJoystick* stick) { return stick->object().GetBehaviour<engine::ui::CanvasGroup>()->alpha; };
    Frame();
    EXPECT_FLOAT_EQ(alpha(ui->hud.movementStick), 1);  // nothing played yet: as on a phone
    // The fade has to outlast the key: W is down for one frame and up in the next, yet both sticks
    // are still faded after the release.
    input.InjectKey(Key::W, true);
    Frame();
    input.InjectKey(Key::W, false);
    Frame();
    EXPECT_FLOAT_EQ(alpha(ui->hud.movementStick), MatchInput::kDesktopStickAlpha);
    EXPECT_FLOAT_EQ(alpha(ui->hud.aimStick), MatchInput::kDesktopStickAlpha);
    // The finger lands on the movement stick only, but both sticks must come back, since the fade
    // depends on the kind of input and not on which stick is touched.
    const Vec2 at = engine::ui::RectTransform::CanvasRectOf(ui->hud.movementStick->object()).center();
    input.InjectPointerDown(1, at);  // a finger
    Frame();
    EXPECT_FLOAT_EQ(alpha(ui->hud.movementStick), 1);
    EXPECT_FLOAT_EQ(alpha(ui->hud.aimStick), 1);
}

TEST_F(MatchUiTest, MouseHeldOnTheArenaAimsFromTheScreenCentre) {
    ShowAlive();
    // Without a fighter position the aim starts at (960, 540). Pointer y grows downwards and aim y
    // upwards, so (860, 640) is offset by (-100, 100), flips to (-100, -100) and normalises to
    // about (-0.707, -0.707).
    struct Case {
        const char* what;
        Vec2 pointer;
        Vec2 aim;
    } cases[] = {
        {"right of centre", {1400, 540}, {1, 0}},
        {"above centre", {960, 200}, {0, 1}},
        {"down-left", {860, 640}, {-std::sqrt(0.5f), -std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.InjectPointerDown(engine::Input::kMousePointer, c.pointer);
        Frame();
        EXPECT_TRUE(ui->hud.aimStick->inputOn);
        ExpectVec(ui->hud.aimStick->inputVector, c.aim);
        // Letting go must drop the aim at once, which also makes the next case start from a new
        // press.
        input.InjectPointerUp(engine::Input::kMousePointer, c.pointer);
        Frame();
        EXPECT_FALSE(ui->hud.aimStick->inputOn);
    }

    // The origin follows the fighter when its place on screen is known.
    ui->matchInput->fighterCanvasPosition = [] { return std::optional<Vec2>(Vec2{400, 540}); };
    // From the fighter at (400, 540) this pointer is straight up, hence (0, 1). From the screen
    // centre the offset would be (-560, -240), an aim up and to the left.
    input.InjectPointerDown(engine::Input::kMousePointer, {400, 300});
    Frame();
    ExpectVec(ui->hud.aimStick->inputVector, {0, 1});
    input.InjectPointerUp(engine::Input::kMousePointer, {400, 300});
    Frame();
}

TEST_F(MatchUiTest, MousePressOnTheInterfaceDoesNotAim) {
    ShowAlive();
    int clicks = 0;
    ui->leaveButton->onClick.AddListener([&] { ++clicks; });
    // The second half clicks this same point and counts one click, which proves that the first
    // half really pressed the button.
    const Vec2 onLeave{120, 70};
    input.InjectPointerDown(engine::Input::kMousePointer, onLeave);
    Frame();
    // Where the press began decides: this point does aim when the button goes down on it, but a
    // press that began on the interface keeps belonging to the interface. Releasing it away from
    // the button is no click either.
    input.InjectPointerMove(engine::Input::kMousePointer, {1400, 540});  // dragged off onto the arena
    Frame();
    EXPECT_FALSE(ui->hud.aimStick->inputOn);
    input.InjectPointerUp(engine::Input::kMousePointer, {1400, 540});
    Frame();
    EXPECT_EQ(clicks, 0);

    input.InjectPointerDown(engine::Input::kMousePointer, onLeave);
    input.InjectPointerUp(engine::Input::kMousePointer, onLeave);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui->hud.aimStick->inputOn);
}

TEST_F(MatchUiTest, KeysLetGoOnlyOfWhatTheyHeld) {
    ShowAlive();
    // A hold set from outside must survive frames in which no key is down, or the match input
    // would cancel it every frame.
    ui->hud.movementStick->SetExternalInput({0, 1}, true);  // the autopilot's hold
    Frame();
    EXPECT_TRUE(ui->hud.movementStick->inputOn);
    // S points against the outside hold, so (0, -1) shows that the key replaces it; adding the two
    // would give (0, 0).
    input.InjectKey(Key::S, true);
    Frame();
    ExpectVec(ui->hud.movementStick->inputVector, {0, -1});
    input.InjectKey(Key::S, false);
    Frame();
    EXPECT_FALSE(ui->hud.movementStick->inputOn);  // the keys took the hold over and let it go
    ui->hud.aimStick->SetExternalInput({1, 0}, true);
    Frame();
    EXPECT_TRUE(ui->hud.aimStick->inputOn);  // untouched by a frame without keys or mouse
}

TEST_F(MatchUiTest, WeaponDisplayLightsTheSlotItsStateNames) {
    ShowAlive();
    SceneObject& display = ui->hud.ingameWeaponUiAnim->object();
    // The alpha and the scale sit on the slot, which is the parent of the weapon image.
    auto slotOf = [&](size_t i) -> SceneObject& { return *ui->hud.ingameWeaponImages[i]->object().parent(); };
    // State 0 comes last, after slot 0 has been dimmed by the other two, so it has to light up
    // again rather than pass on its starting look.
    for (int state : {1, 3, 0}) {
        SCOPED_TRACE(state);
        ui->hud.ingameWeaponUiAnim->SetInteger(engine::Animator::kState, state);
        // Half a second lets the change of state finish; the alphas below are compared exactly and
        // would fail in mid-transition.
        for (int f = 0; f < 30; ++f)
            for (auto& b : display.behaviours()) b->Update(1.0f / 60);
        for (size_t i = 0; i < 4; ++i) {
            const bool lit = static_cast<int>(i) == state;
            EXPECT_EQ(slotOf(i).GetBehaviour<engine::ui::CanvasGroup>()->alpha, lit ? 1.0f : 0.5f) << "slot " << i;
            // Only the order of sizes is fixed: the lit slot must be larger than each of the
            // others, by whatever amount.
            if (!lit) {
                EXPECT_GT(slotOf(size_t(state)).localScale().x, slotOf(i).localScale().x) << "slot " << i;
            }
        }
    }
}

TEST_F(MatchUiTest, LosingFocusLetsGoOfBothSticksAndTheKnobGoesHome) {
    ShowAlive();
    // The key holds the movement stick and the mouse holds the aim stick, so one loss of focus has
    // to end both kinds of hold.
    input.InjectKey(Key::D, true);
    input.InjectPointerDown(engine::Input::kMousePointer, {1400, 540});  // aiming on the arena
    for (int f = 0; f < 20; ++f) {
        Frame();
        ui->hud.movementStick->Update(1.0f / 60);
    }
    // Preconditions: unless the knob is well out and the aim is on, the checks after the loss of
    // focus would pass without anything being let go.
    ASSERT_GT(ui->hud.movementStick->knobPosition().x, 100);
    ASSERT_TRUE(ui->hud.aimStick->inputOn);

    // The window loses focus with the key and the button down; their releases go elsewhere.
    input.ReleaseAll();
    // No key or pointer release is injected from here on, so ReleaseAll alone must end the holds.
    // The half second gives the knob time to travel back.
    for (int f = 0; f < 30; ++f) {
        Frame();
        ui->hud.movementStick->Update(1.0f / 60);
    }
    EXPECT_FALSE(ui->hud.movementStick->inputOn);
    EXPECT_FALSE(ui->hud.aimStick->inputOn);
    EXPECT_NEAR(ui->hud.movementStick->knobPosition().x, 0, 0.5f);
    EXPECT_NEAR(ui->hud.movementStick->knobPosition().y, 0, 0.5f);
}

TEST_F(MatchUiTest, TopStreaksShowOnlyAboveARow) {
    GameManager gm;
    ui->AssignTo(gm);
    ShowAlive();
    SceneObject& title = *gm.hud.scoreboardTitle;
    // The steps share one GameManager and build on each other, so their order matters. After a and
    // b have kills, clearing a leaves b's row and the title stays; clearing b leaves no row and
    // hides it. The last Reset has to remove c's row without a Clear.
    struct Step {
        const char* what;
        const char* id;
        const char* action;
        bool shown;
    } steps[] = {
        {"match start", "", "Reset", false},        {"first kill", "a", "Kill", true},
        {"another fighter", "b", "Kill", true},     {"one of two dies", "a", "Clear", true},
        {"the last one dies", "b", "Clear", false}, {"a kill, then a new match", "c", "Kill", true},
        {"new match", "", "Reset", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        gm.HandleLobbyLeaderboard(s.id, s.action);
        EXPECT_EQ(title.activeInHierarchy(), s.shown);
    }
}

TEST_F(MatchUiTest, TopPanelsFadeOnlyWhileTheFighterStandsUnderThem) {
    ShowAlive();
    GameManager gm;
    ui->AssignTo(gm);
    // One row in each panel makes the covered area smaller than the panel's full place, which the
    // case under the empty rows depends on.
    gm.HandleLobbyLeaderboard("a", "Kill");  // one scoreboard row
    gm.HandleKillfeed("a", "b", nullptr);    // one kill feed row
    std::optional<Vec2> fighter;
    // Captures the variable by reference, so each case moves the fighter simply by assigning to
    // it.
    ui->clearance->fighterCanvasPosition = [&] { return fighter; };
    auto alpha = [&](SceneObject* o) { return o->GetBehaviour<engine::ui::CanvasGroup>()->alpha; };
    const Vec2 row = engine::ui::RectTransform::CanvasRectOf(*gm.hud.ingameLeaderboardGroup->child(0)).center();
    const Vec2 feedRow = engine::ui::RectTransform::CanvasRectOf(*gm.hud.killfeedGroup->child(0)).center();
    const Vec2 streak = engine::ui::RectTransform::CanvasRectOf(*gm.hud.yourStreakText->object().parent()).center();
    // Positions are taken from the laid-out rows, not fixed numbers. 60 below the row's centre
    // still counts as under it, because the fighter's name would be hidden; 200 below it does not,
    // because no row is shown there.
    struct Case {
        const char* what;
        std::optional<Vec2> at;
        bool board, streakCounter, feed;
    } cases[] = {
        {"in the middle of the view", Vec2{960, 540}, false, false, false},
        {"under the scoreboard row", row, true, false, false},
        {"just below the row, its name under it", row + Vec2{0, 60}, true, false, false},
        {"under the empty rows' place", row + Vec2{0, 200}, false, false, false},
        {"under the streak counter", streak, false, true, false},
        {"under the kill feed", feedRow, false, false, true},
        {"out of the arena", std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fighter = c.at;
        // One second lets the fades settle in either direction before the alphas are compared.
        for (int f = 0; f < 60; ++f) ui->clearance->Update(1.0f / 60);
        // Index 0 is the scoreboard, 1 the streak counter and 2 the kill feed. All three are
        // checked in each case, so a panel that fades along with its neighbour is caught.
        EXPECT_EQ(ui->clearance->covering(0), c.board);
        EXPECT_EQ(ui->clearance->covering(1), c.streakCounter);
        EXPECT_EQ(ui->clearance->covering(2), c.feed);
        const float boardAlpha = c.board ? HudClearance::kCoveringAlpha : 1.0f;
        EXPECT_FLOAT_EQ(alpha(gm.hud.ingameLeaderboardGroup), boardAlpha);
        EXPECT_FLOAT_EQ(alpha(gm.hud.scoreboardTitle), boardAlpha) << "the title fades with its rows";
        EXPECT_FLOAT_EQ(alpha(gm.hud.killfeedGroup), c.feed ? HudClearance::kCoveringAlpha : 1.0f);
    }
}
