/*
 * Tests the login screen through a whole sign-in: the loading stages, the retry message, the name
 * prompt and the final fade-out. Each test starts a fresh game on its own folder, builds the
 * screen on the cloud manager and runs frames until the sign-in's view reaches the wanted state.
 * Sign-in stops at the name prompt until a name is confirmed, so tests that need the later stages
 * must give one, by typing through the input layer or with AutoFillName. The render tests at the
 * end draw the canvas without a window and read single pixels.
 */
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "AccountFixture.h"
#include "account/LoginScreen.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

// The point is in canvas units, the same ones the injected pointer events are given in.
engine::Vec2 CentreOf(const engine::SceneObject& o) { return engine::ui::RectTransform::CanvasRectOf(o).center(); }

// A player's tap: down and up at the element's centre, one frame each.
void Tap(Game& game, engine::Input& input, const engine::SceneObject& o) {
    input.InjectPointerDown(0, CentreOf(o));
    game.Frame();
    input.InjectPointerUp(0, CentreOf(o));
    game.Frame();
}

// Samples the screen during the whole sign-in and only afterwards compares each stage with its
// expected range, since a stage may last just a few frames.
TEST(LoginScreenTest, ShowsEachStageFractionAndPercentage) {
    TempDir dir;
    Game game(dir.path());
    CloudManager& cloud = *game.cloud;
    LoginScreen& screen = LoginScreen::Build(game.scene.root(), cloud);
    ASSERT_EQ(screen.object().name, "LoginScreen");

    struct Shown {
        std::string percentage;
        float bar = 0;
    };
    // Each sample overwrites the one before it for the same stage, so what remains is the last
    // thing shown before the stage changed.
    std::map<std::string, Shown> seen;
    float lowestAlphaWhileShown = 1;
    auto watch = [&] {
        // No stage has begun yet, so there is nothing to file the sample under.
        if (cloud.signIn.view.loadingStage.empty()) return;
        seen[cloud.signIn.view.loadingStage] = {screen.loadingPercentageText->text, screen.loadingBar->localScale().x};
        // The alpha counts only while the screen is active. A low value therefore proves that the
        // fade could be seen, and not that the screen was dimmed after hiding.
        if (screen.object().activeSelf())
            lowestAlphaWhileShown = std::min(lowestAlphaWhileShown, screen.screenGroup->alpha);
    };
    // The sampling sits inside the condition, so it runs every time the condition is checked on
    // the way to the prompt.
    ASSERT_TRUE(game.RunUntil([&] {
        watch();
        return cloud.signIn.view.namePromptShown;
    }));
    EXPECT_EQ(screen.titleText->text, "Welcome!");
    EXPECT_FALSE(screen.statusLine->activeSelf());
    EXPECT_TRUE(screen.nameSelection->activeSelf());
    // With the prompt already open the name is entered and confirmed at once, which lets the
    // sign-in go on to "Settings" and "Finish".
    ASSERT_TRUE(screen.AutoFillName("Pelaaja"));
    ASSERT_TRUE(game.RunUntil(
        [&] {
            watch();
            return !cloud.signIn.view.loginScreenShown;
        },
        0.05f));
    EXPECT_FALSE(screen.object().activeSelf());
    // The fade-out ran between "Finish" and the hiding.
    EXPECT_EQ(screen.screenAnimator->GetInteger(engine::Animator::kState), 1);
    EXPECT_LT(lowestAlphaWhileShown, 0.9f);

    // The middle stages begin at a quarter, a half and three quarters, and the bar may stand up to
    // 0.05 beyond that. "Start" and "Finish" must be exact.
    struct Stage {
        const char* name;
        float lo, hi;
    } stages[] = {{"Start", 0, 0},
                  {"LoggedIn", 0.25f, 0.3f},
                  {"Loaded", 0.5f, 0.55f},
                  {"Settings", 0.75f, 0.8f},
                  {"Finish", 1, 1}};
    for (const Stage& s : stages) {
        auto it = seen.find(s.name);
        // Stops here if a stage was never sampled, because the lines below read through the
        // iterator.
        ASSERT_NE(it, seen.end()) << s.name;
        EXPECT_GE(it->second.bar, s.lo) << s.name;
        EXPECT_LE(it->second.bar, s.hi) << s.name;
        // The text must be the rounded bar value: a bar at 0.268 has to read "27%", where a plain
        // cast would give 26.
        const int percent = static_cast<int>(std::nearbyint(it->second.bar * 100));
        EXPECT_EQ(it->second.percentage, std::to_string(percent) + "%") << s.name;
    }
}

TEST(LoginScreenTest, StatusLineCarriesTheRetryMessageUntilTheDocumentLoads) {
    TempDir dir;
    Game game(dir.path(), /*failingUserReads=*/1);
    // Set before any frame runs, so it is in place when the first user read fails. The short wait
    // keeps the test quick.
    game.cloud->signIn.loadRetrySeconds = 0.2f;
    LoginScreen& screen = LoginScreen::Build(game.scene.root(), *game.cloud);
    ASSERT_TRUE(game.RunUntil([&] { return !game.cloud->signIn.view.loginStatusMessage.empty(); }));
    EXPECT_TRUE(screen.statusLine->activeSelf());
    EXPECT_EQ(screen.statusText->text, game.cloud->signIn.view.loginStatusMessage);
    // Only one read is set to fail, so the retry succeeds and the message must be gone once the
    // document is loaded.
    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->IsLoaded(); }, 0.1f));
    EXPECT_FALSE(screen.statusLine->activeSelf());
}

// Typed through the Input layer and the EventSystem, as a player does: tap the field, type,
// press Enter, tap confirm.
TEST(LoginScreenTest, NamePromptRefusesAnEmptyNameAndAcceptsSpaces) {
    // Only the empty text is refused. Three spaces count as a name and are stored as typed.
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"", false}, {"   ", true}, {"Kaisa", true}};
    // Every case needs its own game, because an accepted name ends the prompt for good.
    for (const Case& c : cases) {
        TempDir dir;
        Game game(dir.path());
        CloudManager& cloud = *game.cloud;
        engine::Input input;
        game.scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
        LoginScreen& screen = LoginScreen::Build(game.scene.root(), cloud);
        ASSERT_TRUE(game.RunUntil([&] { return cloud.signIn.view.namePromptShown; }));

        Tap(game, input, screen.playerNameInput->object());
        ASSERT_TRUE(screen.playerNameInput->isFocused());
        // The text and the Enter are queued together and handled in the same frame, the text
        // first. Enter also takes the focus away, whether or not the name is accepted.
        input.InjectText(c.typed);
        input.InjectKey(engine::Key::Enter, true);
        game.Frame();
        EXPECT_FALSE(screen.playerNameInput->isFocused());
        EXPECT_EQ(cloud.signIn.playerNameInputText, c.typed);
        // State 1 goes with an accepted name and 0 with a refused one, in step with whether the
        // confirm button can be pressed.
        EXPECT_EQ(screen.nameSelectionAnim->GetInteger(engine::Animator::kState), c.accepted ? 1 : 0)
            << '"' << c.typed << '"';
        EXPECT_EQ(screen.confirmButton->interactable(), c.accepted);

        // For the empty name this tap lands on a button that cannot be pressed, and it must change
        // nothing.
        Tap(game, input, screen.confirmButton->object());
        if (c.accepted) {
            EXPECT_EQ(cloud.GetUsername(), c.typed);
            EXPECT_FALSE(cloud.signIn.view.namePromptShown);
            EXPECT_TRUE(game.RunUntil([&] { return cloud.signIn.view.loadingStage == "Settings"; }));
        } else {
            // Extra time for a wrongly accepted name to show itself. The prompt must still be
            // open, no name stored and the stage still "Loaded".
            game.Settle();
            game.Frames(3);
            EXPECT_TRUE(cloud.signIn.view.namePromptShown);
            EXPECT_TRUE(cloud.Read("username").is_null());
            EXPECT_EQ(cloud.signIn.view.loadingStage, "Loaded");
        }
    }
}

TEST(LoginScreenTest, NameInputStopsAtSixteenCharacters) {
    TempDir dir;
    Game game(dir.path());
    CloudManager& cloud = *game.cloud;
    engine::Input input;
    auto& events = game.scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
    LoginScreen& screen = LoginScreen::Build(game.scene.root(), cloud);
    ASSERT_TRUE(game.RunUntil([&] { return cloud.signIn.view.namePromptShown; }));
    ASSERT_EQ(screen.playerNameInput->characterLimit, LoginScreen::kNameCharacterLimit);

    // The limit counts characters, not bytes: the third case types 18 two-byte letters and keeps
    // 16 of them, which are 32 bytes. In the chunked case 10 letters are already in, so only
    // "klmnop" of the second chunk fits and "rs" is dropped.
    struct Case {
        std::vector<std::string> typed;  // in chunks, as key presses arrive
        std::string kept;
    } cases[] = {
        {{"Abcdefghijklmnopqrstu"}, "Abcdefghijklmnop"},
        {{"Abcdefghij", "klmnopq", "rs"}, "Abcdefghijklmnop"},
        {{"\u00c4\u00e4\u00d6\u00f6\u00c5\u00e5\u00c4\u00e4\u00d6\u00f6\u00c5\u00e5\u00c4\u00e4\u00d6\u00f6\u00c5"
          "\u00e5"},
         "\u00c4\u00e4\u00d6\u00f6\u00c5\u00e5\u00c4\u00e4\u00d6\u00f6\u00c5\u00e5\u00c4\u00e4\u00d6\u00f6"},
        {{"Short"}, "Short"},
    };
    for (const Case& c : cases) {
        Tap(game, input, screen.playerNameInput->object());
        // All cases share one game, so the text of the case before is still in the field. Forty
        // presses are more than the 16 characters it can hold.
        for (int i = 0; i < 40; ++i) input.InjectKey(engine::Key::Backspace, true, true);
        for (const std::string& chunk : c.typed) input.InjectText(chunk);
        input.InjectKey(engine::Key::Escape, true);  // ends the edit without confirming
        game.Frame();
        // Escape keeps what was typed, and the sign-in's copy must match the field after the cut
        // as well.
        EXPECT_EQ(screen.playerNameInput->text(), c.kept);
        EXPECT_EQ(cloud.signIn.playerNameInputText, c.kept);
    }
    EXPECT_EQ(events.focused(), nullptr);
}

TEST(LoginScreenTest, PromptTakesTypingAtOnceLightsOkWhileTypingAndEnterConfirms) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"Kaisa", true}, {"", false}};
    for (const Case& c : cases) {
        TempDir dir;
        Game game(dir.path());
        CloudManager& cloud = *game.cloud;
        engine::Input input;
        game.scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
        LoginScreen& screen = LoginScreen::Build(game.scene.root(), cloud);
        ASSERT_TRUE(game.RunUntil([&] { return cloud.signIn.view.namePromptShown; }));
        EXPECT_TRUE(screen.playerNameInput->isFocused());  // no tap needed

        // Nothing is confirmed yet at this point: the button has to follow the text while the
        // field still has the focus.
        input.InjectText(c.typed);
        game.Frame();
        EXPECT_TRUE(screen.playerNameInput->isFocused());
        EXPECT_EQ(screen.confirmButton->interactable(), c.accepted) << '"' << c.typed << '"';

        // Enter alone confirms a name here, with no tap on the button. With an empty field it
        // leaves the prompt open.
        input.InjectKey(engine::Key::Enter, true);
        game.Frame();
        if (c.accepted) {
            EXPECT_EQ(cloud.GetUsername(), c.typed);
            EXPECT_FALSE(cloud.signIn.view.namePromptShown);
        } else {
            game.Frames(3);
            EXPECT_TRUE(cloud.signIn.view.namePromptShown);
            EXPECT_TRUE(cloud.Read("username").is_null());
        }
    }
}

TEST(LoginScreenTest, AutoFillNameWaitsForThePromptThenConfirms) {
    TempDir dir;
    Game game(dir.path());
    CloudManager& cloud = *game.cloud;
    LoginScreen& screen = LoginScreen::Build(game.scene.root(), cloud);
    EXPECT_FALSE(screen.AutoFillName("Headless Hero"));  // no prompt yet: kept for later
    EXPECT_TRUE(screen.autoNamePending());
    // Nobody touches the prompt in this run. The kept name has to be filled in and confirmed when
    // the prompt opens, or "Finish" is never reached.
    ASSERT_TRUE(game.RunUntil(
        [&] { return cloud.signIn.view.loadingStage == "Finish" && !cloud.signIn.view.loginScreenShown; }, 0.05f));
    EXPECT_FALSE(screen.autoNamePending());
    EXPECT_EQ(cloud.GetUsername(), "Headless Hero");
    EXPECT_EQ(screen.playerNameInput->text(), "Headless Hero");
}

// Draws the screen at 1280x720 and checks the bar; ARENA_SCREENSHOT_DIR keeps the pictures.
class LoginScreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Made anew for each test. If it fails, the assertion in SetUp keeps the test body from
        // running without a renderer.
        renderer = engine::Renderer::CreateHeadless(1280, 720, error);
        ASSERT_TRUE(renderer) << error;
    }
    // Begins a black frame and draws each canvas found from the screen object upwards, so areas
    // that nothing covers read as black.
    void Draw(LoginScreen& screen) {
        renderer->BeginFrame(engine::Color::Black());
        for (engine::SceneObject* o = &screen.object(); o; o = o->parent())
            if (auto* canvas = o->GetBehaviour<engine::ui::Canvas>()) canvas->Draw(renderer->painter());
    }
    // Canvas units are not picture pixels: the point at x 1300 used below would lie outside a
    // picture 1280 pixels wide if it were not converted.
    engine::Color At(engine::Vec2 canvas) {
        engine::Vec2 s = renderer->painter().CanvasToScreen(canvas);
        return renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    void Save(const char* name) {
        if (const char* dir = std::getenv("ARENA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(dir) / name).string()));
        }
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(LoginScreenRender, BarFillsToTheStageWhileTheRetryMessageShows) {
    TempDir dir;
    Game game(dir.path(), /*failingUserReads=*/1);
    // Long enough that the retry does not come while the picture is drawn, so the stage stays
    // "LoggedIn" and the message stays up.
    game.cloud->signIn.loadRetrySeconds = 30;
    LoginScreen& screen = LoginScreen::Build(game.scene.root(), *game.cloud);
    ASSERT_TRUE(game.RunUntil([&] { return !game.cloud->signIn.view.loginStatusMessage.empty(); }));
    ASSERT_EQ(game.cloud->signIn.view.loadingStage, "LoggedIn");
    Draw(screen);
    Save("login-retry.png");
    // The track spans canvas x 410..1510 at y 790; at 25-30% the fill ends near x 690.
    engine::Color filled = At({500, 790}), empty = At({1300, 790});
    // The track is 1100 units wide, so the fill ends between 410 + 275 = 685 and 410 + 330 = 740.
    // The point at 500 is well inside it and the one at 1300 well beyond.
    EXPECT_GT(filled.r, 0.9f);
    EXPECT_GT(filled.g, 0.7f);
    EXPECT_LT(filled.b, 0.4f);
    EXPECT_LT(empty.r + empty.g + empty.b, 0.6f);
}

TEST_F(LoginScreenRender, NamePromptWithATypedName) {
    TempDir dir;
    Game game(dir.path());
    LoginScreen& screen = LoginScreen::Build(game.scene.root(), *game.cloud);
    ASSERT_TRUE(game.RunUntil([&] { return game.cloud->signIn.view.namePromptShown; }));
    // This event system stands outside the scene and only gives the field its focus, so that text
    // can be inserted without pointer or key events.
    engine::ui::EventSystem focus;
    focus.SetFocus(screen.playerNameInput);
    screen.playerNameInput->InsertText("Pelaaja");
    focus.ClearFocus();
    game.Frames(30);  // the confirm button's show clip
    Draw(screen);
    Save("login-name-prompt.png");
    // Read 150 units to the right of the centre, so the sample comes from the button's face and
    // not from its middle.
    engine::Color button = At(CentreOf(screen.confirmButton->object()) + engine::Vec2{150, 0});
    EXPECT_GT(button.g, 0.7f);  // the green confirm, at full strength once a name is in
    EXPECT_LT(button.r, 0.5f);
}

}  // namespace
