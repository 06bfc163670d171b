#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using namespace engine::ui;
using uitest::AddElement;
using uitest::Near;

namespace {

class UiLayoutTest : public ::testing::Test {
protected:
    SceneObject root{"Screen"};
    Canvas& canvas = root.AddBehaviour<Canvas>();

    // A child of a given size somewhere odd, so that the layout visibly moves it.
    RectTransform& Row(SceneObject& list, const std::string& name, Vec2 size) {
        auto& rt = list.CreateChild(name).AddBehaviour<RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition = {333, 333};
        return rt;
    }
};

TEST_F(UiLayoutTest, VerticalListStacksWithPaddingSpacingAndAlignment) {
    auto& list = AddElement(root, "List", {100, 100, 500, 600});
    auto& group = list.object().AddBehaviour<VerticalLayoutGroup>();
    group.padding = {10, 20, 30, 40};
    group.spacing = 5;
    auto& a = Row(list.object(), "A", {200, 100});
    auto& b = Row(list.object(), "B", {300, 50});
    auto& hidden = Row(list.object(), "Hidden", {300, 50});
    hidden.object().SetActive(false);
    auto& c = Row(list.object(), "C", {100, 80});
    c.pivot = {0.5f, 0.5f};  // the pivot of a child does not change where it lands

    ForceLayout(list.object());
    EXPECT_TRUE(Near(a.canvasRect(), {110, 130, 200, 100}));
    EXPECT_TRUE(Near(b.canvasRect(), {110, 235, 300, 50}));
    EXPECT_TRUE(Near(c.canvasRect(), {110, 290, 100, 80}));

    group.childAlignment = ChildAlignment::MiddleCenter;
    ForceLayout(list.object());
    // Inner box 470 x 530 from (110, 130); content is 240 high.
    float top = 130 + (530 - 240) / 2.0f;
    EXPECT_TRUE(Near(a.canvasRect(), {110 + (470 - 200) / 2.0f, top, 200, 100}));
    EXPECT_TRUE(Near(c.canvasRect(), {110 + (470 - 100) / 2.0f, top + 160, 100, 80}));
}

TEST_F(UiLayoutTest, ForceLayoutFitsContentAndControlsWidth) {
    auto& list = AddElement(root, "Content", {0, 0, 600, 10});
    auto& group = list.object().AddBehaviour<VerticalLayoutGroup>();
    group.controlChildWidth = true;
    group.spacing = 10;
    group.padding = {0, 0, 5, 5};
    list.object().AddBehaviour<ContentSizeFitter>();
    for (int i = 0; i < 4; ++i) Row(list.object(), "Row" + std::to_string(i), {50, 100});
    auto& tall = Row(list.object(), "Tall", {50, 100});
    tall.object().AddBehaviour<LayoutElement>().preferredHeight = 200;
    auto& floating = Row(list.object(), "Badge", {40, 40});
    floating.object().AddBehaviour<LayoutElement>().ignoreLayout = true;

    ForceLayout(list.object());
    EXPECT_FLOAT_EQ(list.size().y, 5 + 4 * 100 + 200 + 4 * 10 + 5);
    EXPECT_FLOAT_EQ(list.size().x, 600) << "only the height fits the content";
    auto* last = list.object().FindChild("Tall")->GetBehaviour<RectTransform>();
    EXPECT_TRUE(Near(last->canvasRect(), {0, 5 + 4 * 110, 600, 200}));
    EXPECT_EQ(floating.anchoredPosition, (Vec2{333, 333})) << "ignored by the layout";

    // A row added later is placed by the next pass.
    Row(list.object(), "Late", {50, 100});
    ForceLayout(list.object());
    auto* late = list.object().FindChild("Late")->GetBehaviour<RectTransform>();
    EXPECT_FLOAT_EQ(late->canvasRect().y, 5 + 4 * 110 + 210);
}

TEST_F(UiLayoutTest, HorizontalRowSharesFreeWidthWhenForcedToExpand) {
    auto& bar = AddElement(root, "Tabs", {0, 0, 1000, 100});
    auto& group = bar.object().AddBehaviour<HorizontalLayoutGroup>();
    group.controlChildWidth = group.controlChildHeight = true;
    group.childForceExpand = true;
    group.spacing = 20;
    auto& a = Row(bar.object(), "A", {100, 10});
    auto& b = Row(bar.object(), "B", {300, 10});
    ForceLayout(bar.object());
    // 1000 - 400 - 20 = 580 free, 290 each.
    EXPECT_TRUE(Near(a.canvasRect(), {0, 0, 390, 100}));
    EXPECT_TRUE(Near(b.canvasRect(), {410, 0, 590, 100}));
}

TEST_F(UiLayoutTest, GridFillsRowsAndNestedListsLayOutInsideOut) {
    auto& grid = AddElement(root, "Shop", {0, 0, 1000, 1000});
    auto& g = grid.object().AddBehaviour<GridLayoutGroup>();
    g.cellSize = {300, 200};
    g.spacing = {20, 10};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Row(grid.object(), "Cell" + std::to_string(i), {1, 1}));
    ForceLayout(root);
    EXPECT_EQ(g.Columns(), 3);  // 3 * 300 + 2 * 20 = 940 fits in 1000
    EXPECT_TRUE(Near(cells[2]->canvasRect(), {640, 0, 300, 200}));
    EXPECT_TRUE(Near(cells[4]->canvasRect(), {320, 210, 300, 200}));

    // A fitted list inside a cell: its height comes from its rows before the cell places it.
    auto& inner = cells[0]->object().CreateChild("Lines").AddBehaviour<RectTransform>();
    inner.anchorMin = {0, 1};
    inner.anchorMax = {1, 1};
    inner.pivot = {0.5f, 1};
    inner.sizeDelta = {0, 0};
    inner.object().AddBehaviour<VerticalLayoutGroup>();
    inner.object().AddBehaviour<ContentSizeFitter>();
    Row(inner.object(), "L1", {10, 30});
    Row(inner.object(), "L2", {10, 30});
    ForceLayout(root);
    EXPECT_TRUE(Near(inner.canvasRect(), {0, 0, 300, 60}));
}

// The event system lays out, every frame without pointers, only the canvases whose trees changed
// shape: a row moved from one canvas's list into another's is placed in both, and a canvas shown
// again is laid out afresh, while a canvas nothing happened to is left as it stands.
TEST(UiLayoutPerCanvas, EventSystemLaysOutTheCanvasesWhoseTreesChanged) {
    SceneObject screenA{"A"}, screenB{"B"};
    Canvas& canvasA = screenA.AddBehaviour<Canvas>();
    Canvas& canvasB = screenB.AddBehaviour<Canvas>();
    auto list = [](SceneObject& screen) -> SceneObject& {
        auto& rt = AddElement(screen, "List", {100, 100, 500, 600});
        rt.object().AddBehaviour<VerticalLayoutGroup>();
        return rt.object();
    };
    SceneObject& listA = list(screenA);
    SceneObject& listB = list(screenB);
    auto row = [](SceneObject& parent, const char* name) -> RectTransform& {
        auto& rt = parent.CreateChild(name).AddBehaviour<RectTransform>();
        rt.sizeDelta = {200, 100};
        rt.anchoredPosition = {333, 333};
        return rt;
    };
    RectTransform& a1 = row(listA, "A1");
    RectTransform& a2 = row(listA, "A2");
    RectTransform& b1 = row(listB, "B1");
    Input input;
    EventSystem events;
    const auto frame = [&] { events.Process(input, {&canvasA, &canvasB}); };
    frame();
    EXPECT_TRUE(Near(a2.canvasRect(), {100, 200, 200, 100}));
    EXPECT_TRUE(Near(b1.canvasRect(), {100, 100, 200, 100}));

    a1.object().SetParent(listB);
    frame();
    EXPECT_TRUE(Near(a2.canvasRect(), {100, 100, 200, 100}));
    EXPECT_TRUE(Near(a1.canvasRect(), {100, 200, 200, 100}));

    b1.object().SetActive(false);
    frame();
    EXPECT_TRUE(Near(a1.canvasRect(), {100, 100, 200, 100}));

    // Nothing shaped canvas A since: its row stays where it was put by hand...
    a2.anchoredPosition = {333, -333};
    const Rect byHand = a2.canvasRect();
    frame();
    EXPECT_TRUE(Near(a2.canvasRect(), byHand));
    // ...until the canvas is hidden and shown again.
    screenA.SetActive(false);
    screenA.SetActive(true);
    frame();
    EXPECT_TRUE(Near(a2.canvasRect(), {100, 100, 200, 100}));
}

}  // namespace
