/*
 * Checks how a VirtualJoystick turns pointer input into a direction vector, a target for its knob
 * and an eased knob position. The Down, Move and Up helpers each inject one pointer event and then
 * run the event system over the canvas, so a test can read the stick's state right after the call.
 * Canvas positions count y downwards, while the stick's vectors count it upwards. The knob's
 * motion is separate from the input: the tests step it by calling Update with a chosen time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/VirtualJoystick.h"

using engine::Vec2;
using namespace engine::ui;

namespace {

// A 400 x 300 stick whose centre is at canvas (500, 600), driven through the real pointer routing.
class JoystickTest : public ::testing::Test {
protected:
    engine::SceneObject root{"Screen"};
    Canvas& canvas = root.AddBehaviour<Canvas>();
    engine::Input input;
    EventSystem events;
    VirtualJoystick* stick = nullptr;

    static constexpr Vec2 kCentre{500, 600};
    static constexpr Vec2 kSize{400, 300};

    void SetUp() override { stick = &MakeStick("Stick", kCentre); }

    VirtualJoystick& MakeStick(const std::string& name, Vec2 centre) {
        auto& o = root.CreateChild(name);
        // The y is negated because the tests count it downwards from the top: a centre of (500,
        // 600) is placed at (500, -600).
        o.AddBehaviour<RectTransform>().Place({0, 1}, kSize, {centre.x, -centre.y});
        auto& bg = o.AddBehaviour<Image>();
        auto& knobObj = o.CreateChild("Knob");
        knobObj.AddBehaviour<RectTransform>().Place({0.5f, 0.5f}, {120, 120});
        auto& knob = knobObj.AddBehaviour<Image>();
        // The knob lies over the middle of the background, so it is kept out of hit testing and a
        // press at the centre lands on the stick's own image.
        knob.raycastTarget = false;
        auto& s = o.AddBehaviour<VirtualJoystick>();
        s.backgroundImage = &bg;
        s.joystickImage = &knob;
        return s;
    }

    void Run() { events.Process(input, {&canvas}); }
    void Down(Vec2 p, int id = 1) {
        input.InjectPointerDown(id, p);
        Run();
    }
    void Move(Vec2 p, int id = 1) {
        input.InjectPointerMove(id, p);
        Run();
    }
    void Up(Vec2 p, int id = 1) {
        input.InjectPointerUp(id, p);
        Run();
    }
};

void ExpectVec(engine::Vec3 v, Vec2 expected) {
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, expected.y, 1e-4f);
    EXPECT_EQ(v.z, 0);
}

}  // namespace

TEST_F(JoystickTest, TouchPositionBecomesAVectorOfAtMostUnitLength) {
    // Offsets are measured in half sizes, then cut to length one: the corner (200, 150) gives (1,
    // -1) with y flipped, whose length is 1.414, hence (0.707, -0.707).
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vec2 offset;  // from the centre on the canvas, y down
        Vec2 expected;
    } cases[] = {
        {"right edge on the centre line", {200, 0}, {1, 0}}, {"top edge", {0, -150}, {0, 1}},
        {"halfway to the left edge", {-100, 0}, {-0.5f, 0}}, {"corner", {200, 150}, {r, -r}},
        {"far outside to the right", {900, 0}, {1, 0}},      {"centre", {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Down(kCentre);
        Move(kCentre + c.offset);
        EXPECT_TRUE(stick->inputOn);
        ExpectVec(stick->inputVector, c.expected);
        // The target is a third of the full size per unit of input: 400 / 3 = 133.3 sideways and
        // 300 / 3 = 100 up or down.
        ExpectVec(stick->stickTargetPos, {c.expected.x * kSize.x / 3, c.expected.y * kSize.y / 3});
        Up(kCentre + c.offset);
    }
}

TEST_F(JoystickTest, PressAloneActsLikeADragToThePressPoint) {
    Down(kCentre + Vec2{100, 0});
    EXPECT_TRUE(stick->inputOn);
    ExpectVec(stick->inputVector, {0.5f, 0});
}

TEST_F(JoystickTest, ReleaseZeroesAtOnceWhileTheKnobGlidesBack) {
    Down(kCentre);
    Move(kCentre + Vec2{200, 0});
    // A second of frames lets the knob settle on its target, so the release below starts from a
    // known 133.3.
    for (int i = 0; i < 60; ++i) stick->Update(1.0f / 60);
    EXPECT_NEAR(stick->knobPosition().x, kSize.x / 3, 0.01f);

    Up(kCentre + Vec2{200, 0});
    EXPECT_FALSE(stick->inputOn);
    ExpectVec(stick->inputVector, {0, 0});
    ExpectVec(stick->stickTargetPos, {0, 0});
    EXPECT_NEAR(stick->knobPosition().x, kSize.x / 3, 0.01f);  // still out: it eases

    const float before = stick->knobPosition().x;
    stick->Update(0.02f);
    // One step covers dt x 20 of the way left: 0.02 x 20 = 0.4, so 133.3 drops to 80.
    EXPECT_NEAR(stick->knobPosition().x, before * (1 - 0.02f * 20), 0.01f);
    stick->Update(1.0f);  // a long frame lands it
    EXPECT_FLOAT_EQ(stick->knobPosition().x, 0);
}

TEST_F(JoystickTest, HidingOrDisablingWhileHeldCountsAsRelease) {
    // Both passes use the same stick, so each ends by making it active and enabled again.
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        Down(kCentre + Vec2{200, 0});
        ASSERT_TRUE(stick->inputOn);
        if (hide)
            stick->object().SetActive(false);
        else
            stick->SetEnabled(false);
        EXPECT_FALSE(stick->inputOn);
        ExpectVec(stick->inputVector, {0, 0});
        Move(kCentre + Vec2{-200, 0});  // the finger keeps moving: nothing arrives
        EXPECT_FALSE(stick->inputOn);
        // Lifts pointer 1 so that the next pass can press with the same id.
        Up(kCentre);
        stick->object().SetActive(true);
        stick->SetEnabled(true);
    }
}

TEST_F(JoystickTest, EachStickFollowsItsOwnFinger) {
    VirtualJoystick& other = MakeStick("Other", {1400, 600});
    Down(kCentre, 1);
    Down({1400, 600}, 2);
    Move(kCentre + Vec2{0, 150}, 1);
    Move({1400 + 200, 600}, 2);
    ExpectVec(stick->inputVector, {0, -1});
    ExpectVec(other.inputVector, {1, 0});
    Up({1600, 600}, 2);
    EXPECT_FALSE(other.inputOn);
    EXPECT_TRUE(stick->inputOn);  // the first finger still holds its stick
}

TEST_F(JoystickTest, ExternalInputDrivesLikeAFingerButAFingerWins) {
    const float r = std::sqrt(0.5f);
    // (2, 2) is longer than one and is cut to unit length, just as a finger's offset is.
    stick->SetExternalInput({2, 2}, true);
    EXPECT_TRUE(stick->inputOn);
    ExpectVec(stick->inputVector, {r, r});

    Down(kCentre + Vec2{-200, 0});  // a finger takes over
    ExpectVec(stick->inputVector, {-1, 0});
    stick->SetExternalInput({0, 1}, true);
    stick->SetExternalInput({}, false);  // neither moves nor releases the finger's hold
    ExpectVec(stick->inputVector, {-1, 0});
    EXPECT_TRUE(stick->inputOn);
    // The finger must be gone before the last check, or its hold would hide what the external
    // input does.
    Up(kCentre);

    stick->object().SetActive(false);
    stick->SetExternalInput({1, 0}, true);  // a hidden stick takes nothing
    EXPECT_FALSE(stick->inputOn);
}
