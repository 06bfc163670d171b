/*
 * Feeds an Input by two routes, direct Inject and SetGamepadAxes calls and hand-built SDL events
 * passed to HandleSdlEvent, and reads both back through the same queries. Key edges hold until
 * NewFrame, while held keys and pointers outlast it. Pointer and text events collect until a Take
 * call empties them, so a test that wants only later events has to drain the queue first. The
 * events are handed over directly, without passing through SDL's own queue.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

// One row of the table. `name` serves both as the failure message and, once cleaned up, as the
// test's name, so two rows must still differ after punctuation becomes underscores.
struct AxisCase {
    const char* name;
    std::vector<Key> held;
    Vec2 leftStick;
    Vec2 expected;
};

class InputMoveAxisTable : public ::testing::TestWithParam<AxisCase> {};

TEST_P(InputMoveAxisTable, KeysAndStickMapToMoveAxis) {
    const AxisCase& c = GetParam();
    Input input;
    for (Key k : c.held) input.InjectKey(k, true);
    input.SetGamepadAxes(c.leftStick, {});
    Vec2 m = input.MoveAxis();
    EXPECT_NEAR(m.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(m.y, c.expected.y, 1e-4f) << c.name;
}

// Each axis of a unit-length diagonal, 1/sqrt(2): W and D together give (1, 1), of length 1.414,
// which is scaled back to length 1.
constexpr float kDiag = 0.70710678f;

// The dead zone row has a stick length of about 0.112, under the 0.15 limit. The half-up row works
// out as (0.575 - 0.15) / 0.85 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMoveAxisTable,
    ::testing::Values(AxisCase{"nothing", {}, {}, {0, 0}}, AxisCase{"W is up", {Key::W}, {}, {0, 1}},
                      AxisCase{"S is down", {Key::S}, {}, {0, -1}}, AxisCase{"A is left", {Key::A}, {}, {-1, 0}},
                      AxisCase{"right arrow", {Key::Right}, {}, {1, 0}},
                      AxisCase{"diagonal is not faster", {Key::W, Key::D}, {}, {kDiag, kDiag}},
                      AxisCase{"opposite keys cancel", {Key::A, Key::D}, {}, {0, 0}},
                      AxisCase{"stick inside the dead zone", {}, {0.1f, 0.05f}, {0, 0}},
                      AxisCase{"stick full left", {}, {-1, 0}, {-1, 0}},
                      // Past the dead zone the stick is rescaled: 0.575 is halfway from 0.15 to 1.
                      AxisCase{"stick half up", {}, {0, 0.575f}, {0, 0.5f}},
                      AxisCase{"keys and stick together stay at length 1", {Key::D}, {0, 1}, {kDiag, kDiag}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "W is up"
        // becomes "W_is_up". The cast matters because isalnum is undefined for a negative char.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Input, KeyEdgesLastOneFrame) {
    Input input;
    input.InjectKey(Key::Escape, true);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    input.NewFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    // Released after NewFrame, so the up edge belongs to the current frame and shows at once.
    input.InjectKey(Key::Escape, false);
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Count));
}

// Six calls leave four events: down 0, down 1, move 1, up 0. The hovering move and the release of
// a finger that was never down add nothing.
TEST(Input, PointersQueueInOrderAndTrackHeldFingers) {
    Input input;
    input.InjectPointerMove(0, {5, 5});  // hovering: no event
    input.InjectPointerDown(0, {10, 20});
    input.InjectPointerDown(1, {100, 200});
    input.InjectPointerMove(1, {110, 200});
    input.InjectPointerUp(0, {12, 20});
    input.InjectPointerUp(3, {0, 0});  // never went down
    EXPECT_TRUE(input.IsPointerDown(1));
    EXPECT_FALSE(input.IsPointerDown(0));
    EXPECT_EQ(input.PointerPosition(1), (Vec2{110, 200}));
    auto events = input.TakePointerEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, PointerInput::Kind::Down);
    EXPECT_EQ(events[2].kind, PointerInput::Kind::Move);
    EXPECT_EQ(events[2].pointerId, 1);
    EXPECT_EQ(events[3].kind, PointerInput::Kind::Up);
    EXPECT_EQ(events[3].position, (Vec2{12, 20}));
    EXPECT_TRUE(input.TakePointerEvents().empty());
}

TEST(Input, SdlEventsReachTheSameState) {
    Input input;
    // Stands in for the screen conversion, so a click at (800, 600) must be stored as (400, 300).
    auto half = [](Vec2 screen) { return screen * 0.5f; };

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    input.HandleSdlEvent(key, half);
    EXPECT_EQ(input.MoveAxis(), (Vec2{-1, 0}));

    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 800;
    mouse.button.y = 600;
    input.HandleSdlEvent(mouse, half);
    EXPECT_TRUE(input.IsPointerDown(Input::kMousePointer));
    EXPECT_EQ(input.PointerPosition(Input::kMousePointer), (Vec2{400, 300}));

    // The mouse copy of a touch is left to the finger events.
    SDL_Event synthetic = mouse;
    // This release would let go of the held button if it were taken for a real one; only `which`
    // tells them apart.
    synthetic.type = SDL_MOUSEBUTTONUP;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    input.HandleSdlEvent(synthetic, half);
    EXPECT_TRUE(input.IsPointerDown(Input::kMousePointer));

    // SDL's vertical stick axis grows downward, so -32767 of 32767 has to come out as +1 once the
    // sign is flipped.
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
    stick.caxis.value = -32767;  // pushed away from the player: up
    input.HandleSdlEvent(stick, half);
    EXPECT_NEAR(input.AimAxis().y, 1, 1e-4f);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "hi", sizeof(text.text.text));
    input.HandleSdlEvent(text, half);
    auto typed = input.TakeTextEvents();
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].text, "hi");
}

// Releases made in another window never arrive: losing focus lets go of whatever was held.
TEST(Input, LosingFocusLetsGoOfEverythingHeld) {
    Input input;
    input.InjectKey(Key::W, true);
    input.InjectKey(Key::Right, true);
    input.InjectPointerDown(Input::kMousePointer, {300, 200});
    input.InjectPointerDown(2, {900, 700});
    // Both sticks are pushed well out, so the zero axes read after the focus loss can't come from
    // the dead zone.
    input.SetGamepadAxes({0.8f, 0}, {0, -0.9f});
    // Drops the two downs from the queue; otherwise the count of releases below would be 4 instead
    // of 2.
    input.TakePointerEvents();
    input.NewFrame();

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleSdlEvent(focus, {});
    EXPECT_EQ(input.MoveAxis(), (Vec2{0, 0}));
    EXPECT_EQ(input.AimAxis(), (Vec2{0, 0}));
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_TRUE(input.GetKeyUp(Key::Right));
    EXPECT_FALSE(input.GetKeyUp(Key::S)) << "a key that was not held does not go up";
    EXPECT_TRUE(input.pointersDown().empty());
    const auto ups = input.TakePointerEvents();  // so the interface hears each release
    ASSERT_EQ(ups.size(), 2u);
    for (const PointerInput& up : ups) EXPECT_EQ(up.kind, PointerInput::Kind::Up);
    // The release carries the place where the pointer was last seen, since a focus event has no
    // position of its own.
    EXPECT_EQ(ups[1].position, (Vec2{900, 700}));

    // Gaining focus again holds nothing new.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    input.HandleSdlEvent(focus, {});
    EXPECT_FALSE(input.GetKey(Key::W));
}

TEST(Input, MouseAsFingerLeavesTheMouseToTheTouchEventsAndShouldersSwipe) {
    Input input;
    // With this set, a mouse press counts only through the touch event SDL makes from it, marked
    // SDL_MOUSE_TOUCHID. Taking both would press two pointers for one click.
    input.mouseIsFinger = true;
    auto same = [](Vec2 screen) { return screen; };
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    input.HandleSdlEvent(mouse, same);
    EXPECT_FALSE(input.IsPointerDown(Input::kMousePointer));
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = SDL_MOUSE_TOUCHID;
    finger.tfinger.fingerId = 0;
    input.HandleSdlEvent(finger, same);
    ASSERT_EQ(input.pointersDown().size(), 1u);
    // The finger gets a pointer id of its own, distinct from the mouse's.
    EXPECT_NE(input.pointersDown().begin()->first, Input::kMousePointer);
    finger.type = SDL_FINGERUP;
    input.HandleSdlEvent(finger, same);
    EXPECT_TRUE(input.pointersDown().empty());

    // The shoulder button arrives as a press of Key::E, so code that reads the key also answers to
    // the gamepad.
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    input.HandleSdlEvent(pad, same);
    EXPECT_TRUE(input.GetKeyDown(Key::E));
}

}  // namespace
