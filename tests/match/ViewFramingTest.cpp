// Where the camera stands against the arena's edges: inside where the arena is larger than the
// view, centred where it is smaller, each axis on its own.
#include <gtest/gtest.h>

#include "match/MatchFixture.h"
#include "match/ViewFraming.h"

using engine::Vec2;

TEST(ViewFramingTest, ViewStaysInsideALargerArenaAndCentresOnASmallerOne) {
    // A 40 x 40 arena around (2, -1): from (-18, -21) to (22, 19).
    const Vec2 lo{-18, -21}, hi{22, 19};
    struct Case {
        const char* what;
        Vec2 wanted, halfView, expected;
    } cases[] = {
        {"larger both ways, well inside", {5, 3}, {12, 10}, {5, 3}},
        {"larger both ways, past a corner", {21, 18}, {12, 10}, {10, 9}},
        {"larger both ways, past the other corner", {-30, -30}, {12, 10}, {-6, -11}},
        {"narrower than a wide view: centred across, kept inside up and down", {21, 18}, {21.7f, 10}, {2, 9}},
        {"shorter than a tall view: centred up and down", {-17, -20}, {10, 25}, {-8, -1}},
        {"smaller both ways", {-17, 18}, {30, 30}, {2, -1}},
        {"exactly as wide as the view", {21, 0}, {20, 10}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = ViewFraming::Frame(c.wanted, c.halfView, lo, hi);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
    }
}

// At 2340 x 1080 the 40-unit arena is narrower than the view: the void splits evenly on both
// sides wherever the followed fighter goes.
TEST(ViewFramingTest, AWideScreenShowsTheArenaInTheMiddle) {
    matchtest::MatchWorld w;
    w.camera.orthographicSize = 10;
    w.camera.SetViewport({2340, 1080});
    w.gm->StartGame();
    w.RunSeconds(0.5f);
    ASSERT_NE(w.gm->currentMap, nullptr);
    ASSERT_NE(w.gm->cameraObjectToFollow, nullptr);
    const Vec2 centre = w.gm->currentMap->data.floorCenter;
    w.gm->cameraObjectToFollow->SetWorldPosition(centre + Vec2{19, 19});
    w.RunSeconds(3);
    EXPECT_NEAR(w.camera.position.x, centre.x, 1e-3f);
    EXPECT_NEAR(w.camera.position.y, centre.y + 20 - 10, 1e-3f);
}
