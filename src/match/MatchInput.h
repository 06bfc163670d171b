#pragma once
// Desktop and gamepad controls for the two sticks, so that they feel like the touch sticks:
//   - WASD / arrows and the gamepad's left stick move (engine::Input::MoveAxis);
//   - the gamepad's right stick aims and fires (AimAxis);
//   - the left mouse button held over the arena (not pressed on an interface element) aims towards
//     the pointer, from the local fighter's place on screen (or the screen centre, where the camera
//     keeps the fighter).
// Fingers need nothing from here: the EventSystem hands each finger to the stick it went down on.
// Runs in Update; the sticks are read by the fighter in the following physics steps.
#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Input;
namespace ui {
class Canvas;
class EventSystem;
}  // namespace ui
}  // namespace engine

class VirtualJoystick;

class MatchInput : public engine::Behaviour {
public:
    // A mouse this close to the aim origin (canvas pixels) aims nowhere, so it does not jitter.
    static constexpr float kMouseDeadZone = 12;
    // The sticks' opacity while keys, mouse or a gamepad drive them (a CanvasGroup on each stick).
    static constexpr float kDesktopStickAlpha = 0.3f;

    VirtualJoystick* movementStick = nullptr;
    VirtualJoystick* aimStick = nullptr;
    // Tells presses on interface elements apart from presses on the arena. Without one every press
    // counts as on the arena.
    engine::ui::EventSystem* eventSystem = nullptr;
    // Null reads engine::Input::Instance().
    engine::Input* input = nullptr;
    // The local fighter's place on the canvas while it is in the arena; empty (or unset) aims from
    // the canvas centre.
    std::function<std::optional<engine::Vec2>()> fighterCanvasPosition;
    // The interface canvas gives the canvas size (it follows the window); without one, canvasSize.
    engine::ui::Canvas* canvas = nullptr;
    engine::Vec2 canvasSize{1920, 1080};

    void Update(float dt) override;
    void OnDisable() override;

    // What this frame's keys and gamepad ask of the sticks (tests read these).
    engine::Vec2 moveRequest() const { return moveRequest_; }
    engine::Vec2 aimRequest() const { return aimRequest_; }
    bool mouseAiming() const { return mouseAiming_; }
    bool desktopControls() const { return desktopControls_; }

private:
    engine::Input& In() const;
    // Whether the mouse holds the arena, and where it sends the aim (y up, length 0..1).
    bool UpdateMouse(engine::Input& in, engine::Vec2& aim);
    void Drive(VirtualJoystick* stick, engine::Vec2 deflection, bool on, bool& held);

    engine::Vec2 moveRequest_, aimRequest_;
    bool mouseWasDown_ = false;
    bool mouseOnArena_ = false;
    bool mouseAiming_ = false;
    bool desktopControls_ = false;  // the last play came from keys, mouse or gamepad, not a finger
    // Holds this behaviour made, so it lets go of only those (the autopilot drives the same sticks).
    bool movingHeld_ = false;
    bool aimingHeld_ = false;
};
