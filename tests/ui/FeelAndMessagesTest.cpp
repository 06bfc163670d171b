/*
 * Checks the feel of the controls and the pop-up messages by running real frames over a small
 * scene. Input goes straight to the button or toggle, Run lets time pass, and the tests then read
 * the scale, knob position or banner state that the scripts have reached. The pop-up tests pair a
 * PopUpManager, which holds the messages and their state, with the banner that draws them, or use
 * the manager alone.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/ButtonScript.h"
#include "ui/PopUpBanner.h"
#include "ui/PopUpManager.h"
#include "ui/ScreenStyle.h"
#include "ui/ToggleScript.h"

namespace {

using engine::SceneObject;
namespace ui = engine::ui;

class FeelTest : public ::testing::Test {
protected:
    // The clock is shared by the whole process, so each test sets it back before running frames.
    void SetUp() override { engine::Time::Reset(); }
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        // The small margin absorbs the rounding that piles up in t; without it Run(1) could take a
        // 61st frame of 1/60.
        for (float t = 0; t < seconds - 1e-4f; t += dt) loop.RunFrame(dt);
    }
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    // Declared after scene, because the initializer creates the canvas in it.
    SceneObject& canvas = [this]() -> SceneObject& {
        SceneObject& c = scene.root().CreateChild("Canvas");
        c.AddBehaviour<ui::Canvas>();
        return c;
    }();
};

TEST_F(FeelTest, ButtonsSqueezeWhilePressedAndOvershootOnRelease) {
    SceneObject& o = ScreenStyle::Element(canvas, "Button", {0.5f, 0.5f}, {200, 100});
    o.AddBehaviour<ui::Image>();
    auto& button = o.AddBehaviour<ui::Button>();
    ButtonScript::AddToEveryButton(canvas);
    auto* feel = o.GetBehaviour<ButtonScript>();
    ASSERT_NE(feel, nullptr);
    ButtonScript::AddToEveryButton(canvas);  // a second pass adds no second script
    int scripts = 0;
    // GetBehaviour hands back a single script, so a duplicate shows up only by going through the
    // whole list.
    for (auto& b : o.behaviours()) scripts += dynamic_cast<ButtonScript*>(b.get()) != nullptr;
    EXPECT_EQ(scripts, 1);

    const ui::PointerEvent e{};
    button.OnPointerDown(e);
    Run(1);
    EXPECT_NEAR(o.localScale().x, ButtonScript::kPressed, 1e-3f);  // settled, and only once squeezed
    button.OnPointerUp(e);
    Run(0.05f);
    EXPECT_FLOAT_EQ(feel->wantedScale, ButtonScript::kOvershoot);  // rising towards 1.03 ...
    EXPECT_GT(o.localScale().x, 0.95f);
    // 0.05 + 0.07 = 0.12 s since the release, just past the tenth of a second that the overshoot
    // lasts.
    Run(0.07f);
    EXPECT_FLOAT_EQ(feel->wantedScale, 1);  // ... for a tenth of a second
    Run(0.5f);
    EXPECT_NEAR(o.localScale().x, 1, 2e-3f);

    // Pressing again during the overshoot cancels the return and squeezes.
    button.OnPointerUp(e);
    button.OnPointerDown(e);
    Run(0.03f);
    button.OnPointerUp(e);
    button.OnPointerDown(e);
    // Long enough for a return left over from either release to fire: it would have set the target
    // to 1 after 0.1 s, so a target still at kPressed shows that pressing cancelled it.
    Run(0.3f);
    EXPECT_FLOAT_EQ(feel->wantedScale, ButtonScript::kPressed);

    // Hidden while pressed, shown again: back to full size as its target.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_FLOAT_EQ(feel->wantedScale, 1);
}

TEST_F(FeelTest, ButtonsGetTheirFeelOnceTheirTreeIsPassedOver) {
    SceneObject& other = scene.root().CreateChild("OtherCanvas");
    SceneObject& later = ScreenStyle::Element(other, "Later", {0.5f, 0.5f}, {200, 100});
    later.AddBehaviour<ui::Button>();
    SceneObject& gone = ScreenStyle::Element(canvas, "Gone", {0.5f, 0.5f}, {200, 100});
    gone.AddBehaviour<ui::Button>();
    // Destroy only marks the object and the next frame frees it, so gone must not be used after
    // that frame.
    gone.Destroy();
    loop.RunFrame(1.0f / 60.0f);  // frees it before any pass saw it
    SceneObject& here = ScreenStyle::Element(canvas, "Here", {0.5f, 0.5f}, {200, 100});
    auto& hereButton = here.AddBehaviour<ui::Button>();
    SceneObject& dressed = ScreenStyle::Element(canvas, "Dressed", {0.5f, 0.5f}, {200, 100});
    dressed.AddBehaviour<ui::Button>();
    dressed.AddBehaviour<ButtonScript>();

    ButtonScript::AddToEveryButton(canvas);
    EXPECT_NE(here.GetBehaviour<ButtonScript>(), nullptr);
    // A pressedScale of 1 leaves the button's own squeeze without effect, so it does not multiply
    // with the script's.
    EXPECT_FLOAT_EQ(hereButton.pressedScale, 1);
    EXPECT_EQ(later.GetBehaviour<ButtonScript>(), nullptr) << "not under the canvas passed over";
    int scripts = 0;
    for (auto& b : dressed.behaviours()) scripts += dynamic_cast<ButtonScript*>(b.get()) != nullptr;
    EXPECT_EQ(scripts, 1) << "a button that has its feel keeps the one";

    // Moved under the canvas, the waiting button is dressed by the canvas's next pass.
    later.SetParent(canvas);
    ButtonScript::AddToEveryButton(canvas);
    EXPECT_NE(later.GetBehaviour<ButtonScript>(), nullptr);
}

TEST_F(FeelTest, ToggleDrawsItsTrackAndKnob) {
    SceneObject& o = ScreenStyle::Element(canvas, "Switch", {0.5f, 0.5f}, {160, 80});
    auto& toggle = o.AddBehaviour<ui::Toggle>();
    auto& look = o.AddBehaviour<ToggleScript>();
    look.backgroundColor = &o.AddBehaviour<ui::Image>();
    SceneObject& knob = ScreenStyle::Element(o, "Knob", {0.5f, 0.5f}, {70, 70}, {0, 7});
    look.toMove = knob.GetBehaviour<ui::RectTransform>();
    look.UpdateVisuals(true);
    // Repeating the call must not move the knob further: its place is worked out from where it
    // rests, x 0 and y 7, so x stays 40 and does not become 80.
    look.UpdateVisuals(true);
    EXPECT_FLOAT_EQ(look.toMove->anchoredPosition.x, 40);
    EXPECT_FLOAT_EQ(look.toMove->anchoredPosition.y, 7);
    toggle.SetIsOn(false);
    Run(0.05f);  // the switch follows its toggle
    EXPECT_FLOAT_EQ(look.toMove->anchoredPosition.x, -40);
    EXPECT_EQ(look.backgroundColor->color, look.offColor);
}

TEST_F(FeelTest, PopUpShowsOneMessageForThreeSecondsAndTheNewestReplacesIt) {
    auto& popUps = scene.root().CreateChild("PopUpManager").AddBehaviour<PopUpManager>();
    auto& banner = PopUpBanner::Build(canvas, popUps);
    popUps.ShowPopUpMessage("First");
    Run(1);
    popUps.ShowPopUpMessage("Second");
    EXPECT_EQ(banner.popUpMessageText->text, "Second");  // at once, no queue
    // The second message starts the three seconds anew; counted from the first, the banner would
    // have begun to hide by now.
    Run(2.9f);
    EXPECT_EQ(popUps.view.state, 0);  // 3.9 s after the first: still up
    EXPECT_TRUE(banner.popUpMessage->activeSelf());
    Run(0.2f);
    EXPECT_EQ(popUps.view.state, 1);  // 3 s after the second
    // State 1 only begins the hiding; the object is switched off once kHideSeconds have passed,
    // with 0.1 s to spare here.
    Run(PopUpBanner::kHideSeconds + 0.1f);
    EXPECT_FALSE(banner.popUpMessage->activeSelf());
    EXPECT_EQ(popUps.lastMessage(), "Second");
}

TEST_F(FeelTest, PopUpKeepsTheNewestMessagesOldestFirst) {
    auto& popUps = scene.root().CreateChild("PopUpManager").AddBehaviour<PopUpManager>();
    // Five more than are kept, so messages 0 to 4 drop out and the oldest one left is number 5,
    // which is why the loop below compares with i + 5.
    const size_t shown = PopUpManager::kKeptMessages + 5;
    for (size_t i = 0; i < shown; ++i)
        popUps.ShowPopUpMessage("a message long enough for the heap " + std::to_string(i));
    ASSERT_EQ(popUps.messages.size(), PopUpManager::kKeptMessages);
    for (size_t i = 0; i < popUps.messages.size(); ++i)
        EXPECT_EQ(popUps.messages[i], "a message long enough for the heap " + std::to_string(i + 5));
    EXPECT_EQ(popUps.lastMessage(), "a message long enough for the heap " + std::to_string(shown - 1));
    EXPECT_EQ(popUps.view.text, popUps.lastMessage());
}

}  // namespace
