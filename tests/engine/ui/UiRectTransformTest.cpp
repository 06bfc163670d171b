/*
 * Checks how anchors, pivot, size and scale turn into a rectangle in canvas pixels. Layout offsets
 * are y up while canvas rects and pointer positions are y down, so the expected numbers depend on
 * that flip. The tests build a small tree under a Canvas, set fields and read rects or converted
 * points back. Until a Draw supplies another size, the canvas measures 1920x1080.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using uitest::Near;

namespace {

// Size is the anchor span plus sizeDelta; anchoredPosition offsets the pivot from its own fraction
// of that span. With the insets case, the width is 1920 - 40 = 1880 and the centre x is 960 - 10 =
// 950, so the left edge is 950 - 940 = 10.
struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;  // canvas pixels, y down, inside a 1920x1080 canvas
};

class UiRectTransformTable : public ::testing::TestWithParam<RectCase> {};

TEST_P(UiRectTransformTable, CanvasRectFollowsAnchorsPivotAndOffsets) {
    const RectCase& c = GetParam();
    SceneObject root("Screen");
    root.AddBehaviour<Canvas>();
    auto& rt = root.CreateChild("Element").AddBehaviour<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.anchoredPosition = c.anchoredPosition;
    Rect r = rt.canvasRect();
    EXPECT_TRUE(Near(r, c.expected)) << c.name << ": got " << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiRectTransformTable,
    ::testing::Values(
        RectCase{"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
        // Insets of 10 left, 20 bottom, 30 right, 40 top: offsetMin (10,20), offsetMax (-30,-40).
        RectCase{"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {10, 40, 1880, 1020}},
        RectCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {860, 490, 200, 100}},
        // y is up: a positive anchored y moves the element towards the top of the screen.
        RectCase{
            "centre moved up", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {50, 100}, {910, 390, 200, 100}},
        RectCase{"top right corner", {1, 1}, {1, 1}, {1, 1}, {300, 120}, {-20, -10}, {1600, 10, 300, 120}},
        RectCase{"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {160, 160}, {40, 40}, {40, 880, 160, 160}},
        RectCase{"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 0}, {0, 980, 1920, 100}}),
    [](const auto& info) {
        // gtest rejects spaces in parameter names, so "bottom bar" becomes "bottom_bar". Names
        // must still differ after this replacement.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(UiRectTransform, ChildRectIsRelativeToParentAndScaledAboutPivot) {
    SceneObject root("Screen");
    root.AddBehaviour<Canvas>();
    auto& panel = uitest::AddElement(root, "Panel", {100, 100, 400, 200});
    auto& child = panel.object().CreateChild("Child").AddBehaviour<RectTransform>();
    // Insets run left, top, right, bottom: the width is 400 - 10 - 30 = 360 and the height 200 -
    // 20 - 40 = 140.
    child.Stretch(10, 20, 30, 40);
    EXPECT_TRUE(Near(child.canvasRect(), {110, 120, 360, 140}));

    // Half scale on the panel about its top-left pivot halves the child too.
    panel.object().SetLocalScale({0.5f, 0.5f});
    EXPECT_TRUE(Near(panel.canvasRect(), {100, 100, 200, 100}));
    EXPECT_TRUE(Near(child.canvasRect(), {105, 110, 180, 70}));
    // size() stays in the element's own unscaled units; only canvasRect shrinks to 180.
    EXPECT_FLOAT_EQ(child.size().x, 360);
}

TEST(UiRectTransform, CanvasSizeComesFromThePainter) {
    SceneObject root("Screen");
    auto& canvas = root.AddBehaviour<Canvas>();
    auto& bar = root.CreateChild("Bar").AddBehaviour<RectTransform>();
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    bar.sizeDelta = {0, 80};
    uitest::RecordingPainter painter;
    painter.size = {2400, 1080};  // a wider-than-16:9 screen
    // Draw has to come before the rect is read, since it hands the painter's size to the canvas.
    canvas.Draw(painter);
    EXPECT_TRUE(Near(bar.canvasRect(), {0, 0, 2400, 80}));
}

TEST(UiRectTransform, ContainsAndLocalPointAroundThePivot) {
    SceneObject root("Screen");
    root.AddBehaviour<Canvas>();
    auto& stick = uitest::AddElement(root, "Stick", {100, 700, 200, 200});
    stick.pivot = {0.5f, 0.5f};
    // Moving the pivot alone would shift the rect by half its size, so the position moves by (100,
    // -100) to compensate.
    stick.anchoredPosition = {200, -800};  // centre stays at (200, 800)
    EXPECT_TRUE(stick.Contains({200, 800}));
    EXPECT_TRUE(stick.Contains({101, 701}));
    EXPECT_FALSE(stick.Contains({99, 800}));
    EXPECT_FALSE(stick.Contains({200, 901}));
    Vec2 upRight = stick.ScreenPointToLocal({250, 770});  // right and up on screen
    EXPECT_FLOAT_EQ(upRight.x, 50);
    EXPECT_FLOAT_EQ(upRight.y, 30);
    stick.object().SetLocalScale({2, 2});
    // The offset from the pivot is divided by the scale: (50, 30) becomes (25, 15).
    Vec2 scaled = stick.ScreenPointToLocal({250, 770});
    EXPECT_FLOAT_EQ(scaled.x, 25);
    EXPECT_FLOAT_EQ(scaled.y, 15);
}

}  // namespace
