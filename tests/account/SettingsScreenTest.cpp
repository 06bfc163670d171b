#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/SettingsManager.h"
#include "account/SettingsScreen.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/BackRoute.h"

namespace {

class SettingsScreenTest : public ::testing::Test {
protected:
    accounttest::TempDir dir;
    engine::Preferences prefs{dir.path()};
    engine::Scene scene;
    SettingsManager settings{&prefs, nullptr};
    SettingsScreen& screen = SettingsScreen::Build(scene.root(), settings);
    engine::ui::BackRoute& back = engine::ui::BackRoute::Instance();
};

}  // namespace

// Escape and a gamepad's B close the settings like every other screen; the rating pop-up over the
// panel goes first, and a closed panel leaves the press to what lies behind it.
TEST_F(SettingsScreenTest, BackClosesTheRatingPopUpThenThePanel) {
    EXPECT_FALSE(back.Back());

    settings.OpenSettingsScreen();
    ASSERT_TRUE(screen.object().activeSelf());
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(settings.view.screenShown);
    EXPECT_FALSE(screen.object().activeSelf());
    EXPECT_FALSE(back.Back());

    settings.OpenSettingsScreen();
    settings.OpenRateGameScreen();
    ASSERT_TRUE(screen.ratingScreen->activeSelf());
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(settings.view.rateScreenShown);
    EXPECT_FALSE(screen.ratingScreen->activeSelf());
    EXPECT_TRUE(settings.view.screenShown);
    EXPECT_TRUE(back.Back());
    EXPECT_FALSE(screen.object().activeSelf());
}
