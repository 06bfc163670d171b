#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ui/FocusNavigator.h"
#include "ui/TabScript.h"

using menutest::MenuTest;

namespace {

struct SwipeCase {
    const char* name;
    int from;
    float share;  // of the whole travel, towards the later sections when positive
    float seconds;
    bool allowMoving;
    int expected;
};

// T = min(duration / 10, 0.06) + 0.01 of the travel decides; never more than one section.
constexpr SwipeCase kSwipes[] = {
    {"a quick flick moves one section", 2, 0.02f, 0.03f, true, 3},
    {"a quick flick back moves one section", 2, -0.02f, 0.03f, true, 1},
    {"a slow drag short of the threshold snaps back", 2, 0.06f, 1.0f, true, 2},
    {"a slow drag past the threshold moves one", 2, 0.08f, 1.0f, true, 3},
    {"a drag across three sections still moves one", 1, 0.75f, 0.5f, true, 2},
    {"swiping back on the first section stays there", 0, -0.1f, 0.1f, true, 0},
    {"swiping on past the last section stays there", 4, 0.1f, 0.1f, true, 4},
    {"with moving switched off the view eases back", 2, 0.2f, 0.2f, false, 2},
};

class MenuSwipeTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuSwipeTest, SwipesSnapToOneSectionAndOnlyTheFrontTakesInput) {
    Build(GetParam());
    for (const SwipeCase& c : kSwipes) {
        menu->allowMenuListMoving = c.allowMoving;
        menu->ForceToIndex(c.from, true);
        Frames(1);
        Swipe(c.share, c.seconds);
        EXPECT_EQ(menu->currentHoriIndex, c.expected) << c.name;
        Settle();
        EXPECT_NEAR(menu->NormalizedPosition(), c.expected / 4.0f, 0.002f) << c.name;
        EXPECT_EQ(InputSection(), c.expected) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothAxes, MenuSwipeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Horizontal" : "Vertical"; });

TEST_F(MenuTest, ForcedIndexTabsAndNextSection) {
    Build();
    menu->ForceToIndex(2, true);
    EXPECT_FLOAT_EQ(menu->NormalizedPosition(), 0.5f);
    menu->ForceToIndex(4, true);
    menu->NextSection();
    EXPECT_EQ(menu->currentHoriIndex, 4);  // nothing after the last
    menu->TabPressed(1);
    EXPECT_EQ(InputSection(), 1);
    Frames(1);
    EXPECT_GT(menu->NormalizedPosition(), 0.25f);  // easing, not a jump
    Settle();
    EXPECT_NEAR(menu->NormalizedPosition(), 0.25f, 0.002f);
}

TEST_F(MenuTest, SectionsScaleFadeAndAnnounceTheirArrivalOnce) {
    Build();
    int arrivals = 0;
    auto sub = elements[3]->highlighted.Subscribe([&] { ++arrivals; });
    Settle();
    // In front: full size and opacity; one screen away: 0.8 and faded out, its content hidden.
    EXPECT_FLOAT_EQ(bodies[2]->localScale().x, 1);
    EXPECT_FLOAT_EQ(groups[2]->alpha, 1);
    EXPECT_FLOAT_EQ(bodies[3]->localScale().x, 0.8f);
    EXPECT_NEAR(groups[3]->alpha, 0, 1e-4f);
    EXPECT_FALSE(bodies[3]->activeSelf());

    menu->NextSection();
    Settle();
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(bodies[3]->activeSelf());
    Frames(30);
    EXPECT_EQ(arrivals, 1);  // staying at the centre says it once
    menu->ForceToIndex(2, true);
    Frames(2);
    menu->ForceToIndex(3, true);
    Frames(2);
    EXPECT_EQ(arrivals, 2);  // left the zone and came back
}

TEST_F(MenuTest, AListHandsSidewaysDragsToTheMenuAndKeepsItsOwn) {
    Build();
    Settle();
    const float top = list->content->anchoredPosition.y;  // y up: scrolling on raises it
    // Up and down on the list scrolls the list; the menu stays.
    input.InjectPointerDown(1, {960, 400});
    Frames(1);
    input.InjectPointerMove(1, {960, 300});
    Frames(1);
    input.InjectPointerUp(1, {960, 300});
    Frames(1);
    EXPECT_NEAR(list->content->anchoredPosition.y, top + 100, 0.5f);
    EXPECT_EQ(menu->currentHoriIndex, 2);
    // Sideways on the same list swipes the menu.
    input.InjectPointerDown(1, {960, 400});
    Frames(1);
    input.InjectPointerMove(1, {760, 405});
    Frames(1);
    input.InjectPointerUp(1, {700, 405});
    Frames(1);
    EXPECT_EQ(menu->currentHoriIndex, 3);
    EXPECT_FALSE(list->routeToParent);
    EXPECT_NEAR(list->content->anchoredPosition.y, top + 100, 0.5f);
}

TEST_F(MenuTest, KeysMoveAVisibleFocusPressItAndSwipeAtTheEdge) {
    Build();
    auto& focus = FocusNavigator::Build(scene.root(), *events, &input);
    focus.onEdge = [this](int side) { side > 0 ? menu->NextSection() : menu->PreviousSection(); };
    Settle();
    auto key = [this](engine::Key k) {
        input.InjectKey(k, true);
        Frames(1);
        input.InjectKey(k, false);
        Frames(1);
    };
    key(engine::Key::Down);  // the first press shows the focus, on the front section's button
    ASSERT_TRUE(focus.shown());
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->object().parent(), bodies[2]);
    key(engine::Key::Enter);
    EXPECT_EQ(clicks, (std::vector<int>{2}));  // pressed as a finger would
    key(engine::Key::Right);                   // nothing further right: the menu swipes
    EXPECT_EQ(menu->currentHoriIndex, 3);
    Settle();
    key(engine::Key::Enter);  // the old focus is out of reach: it moves to the new section first
    key(engine::Key::Enter);
    EXPECT_EQ(clicks, (std::vector<int>{2, 3}));
}

TEST(TabScriptTest, TabsLightFromTheRightAcrossOneSection) {
    struct Case {
        int tab;
        float p;
        float lit;
    };
    // Five sections: tab i is fully lit when 1 - p = i / 4, dark from 1/5 of the travel away.
    const Case cases[] = {{4, 0, 1}, {0, 1, 1}, {2, 0.5f, 1}, {2, 0.6f, 0.5f}, {2, 0.7f, 0}, {0, 0, 0}, {3, 0.25f, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(TabScript::Highlight(c.tab, 5, c.p), c.lit, 1e-4f) << "tab " << c.tab << " at " << c.p;
}

}  // namespace
