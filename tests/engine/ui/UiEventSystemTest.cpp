/*
 * Feeds made-up pointer events through the input into the event system and checks which UI object
 * reacts and how. Process handles the injected events as one batch, in order, so a single call can
 * carry a full tap or several moves. A press picks its target by raycast, and that pointer's later
 * events stay with it or with a parent that takes over the drag. Probes write down the events they
 * receive, while buttons, toggles and scroll views are judged by their effects. The last test lets
 * a scene update drive the event system instead of calling Process.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace engine::ui;
using uitest::AddElement;
using uitest::Probe;
using Strings = std::vector<std::string>;

namespace {

class UiEventSystemTest : public ::testing::Test {
protected:
    SceneObject root{"Screen"};
    Canvas& canvas = root.AddBehaviour<Canvas>();
    Input input;
    EventSystem events;

    void Run() { events.Process(input, {&canvas}); }
    // Press and release reach Process in the same batch; tests that look at the pressed state run
    // a frame between the two instead.
    void Tap(Vec2 p, int id = 0) {
        input.InjectPointerDown(id, p);
        input.InjectPointerUp(id, p);
        Run();
    }
    Probe& ProbeAt(SceneObject& parent, const std::string& name, Rect r) {
        return AddElement(parent, name, r).object().AddBehaviour<Probe>();
    }
};

TEST_F(UiEventSystemTest, TopmostElementGetsTheClickAndLaterSiblingsAreOnTop) {
    Probe& below = ProbeAt(root, "Below", {100, 100, 300, 300});
    Probe& above = ProbeAt(root, "Above", {200, 200, 300, 300});
    // This point lies in both squares, which overlap from 200 to 400. The hit goes to the later
    // sibling and is not passed on to the one beneath.
    Tap({250, 250});
    EXPECT_EQ(above.events, (Strings{"down", "up", "click"}));
    EXPECT_TRUE(below.events.empty());
    Tap({150, 150});  // only the lower one is here
    EXPECT_EQ(below.events, (Strings{"down", "up", "click"}));
}

TEST_F(UiEventSystemTest, EventsBubbleFromALabelToItsButton) {
    auto& rt = AddElement(root, "Play", {100, 100, 400, 120});
    rt.object().AddBehaviour<Image>();
    int clicks = 0;
    rt.object().AddBehaviour<Button>().onClick.AddListener([&] { ++clicks; });
    auto& label = rt.object().CreateChild("Label");
    label.AddBehaviour<RectTransform>().Stretch();
    auto& text = label.AddBehaviour<Text>("Play");
    text.raycastTarget = true;  // even a label that takes pointers hands the click to its button
    // The stretched label covers the button, so the pointer hits it first and the click climbs to
    // the parent. The count of 1 also shows that it fires once, not once per level.
    Tap({300, 160});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, BlockingImageStopsTheClickAndGroupsDecide) {
    Probe& button = ProbeAt(root, "Button", {100, 100, 300, 300});
    auto& cover = AddElement(root, "Cover", {0, 0, 1920, 1080});
    auto& image = cover.object().AddBehaviour<Image>();

    Tap({200, 200});
    EXPECT_TRUE(button.events.empty()) << "a raycast-target image covers the button";

    image.raycastTarget = false;
    Tap({200, 200});
    EXPECT_EQ(button.events, (Strings{"down", "up", "click"}));

    button.events.clear();
    image.raycastTarget = true;
    auto& group = cover.object().AddBehaviour<CanvasGroup>();
    group.blocksRaycasts = false;
    Tap({200, 200});
    EXPECT_EQ(button.events, (Strings{"down", "up", "click"})) << "a group that lets pointers through";

    // A non-interactable group around the button still takes the pointer but does nothing with it.
    button.events.clear();
    auto& buttonGroup = button.object().AddBehaviour<CanvasGroup>();
    buttonGroup.interactable = false;
    Tap({200, 200});
    EXPECT_TRUE(button.events.empty());
    // The cover's image still has its raycast flag set, but its group lets the ray through. The
    // button remains the hit although its own group keeps the events from it.
    EXPECT_EQ(events.Raycast({200, 200}, {&canvas}), &button.object());
}

TEST_F(UiEventSystemTest, HiddenElementsAndHigherCanvasesDecideTheTarget) {
    Probe& button = ProbeAt(root, "Button", {100, 100, 300, 300});
    SceneObject popupRoot("Popup");
    auto& popup = popupRoot.AddBehaviour<Canvas>();
    popup.sortOrder = 10;
    auto& shade = popupRoot.AddBehaviour<Image>();  // full-screen shade of a dialog
    (void)shade;

    input.InjectPointerDown(0, {200, 200});
    input.InjectPointerUp(0, {200, 200});
    // Run passes only the fixture's canvas, so the popup is handed in here. It stays in the list
    // after it is switched off, which shows that Process itself skips inactive canvases.
    events.Process(input, {&canvas, &popup});
    EXPECT_TRUE(button.events.empty()) << "the dialog canvas on top takes the tap";

    popupRoot.SetActive(false);
    input.InjectPointerDown(0, {200, 200});
    input.InjectPointerUp(0, {200, 200});
    events.Process(input, {&canvas, &popup});
    EXPECT_EQ(button.events, (Strings{"down", "up", "click"}));

    button.events.clear();
    button.object().SetActive(false);
    Tap({200, 200});
    EXPECT_TRUE(button.events.empty());
}

TEST_F(UiEventSystemTest, TwoFingersDragTwoElementsAtOnce) {
    Probe& left = ProbeAt(root, "MoveStick", {0, 580, 500, 500});
    Probe& right = ProbeAt(root, "AimStick", {1420, 580, 500, 500});
    input.InjectPointerDown(1, {250, 830});
    input.InjectPointerDown(2, {1670, 830});
    Run();
    // Each finger moves over the other's side: they keep their own targets.
    input.InjectPointerMove(1, {300, 800});
    input.InjectPointerMove(2, {1600, 860});
    // This point is inside AimStick, which starts at x = 1420, yet the drag stays with MoveStick.
    input.InjectPointerMove(1, {1500, 800});
    Run();
    EXPECT_EQ(left.events, (Strings{"down", "begin", "drag", "drag"}));
    EXPECT_EQ(right.events, (Strings{"down", "begin", "drag"}));
    ASSERT_EQ(left.drags.size(), 2u);
    EXPECT_EQ(left.drags[1].pointerId, 1);
    // The delta runs from the previous move, 1500 - 300 = 1200, not from the press at x = 250,
    // even though both moves came in one frame.
    EXPECT_EQ(left.drags[1].delta, (Vec2{1200, 0}));
    EXPECT_EQ(left.drags[1].pressPosition, (Vec2{250, 830}));
    EXPECT_EQ(right.drags[0].pointerId, 2);

    input.InjectPointerUp(2, {1600, 860});
    Run();
    EXPECT_EQ(right.events.back(), "end");
    EXPECT_EQ(left.events.back(), "drag") << "lifting one finger leaves the other dragging";
    EXPECT_TRUE(events.IsDragging(1));
    input.InjectPointerUp(1, {1500, 800});
    Run();
    EXPECT_EQ(left.events, (Strings{"down", "begin", "drag", "drag", "up", "end"})) << "dragged away: no click";
}

TEST_F(UiEventSystemTest, SmallMovesStillClickPastTheThresholdTheScrollDrags) {
    auto& view = AddElement(root, "List", {100, 100, 400, 400});
    auto& scroll = view.object().AddBehaviour<ScrollRect>();
    auto& content = AddElement(view.object(), "Content", {0, 0, 400, 1000});
    scroll.content = &content;
    auto& item = AddElement(content.object(), "Item", {0, 0, 400, 100});
    item.object().AddBehaviour<Image>();
    auto& button = item.object().AddBehaviour<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    input.InjectPointerDown(0, {200, 150});
    input.InjectPointerMove(0, {200, 144});  // under the threshold
    input.InjectPointerUp(0, {200, 144});
    Run();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(content.canvasRect().y, 100);

    input.InjectPointerDown(0, {200, 150});
    // The press gets a frame of its own so that pressed() can be seen before the drag takes it
    // away.
    Run();
    EXPECT_TRUE(button.pressed());
    input.InjectPointerMove(0, {200, 120});
    Run();
    EXPECT_TRUE(scroll.dragging());
    EXPECT_FALSE(button.pressed()) << "the drag takes the press from the button";
    // The content goes from 100 to 100 - 30 = 70. A move of 6 did not scroll and one of 30 does,
    // so the threshold sits between them.
    EXPECT_FLOAT_EQ(content.canvasRect().y, 70) << "the whole move, threshold included, scrolls";
    input.InjectPointerUp(0, {200, 120});
    Run();
    // The item now spans y 70 to 170, so the release at 120 is still over the button; the drag,
    // not the position, costs it the click.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventSystemTest, LeavingTheElementLosesTheClick) {
    Probe& button = ProbeAt(root, "Button", {100, 100, 100, 100});
    input.InjectPointerDown(0, {150, 150});
    input.InjectPointerMove(0, {150, 250});  // off the button (a drag, too)
    input.InjectPointerMove(0, {150, 150});  // and back
    input.InjectPointerUp(0, {150, 150});
    Run();
    // The moves record drag events as well, so clicks are counted instead of comparing the whole
    // list. Coming back before the release does not restore the click.
    EXPECT_EQ(std::count(button.events.begin(), button.events.end(), "click"), 0);

    button.events.clear();
    input.InjectPointerDown(0, {150, 150});
    // With no move in between there are no drag events, and the position of the release itself
    // decides against the click.
    input.InjectPointerUp(0, {400, 400});  // released elsewhere
    Run();
    EXPECT_EQ(button.events, (Strings{"down", "up"}));
}

TEST_F(UiEventSystemTest, StickWithoutThresholdDragsFromTheFirstMove) {
    Probe& stick = ProbeAt(root, "Stick", {0, 580, 500, 500});
    stick.useThreshold = false;
    input.InjectPointerDown(1, {250, 830});
    // This move of 2 is shorter than the 6 that still passed for a click on the list, so the drag
    // begins here because useThreshold is off.
    input.InjectPointerMove(1, {252, 830});
    Run();
    EXPECT_EQ(stick.events, (Strings{"down", "begin", "drag"}));
    EXPECT_TRUE(events.IsPointerOverUi(1));
}

TEST_F(UiEventSystemTest, DisabledButtonSwallowsAndToggleFlipsItsGraphic) {
    auto& rt = AddElement(root, "Buy", {100, 100, 200, 100});
    auto& image = rt.object().AddBehaviour<Image>();
    auto& button = rt.object().AddBehaviour<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    button.SetInteractable(false);
    // The tint changes inside SetInteractable; no frame has run yet.
    EXPECT_EQ(image.stateTint, button.disabledTint);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);

    auto& toggleRt = AddElement(root, "Music", {500, 100, 100, 100});
    toggleRt.object().AddBehaviour<Image>();
    auto& check = toggleRt.object().CreateChild("Check");
    auto& toggle = toggleRt.object().AddBehaviour<Toggle>();
    toggle.graphic = &check;
    // The listener is added after this call, so seen holds the taps alone: on, then off, back
    // where it began.
    toggle.SetIsOn(false, false);
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    EXPECT_FALSE(check.activeSelf());
    Tap({550, 150});
    Tap({550, 150});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check.activeSelf());
}

TEST_F(UiEventSystemTest, PressedButtonShrinksAndComesBack) {
    auto& rt = AddElement(root, "Play", {100, 100, 200, 100});
    auto& image = rt.object().AddBehaviour<Image>();
    auto& button = rt.object().AddBehaviour<Button>();
    input.InjectPointerDown(0, {200, 150});
    // Down and up are run as separate frames, since a whole tap in one would already have restored
    // the scale and tint.
    Run();
    EXPECT_FLOAT_EQ(rt.object().localScale().x, button.pressedScale);
    EXPECT_EQ(image.stateTint, button.pressedTint);
    input.InjectPointerUp(0, {200, 150});
    Run();
    EXPECT_FLOAT_EQ(rt.object().localScale().x, 1);
    EXPECT_EQ(image.stateTint, Color::White());
}

TEST_F(UiEventSystemTest, ClickThatDestroysItsScreenIsSafe) {
    auto& rt = AddElement(root, "Close", {100, 100, 200, 100});
    rt.object().AddBehaviour<Image>();
    auto& button = rt.object().AddBehaviour<Button>();
    button.onClick.AddListener([&] { rt.object().Destroy(); });  // outside a scene: freed at once
    // The listener frees the button while its click is still being delivered, so the event system
    // must not touch the target after the callback. Here rt and button dangle once Tap returns,
    // which is why the check asks root.
    Tap({150, 150});
    EXPECT_EQ(root.childCount(), 0u);
}

}  // namespace

namespace {

// Uses no fixture, because the fixture's own active canvas would spoil the check that none remain.
TEST(UiEventSystemInScene, UpdateRoutesTheFrameInputToActiveCanvases) {
    engine::Scene scene;
    Input input;
    scene.root().AddBehaviour<EventSystem>(&input);
    auto& screen = scene.root().CreateChild("MainMenu");
    screen.AddBehaviour<Canvas>();
    auto& rt = AddElement(screen, "Play", {100, 100, 300, 100});
    rt.object().AddBehaviour<Image>();
    int clicks = 0;
    rt.object().AddBehaviour<Button>().onClick.AddListener([&] {
        ++clicks;
        screen.Destroy();  // leaving the menu from its own button
    });

    input.InjectPointerDown(0, {200, 150});
    input.InjectPointerUp(0, {200, 150});
    scene.RunUpdate(0.016f);
    // The menu is destroyed from inside the update, and the garbage pass comes after that update
    // has returned.
    scene.CollectGarbage();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Canvas::ActiveCanvases().empty());

    input.InjectPointerDown(0, {200, 150});
    input.InjectPointerUp(0, {200, 150});
    // The same tap again finds no canvas to land on, so the count stays at 1.
    scene.RunUpdate(0.016f);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
