/*
 * Tests the profile screen for the player's own document, another player's stored one and a user
 * that does not exist. The fixture gives the game a short experience table, builds the screen and
 * then starts the game as "Ann". Opening the own profile fills the screen at once, while any other
 * user is read from the database, so those tests settle before they check the result. The
 * remaining tests draw the experience bar and make sure that a second screen works on after the
 * first is destroyed.
 */
#include <cstdlib>
#include <string>

#include "AccountFixture.h"
#include "account/ProfileScreen.h"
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

class ProfileScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>(dir.path());
        // Each number is the total experience at which a level begins. 150 lies between 100 and
        // 300, so it is level 2 with 50 of 200 gained, and 450 lies between 300 and 600, so it is
        // level 3 with 150 of 300.
        game->levels->experienceTable = {0, 100, 300, 600, 1000};
        screen = &ProfileScreen::Build(game->scene.root(), *game->cloud);
        game->StartUp("Ann");
    }
    // Ends the game while the rest of the fixture still stands, the folder it was opened on
    // included. The screen pointer is stale from here on.
    void TearDown() override { game.reset(); }
    CloudManager& cloud() { return *game->cloud; }
    // Runs until every read asked so far has answered.
    void Settle() { game->Settle(); }

    TempDir dir;
    std::unique_ptr<Game> game;
    // Belongs to the game's scene. A test that destroys the screen has to stop using this pointer.
    ProfileScreen* screen = nullptr;
};

TEST_F(ProfileScreenFixture, OwnProfileShowsTheCountersAndTheRatio) {
    ASSERT_FALSE(screen->object().activeSelf());  // closed until asked for
    cloud().AddStat(std::string(CloudManager::statKeyTotalKills), 7, true);
    cloud().AddStat(std::string(CloudManager::statKeyTotalDeaths), 2, true);
    cloud().AddStat(std::string(CloudManager::statKeyLongestStreak), 5, false);
    cloud().Write("Experience", 150);
    cloud().OpenYourProfile();

    // No settling is needed: the player's own document was loaded at start-up, so the overlay is
    // already gone when the call returns.
    EXPECT_TRUE(screen->object().activeSelf());
    EXPECT_FALSE(screen->loadingOverlay->activeSelf());
    EXPECT_EQ(screen->profileScreenOwnerText->text, "Ann's profile");
    EXPECT_EQ(screen->profileScreenKillsText->text, "7");
    EXPECT_EQ(screen->profileScreenDeathsText->text, "2");
    // 7 / 2, always written with two decimals here.
    EXPECT_EQ(screen->profileScreenKdText->text, "3.50");
    EXPECT_EQ(screen->profileScreenLongestStreakText->text, "5");
    EXPECT_EQ(screen->profileLevelText->text, "2");
    EXPECT_EQ(screen->profileXpText->text, "50/200");
    // 50 of 200 gives 0.25, and the bar shows it through its horizontal scale.
    EXPECT_FLOAT_EQ(screen->xpBar->localScale().x, 0.25f);
}

TEST_F(ProfileScreenFixture, UnknownUserLeavesTheOverlaySayingSo) {
    cloud().OpenProfileScreen("no-such-user", "");
    // The read has not answered yet, so the overlay still has its loading text and moving dots.
    ASSERT_TRUE(screen->loadingOverlay->activeSelf());
    EXPECT_EQ(screen->loadingMessageText->text, "Loading..");
    EXPECT_TRUE(screen->loadingDots->activeSelf());
    Settle();
    // The overlay stays up on purpose when nobody is found: only its text changes and the dots
    // stop. The same message also goes to the pop-ups.
    EXPECT_TRUE(screen->loadingOverlay->activeSelf());
    EXPECT_EQ(screen->loadingMessageText->text, "Couldn't find user");
    EXPECT_FALSE(screen->loadingDots->activeSelf());
    EXPECT_EQ(screen->profileScreenOwnerText->text, "");
    EXPECT_EQ(game->popUps->lastMessage(), "Couldn't find user");
    // The picture is made only when the folder is named in the environment. The checks above do
    // not depend on it.
    if (const char* dir = std::getenv("ARENA_SCREENSHOT_DIR")) {
        std::string error;
        auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
        ASSERT_TRUE(renderer) << error;
        renderer->BeginFrame(engine::Color::Black());
        for (engine::SceneObject* o = &screen->object(); o; o = o->parent())
            if (auto* canvas = o->GetBehaviour<engine::ui::Canvas>()) canvas->Draw(renderer->painter());
        EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(dir) / "profile-not-found.png").string()));
    }
}

TEST_F(ProfileScreenFixture, AnotherPlayersStoredDocumentAndTheCloseButton) {
    bool stored = false;
    // The streak is stored as text here and must still be shown as 4. The experience of 320 is
    // past 300 and short of 600, which makes level 3.
    game->db->Set("users", "rival", platform::Document::parse(R"({"username": "Rival", "Experience": 320,
                      "stats": {"statTotalKills": 9, "statTotalDeaths": 0, "statBestStreak": "4"}})"),
                  [&](bool ok) { stored = ok; });
    ASSERT_TRUE(game->RunUntil([&] { return stored; }));
    cloud().OpenProfileScreen("rival", "");
    Settle();
    EXPECT_FALSE(screen->loadingOverlay->activeSelf());
    EXPECT_EQ(screen->profileScreenOwnerText->text, "Rival's profile");
    EXPECT_EQ(screen->profileScreenKdText->text, cloud().profiles.view.kdText);  // 9 / 0 as the manager words it
    EXPECT_EQ(screen->profileScreenLongestStreakText->text, "4");
    EXPECT_EQ(screen->profileLevelText->text, "3");

    // Closed by a tap on its button, through the event system.
    engine::Input input;
    game->scene.root().CreateChild("EventSystem").AddBehaviour<engine::ui::EventSystem>(&input);
    engine::Vec2 at = engine::ui::RectTransform::CanvasRectOf(screen->closeButton->object()).center();
    // Down and up go into separate frames, so the event system sees a press and then a release on
    // the same button.
    input.InjectPointerDown(0, at);
    game->Frame();
    input.InjectPointerUp(0, at);
    game->Frame();
    EXPECT_FALSE(screen->object().activeSelf());
    EXPECT_FALSE(cloud().profiles.view.screenShown);
}

TEST_F(ProfileScreenFixture, RendersTheXpBarToItsScale) {
    std::string error;
    auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
    ASSERT_TRUE(renderer) << error;
    cloud().AddStat(std::string(CloudManager::statKeyTotalKills), 12, true);
    cloud().AddStat(std::string(CloudManager::statKeyTotalDeaths), 5, true);
    cloud().AddStat(std::string(CloudManager::statKeyLongestStreak), 6, false);
    cloud().Write("Experience", 450);  // level 3, halfway
    cloud().OpenYourProfile();
    game->Frame();
    // Checked before drawing, since the sample points below rely on the bar being scaled to
    // exactly one half.
    ASSERT_FLOAT_EQ(cloud().profiles.view.xpBarScale, 0.5f);

    renderer->BeginFrame(engine::Color::Black());
    for (engine::SceneObject* o = &screen->object(); o; o = o->parent())
        if (auto* canvas = o->GetBehaviour<engine::ui::Canvas>()) canvas->Draw(renderer->painter());
    if (const char* dir = std::getenv("ARENA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(dir) / "profile-screen.png").string()));
    }
    // The rectangle includes the bar's scale, so its width is half of the track and 2 * bar.w
    // reaches the track's right end. Both samples sit 20 units inside an end and halfway up. If
    // the scale in this test changes, the factor 2 has to change with it.
    engine::Rect bar = engine::ui::RectTransform::CanvasRectOf(*screen->xpBar);
    auto at = [&](engine::Vec2 canvas) {
        engine::Vec2 s = renderer->painter().CanvasToScreen(canvas);
        return renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // Green up to half of the track, dark beyond (away from the centred xp text).
    engine::Color filled = at({bar.x + 20, bar.y + bar.h / 2});
    engine::Color empty = at({bar.x + 2 * bar.w - 20, bar.y + bar.h / 2});
    // The filled part must be clearly green. The rest is judged by the sum of its three channels,
    // so any dark shade passes.
    EXPECT_GT(filled.g, 0.7f);
    EXPECT_LT(filled.r, 0.5f);
    EXPECT_LT(empty.r + empty.g + empty.b, 0.6f);
}

TEST_F(ProfileScreenFixture, ASecondScreenStillHearsAfterTheFirstIsDestroyed) {
    // Both screens listen to the same cloud manager but hang under different parents, so
    // destroying the first leaves the second one's objects alone.
    engine::SceneObject& otherParent = game->scene.root().CreateChild("OtherScreens");
    ProfileScreen& second = ProfileScreen::Build(otherParent, *game->cloud);
    ASSERT_NE(&second, screen);
    screen->object().Destroy();
    game->Frame();  // frees the first screen and its subscription
    // The first screen has been freed by now, so the pointer is cleared and the rest of the test
    // works through second only.
    screen = nullptr;

    cloud().AddStat(std::string(CloudManager::statKeyTotalKills), 4, true);
    cloud().OpenYourProfile();
    // Shows that removing the first subscription did not take the second with it: opening, filling
    // and closing all still reach this screen.
    EXPECT_TRUE(second.object().activeSelf());
    EXPECT_EQ(second.profileScreenOwnerText->text, "Ann's profile");
    EXPECT_EQ(second.profileScreenKillsText->text, "4");
    cloud().CloseProfileScreen();
    EXPECT_FALSE(second.object().activeSelf());
}

}  // namespace
