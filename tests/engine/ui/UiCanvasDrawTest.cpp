/*
 * Draws small UI trees into a recording painter and compares the calls it took down, so no pixels
 * are involved. A canvas draws an element before its children and the children in order, while
 * groups and masks show up as paired calls around what their subtree draws. Kinds() gives the
 * sequence of calls, and the entries in calls carry rectangles, colours and text. The recorder
 * keeps adding to its list, so a test that draws again clears it first.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using uitest::AddElement;
using uitest::Near;
using Strings = std::vector<std::string>;

namespace {

class UiCanvasDrawTest : public ::testing::Test {
protected:
    // root has to stay above canvas: members are initialised in declaration order, and canvas
    // refers to a behaviour that root creates.
    SceneObject root{"Screen"};
    Canvas& canvas = root.AddBehaviour<Canvas>();
    uitest::RecordingPainter painter;
};

TEST_F(UiCanvasDrawTest, ChildrenDrawInOrderAndHiddenOnesNot) {
    auto& panel = AddElement(root, "Panel", {100, 100, 800, 600});
    panel.object().AddBehaviour<Image>().color = Color{0, 0, 1, 1};
    auto& title = AddElement(panel.object(), "Title", {0, 0, 800, 100});
    title.object().AddBehaviour<Text>("<b>Shop</b>");
    auto& hidden = AddElement(panel.object(), "Hidden", {0, 0, 10, 10});
    hidden.object().AddBehaviour<Image>();
    hidden.object().SetActive(false);
    auto& disabled = AddElement(panel.object(), "Disabled", {0, 0, 10, 10});
    disabled.object().AddBehaviour<Image>().SetEnabled(false);
    Sprite coin;
    coin.name = "Coin";
    // Positions are relative to the parent: 700 inside a panel that starts at 100 is recorded as x
    // = 800.
    auto& icon = AddElement(panel.object(), "Icon", {700, 0, 100, 100});
    icon.object().AddBehaviour<Image>().sprite = &coin;

    canvas.Draw(painter);
    ASSERT_EQ(painter.Kinds(), (Strings{"rect", "text", "sprite"}));
    EXPECT_TRUE(Near(painter.calls[0].rect, {100, 100, 800, 600}));
    EXPECT_EQ(painter.calls[1].text, "<b>Shop</b>");
    EXPECT_TRUE(Near(painter.calls[1].rect, {100, 100, 800, 100}));
    EXPECT_EQ(painter.calls[2].text, "Coin");
    EXPECT_TRUE(Near(painter.calls[2].rect, {800, 100, 100, 100}));
}

TEST_F(UiCanvasDrawTest, GroupsFadeAndMasksClipTheirSubtree) {
    auto& dialog = AddElement(root, "Dialog", {0, 0, 400, 400});
    dialog.object().AddBehaviour<CanvasGroup>().alpha = 0.5f;
    dialog.object().AddBehaviour<Image>();
    auto& view = AddElement(dialog.object(), "View", {50, 50, 300, 300});
    view.object().AddBehaviour<ScrollRect>();
    AddElement(view.object(), "Row", {0, 0, 300, 100}).object().AddBehaviour<Image>();
    auto& invisible = AddElement(root, "Gone", {0, 0, 400, 400});
    invisible.object().AddBehaviour<CanvasGroup>().alpha = 0;
    invisible.object().AddBehaviour<Image>();

    canvas.Draw(painter);
    // The first rect is the dialog's own image, already inside its group's fade; the second is the
    // row within the scroll view's clip. Gone, at alpha 0, leaves no call, not even an opacity
    // pair.
    EXPECT_EQ(painter.Kinds(), (Strings{"opacity", "rect", "clip", "rect", "unclip", "unopacity"}));
    EXPECT_FLOAT_EQ(painter.calls[0].value, 0.5f);
    EXPECT_TRUE(Near(painter.calls[2].rect, {50, 50, 300, 300}));

    // A scroll view whose viewport is a child leaves the clipping to that child's mask.
    painter.calls.clear();
    auto* scroll = view.object().GetBehaviour<ScrollRect>();
    auto& inner = AddElement(view.object(), "Viewport", {0, 0, 300, 300});
    scroll->viewport = &inner;
    inner.object().AddBehaviour<RectMask>();
    canvas.Draw(painter);
    // Row is still a direct child of View and older than Viewport, so it draws first and
    // unclipped; the mask then brackets an empty viewport.
    EXPECT_EQ(painter.Kinds(), (Strings{"opacity", "rect", "rect", "clip", "unclip", "unopacity"}));
}

TEST_F(UiCanvasDrawTest, ImageFillsAndKeepsAspect) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        bool fromEnd;
        Rect expected;
    };
    // A quarter of 400 is 100, starting at x = 100, or at 100 + 400 - 100 = 400 from the end. Half
    // of 50 is 25, and the bottom half starts at y = 125 because canvas y grows downwards. An
    // amount of 3 counts as 1.
    const Case cases[] = {
        {"no fill", FillMethod::None, 0.25f, false, {100, 100, 400, 50}},
        {"loading bar at a quarter", FillMethod::Horizontal, 0.25f, false, {100, 100, 100, 50}},
        {"from the right", FillMethod::Horizontal, 0.25f, true, {400, 100, 100, 50}},
        {"vertical from the bottom", FillMethod::Vertical, 0.5f, false, {100, 125, 400, 25}},
        {"over full", FillMethod::Horizontal, 3, false, {100, 100, 400, 50}},
    };
    auto& bar = AddElement(root, "Bar", {100, 100, 400, 50});
    auto& image = bar.object().AddBehaviour<Image>();
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        image.fillFromEnd = c.fromEnd;
        painter.calls.clear();
        canvas.Draw(painter);
        ASSERT_EQ(painter.calls.size(), 1u) << c.name;
        EXPECT_TRUE(Near(painter.calls[0].rect, c.expected)) << c.name;
    }
    image.fillMethod = FillMethod::Horizontal;
    image.fillAmount = 0;
    painter.calls.clear();
    canvas.Draw(painter);
    EXPECT_TRUE(painter.calls.empty()) << "an empty bar draws nothing";

    // A sprite keeps its box's shape, centred; a partial fill clips it.
    Sprite square;
    square.size = {1, 1};
    image.sprite = &square;
    image.preserveAspect = true;
    // Horizontal filling from the left carries over from above. The square fits the 50-high box at
    // x = 100 + (400 - 50) / 2 = 275. The clip keeps half of the square's width, 25, not half of
    // the bar's, and the sprite is still drawn at full size.
    image.fillAmount = 0.5f;
    painter.calls.clear();
    canvas.Draw(painter);
    ASSERT_EQ(painter.Kinds(), (Strings{"clip", "sprite", "unclip"}));
    EXPECT_TRUE(Near(painter.calls[0].rect, {275, 100, 25, 50}));
    EXPECT_TRUE(Near(painter.calls[1].rect, {275, 100, 50, 50}));
}

TEST_F(UiCanvasDrawTest, CanvasesDrawBySortOrder) {
    SceneObject overlayRoot("Overlay");
    auto& overlay = overlayRoot.AddBehaviour<Canvas>();
    overlay.sortOrder = 5;
    overlayRoot.AddBehaviour<Image>().color = Color{1, 0, 0, 1};
    root.AddBehaviour<Image>().color = Color{0, 1, 0, 1};
    canvas.sortOrder = 1;

    // DrawAll takes no list, so it has to find both canvases itself; order 1 draws before 5, which
    // leaves the overlay on top.
    Canvas::DrawAll(painter);
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(painter.calls[1].color, (Color{1, 0, 0, 1}));

    painter.calls.clear();
    canvas.sortOrder = 9;
    overlayRoot.SetActive(false);
    Canvas::DrawAll(painter);
    ASSERT_EQ(painter.calls.size(), 1u);
}

}  // namespace
