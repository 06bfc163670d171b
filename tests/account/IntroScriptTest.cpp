/*
 * Steps the intro screen through its timeline with hand-run frames and checks the logo sound, the
 * loading bar and the closing of the screen. The fixture builds the screen in a scene with silent
 * audio, and each test reports load progress and then runs game time forward. Reported progress is
 * held back until the load step begins, about three seconds in, after which the bar eases towards
 * it once per physics step. A last test draws the screen without a window and samples pixels of
 * the bar.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "account/IntroScript.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace {

constexpr float kStep = engine::Time::fixedDeltaTime;

class IntroScriptFixture : public ::testing::Test {
protected:
    // The clock is global and would otherwise carry over from the previous test, shifting the
    // times checked here.
    void SetUp() override {
        engine::Time::Reset();
        logo.name = "logo";
        logo.samples.assign(4800, 0.25f);
        audio = engine::AudioSystem::CreateHeadless();
        // Build gets plain pointers to the audio system and the clip, so the fixture keeps both
        // alive. The scene owns the screen, and this pointer is valid only until TearDown.
        intro = &IntroScript::Build(scene.root(), audio.get(), &logo);
    }
    void TearDown() override {
        // The screen is removed while the audio system and the clip still exist, as members are
        // destroyed only after TearDown.
        scene.root().child(0)->Destroy();
        scene.CollectGarbage();
    }
    // Frames of one physics step each, until `seconds` of game time have passed.
    void RunFor(float seconds) {
        // Rounds instead of truncating, so a quotient that falls just below a whole number does
        // not lose a step.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) loop.RunFrame(kStep);
    }
    size_t LogoPlays() const { return audio->silent()->played().size(); }

    engine::Scene scene;
    // Refers to the scene, which must therefore be declared before it.
    engine::FrameLoop loop{scene};
    engine::AudioClip logo;
    std::unique_ptr<engine::AudioSystem> audio;
    IntroScript* intro = nullptr;
};

// Running totals are 1.4, 1.6, 2.1, 2.9 and 3.1 seconds. The sound must start between the first
// two, the loading loop between 1.6 and 2.1, and the load between the last two.
TEST_F(IntroScriptFixture, LogoSoundAndLoadingLoopComeBeforeTheLoadStarts) {
    intro->SetLoadProgress(0.6f);  // reported early: the bar waits for the load step
    RunFor(1.4f);
    EXPECT_EQ(LogoPlays(), 0u);
    RunFor(0.2f);
    ASSERT_EQ(LogoPlays(), 1u);
    EXPECT_EQ(audio->silent()->played()[0].clip, "logo");
    EXPECT_FALSE(intro->loadingLoop->activeSelf());
    RunFor(0.5f);
    EXPECT_TRUE(intro->loadingLoop->activeSelf());
    RunFor(0.8f);  // 2.9 s
    EXPECT_FALSE(intro->loadStarted());
    EXPECT_EQ(intro->progress, 0);
    EXPECT_EQ(intro->loadBar->localScale().x, 0);
    RunFor(0.2f);
    EXPECT_TRUE(intro->loadStarted());
    EXPECT_FLOAT_EQ(intro->progress, 0.6f);
    EXPECT_EQ(LogoPlays(), 1u);
}

TEST_F(IntroScriptFixture, BarEasesTowardsTheProgressEachPhysicsStep) {
    float reported = 0.5f;
    // The callback refers to a local variable, so no frame may run once the test body has ended.
    intro->progressSource = [&reported] { return reported; };
    RunFor(3.1f);
    ASSERT_TRUE(intro->loadStarted());
    ASSERT_FLOAT_EQ(intro->progress, 0.5f);
    // Frames of one, five and two steps: the easing counts steps, not frames.
    for (float dt : {kStep, 5 * kStep, 0.0f, 2 * kStep}) {
        float before = intro->progressVisual;
        loop.RunFrame(dt);
        // Each step closes the same share of the remaining gap, so after n steps the gap is
        // multiplied by (1 - kBarEasing) to the power of n. The zero-length frame takes no step:
        // the power is 1 and the bar must stay where it was.
        float expected = 0.5f - (0.5f - before) * std::pow(1 - IntroScript::kBarEasing, loop.stepsLastFrame());
        EXPECT_NEAR(intro->progressVisual, expected, 1e-5f) << "frame of " << dt << " s";
        EXPECT_FLOAT_EQ(intro->loadBar->localScale().x, intro->progressVisual);
        EXPECT_EQ(intro->loadBar->localScale().y, 1);
    }
    EXPECT_GT(intro->progressVisual, 0.3f);
    EXPECT_FALSE(intro->completed);  // below 1 the screen stays
    RunFor(1.0f);
    EXPECT_NEAR(intro->progressVisual, 0.5f, 1e-4f);
    EXPECT_TRUE(intro->object().activeSelf());
}

TEST_F(IntroScriptFixture, ClosesOneSecondAfterTheLoadCompletes) {
    RunFor(3.1f);
    intro->SetLoadProgress(1);
    int framesToComplete = 0;
    // The limit of 10 frames turns a screen that never completes into a failed assertion instead
    // of an endless loop.
    while (!intro->completed && framesToComplete < 10) {
        loop.RunFrame(kStep);
        ++framesToComplete;
    }
    ASSERT_TRUE(intro->completed);
    EXPECT_LE(framesToComplete, 2);  // picked up at the end of a frame, seen by the next step
    // Still open 0.94 seconds after completion and closed at 1.10, which brackets the one-second
    // delay.
    RunFor(0.94f);
    EXPECT_TRUE(intro->object().activeSelf());
    RunFor(0.16f);
    EXPECT_FALSE(intro->object().activeSelf());
}

TEST(IntroScriptRender, IntroScreenShowsTheBarFilledToItsProgress) {
    engine::Time::Reset();
    std::string error;
    auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
    ASSERT_TRUE(renderer) << error;
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    IntroScript& intro = IntroScript::Build(scene.root());  // no audio
    intro.SetLoadProgress(0.5f);
    // Enough steps to pass the wait before the load starts and let the bar settle. The assertion
    // below confirms it before any pixel is read.
    for (int i = 0; i < 250; ++i) loop.RunFrame(kStep);
    ASSERT_NEAR(intro.progressVisual, 0.5f, 1e-3f);

    renderer->BeginFrame(engine::Color::Black());
    intro.object().GetBehaviour<engine::ui::Canvas>()->Draw(renderer->painter());
    auto& painter = renderer->painter();
    // Positions are given in canvas units and converted, because the 1280 by 720 image has a
    // different scale.
    auto at = [&](engine::Vec2 canvas) {
        engine::Vec2 s = painter.CanvasToScreen(canvas);
        return renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The bar's track runs 960 wide at canvas y 790: filled left of the middle, dark right of it.
    engine::Color filled = at({960 - 250, 790}), empty = at({960 + 250, 790});
    EXPECT_GT(filled.r, 0.9f);
    EXPECT_GT(filled.g, 0.7f);
    EXPECT_LT(empty.r + empty.g + empty.b, 0.6f);
    // The image is written only when the variable names a directory, so ordinary runs leave no
    // file behind.
    if (const char* dir = std::getenv("ARENA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(dir) / "intro-screen.png").string()));
    }
    scene.root().child(0)->Destroy();
    scene.CollectGarbage();
}

}  // namespace
