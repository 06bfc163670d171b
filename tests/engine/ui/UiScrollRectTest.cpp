/*
 * Drives a vertical scroll list with injected pointer input and hand-made Update calls, and judges
 * it by where the content's top edge lands on the canvas. The view is 400 high and the content
 * 1000, so the top may travel from 100 (start of the list) to -500 (its end). Drags move the
 * content during EventSystem::Process, while inertia and the correction of out-of-bounds positions
 * are exercised through Update.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using namespace engine::ui;
using uitest::AddElement;

namespace {

class UiScrollRectTest : public ::testing::Test {
protected:
    // The references below are initialised in declaration order, so a parent must stay above the
    // elements built on it.
    SceneObject root{"Screen"};
    Canvas& canvas = root.AddBehaviour<Canvas>();
    Input input;
    EventSystem events;
    RectTransform& view = AddElement(root, "Leaderboard", {100, 100, 400, 400});
    ScrollRect& scroll = view.object().AddBehaviour<ScrollRect>();
    RectTransform& content = AddElement(view.object(), "Content", {0, 0, 400, 1000});

    void SetUp() override { scroll.content = &content; }
    // Queues the whole gesture and delivers it in a single Process call.
    void Drag(Vec2 from, Vec2 to) {
        input.InjectPointerDown(0, from);
        input.InjectPointerMove(0, to);
        input.InjectPointerUp(0, to);
        events.Process(input, {&canvas});
    }
    float ContentTop() const { return content.canvasRect().y; }
};

TEST_F(UiScrollRectTest, DragIsClampedAtBothEnds) {
    struct Case {
        const char* name;
        Vec2 from, to;
        float expectedTop;
    };
    const Case cases[] = {
        {"pull down at the top stays", {300, 200}, {300, 450}, 100},
        {"up by 200", {300, 450}, {300, 250}, -100},
        {"far past the end stops at the bottom", {300, 480}, {300, -2000}, 500 - 1000},
        {"sideways does nothing on a vertical list", {150, 300}, {450, 300}, 500 - 1000},
    };
    scroll.inertia = false;
    // Cases share one list and build on each other: the third starts from the -100 left by the
    // second.
    for (const Case& c : cases) {
        Drag(c.from, c.to);
        EXPECT_FLOAT_EQ(ContentTop(), c.expectedTop) << c.name;
        EXPECT_FLOAT_EQ(content.canvasRect().x, 100) << c.name;
    }
    // Normalized position is 0 at the bottom of the list and 1 at the top.
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);
    scroll.SetVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(ContentTop(), 100);
}

TEST_F(UiScrollRectTest, ShortContentSticksToTheTop) {
    // The pivot is at the top, so shrinking takes height off the bottom edge.
    content.sizeDelta.y = 300;
    Drag({300, 300}, {300, 150});
    EXPECT_FLOAT_EQ(ContentTop(), 100);
    content.anchoredPosition.y = 500;  // moved by code out of bounds
    scroll.Update(0.016f);
    EXPECT_FLOAT_EQ(ContentTop(), 100);
}

TEST_F(UiScrollRectTest, InertiaCarriesOnThenSlowsAndStopsAtTheEnd) {
    input.InjectPointerDown(0, {300, 450});
    input.InjectPointerMove(0, {300, 420});
    events.Process(input, {&canvas});
    // Update between the two moves gives the drag a time span from which to measure speed.
    scroll.Update(0.1f);  // 30 px in 0.1 s
    input.InjectPointerMove(0, {300, 390});
    input.InjectPointerUp(0, {300, 390});
    events.Process(input, {&canvas});
    float released = ContentTop();
    EXPECT_FLOAT_EQ(released, 40);
    EXPECT_LT(scroll.velocity.y, 0);

    scroll.Update(0.1f);
    float afterOne = ContentTop();
    EXPECT_LT(afterOne, released) << "keeps moving up after the finger lifts";
    scroll.Update(0.1f);
    EXPECT_LT(ContentTop() - afterOne, 0);
    // Both differences are negative, so the greater one is the shorter step.
    EXPECT_GT(ContentTop() - afterOne, afterOne - released) << "and slows down";

    for (int i = 0; i < 200; ++i) scroll.Update(0.1f);
    EXPECT_GE(ContentTop(), -500.0f);
    EXPECT_EQ(scroll.velocity.y, 0) << "it comes to rest";

    scroll.velocity = {0, -100000};  // a fling far past the end
    // At this speed 0.1 s would cover thousands of pixels; the end must clamp the position and
    // also clear the velocity.
    scroll.Update(0.1f);
    EXPECT_FLOAT_EQ(ContentTop(), -500);
    EXPECT_EQ(scroll.velocity.y, 0);
}

}  // namespace
