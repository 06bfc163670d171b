#include "match/MatchInput.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "match/VirtualJoystick.h"

using engine::Vec2;

engine::Input& MatchInput::In() const { return input ? *input : engine::Input::Instance(); }

void MatchInput::Drive(VirtualJoystick* stick, Vec2 deflection, bool on, bool& held) {
    if (!stick) {
        held = false;
        return;
    }
    if (on) {
        stick->SetExternalInput(deflection, true);
        held = stick->heldExternally();
    } else if (held) {
        stick->SetExternalInput({}, false);
        held = false;
    }
}

bool MatchInput::UpdateMouse(engine::Input& in, Vec2& aim) {
    const int mouse = engine::Input::kMousePointer;
    bool down = in.IsPointerDown(mouse);
    Vec2 pointer = in.PointerPosition(mouse);
    if (down && !mouseWasDown_) {
        // Decided once at the press: a press on a button or a stick stays theirs while held.
        mouseOnArena_ = !eventSystem || eventSystem->Raycast(pointer) == nullptr;
    }
    mouseWasDown_ = down;
    if (!down) mouseOnArena_ = false;
    if (!mouseOnArena_) return false;

    Vec2 size = canvas ? canvas->size : canvasSize;
    Vec2 origin = size / 2;
    if (fighterCanvasPosition)
        if (auto p = fighterCanvasPosition()) origin = *p;
    Vec2 d = pointer - origin;
    d.y = -d.y;  // canvas y runs down, the sticks' y up
    // Full deflection towards the pointer, like a finger pushed to the rim; held still on the
    // fighter it aims nowhere, as a touched but unmoved stick does.
    aim = d.Length() < kMouseDeadZone ? Vec2{} : d.Normalized();
    return true;
}

void MatchInput::Update(float) {
    engine::Input& in = In();

    moveRequest_ = in.MoveAxis();
    Drive(movementStick, moveRequest_, moveRequest_.SqrLength() > 0, movingHeld_);

    Vec2 mouseAim;
    mouseAiming_ = UpdateMouse(in, mouseAim);
    Vec2 padAim = in.AimAxis();
    if (padAim.SqrLength() > 0) {
        aimRequest_ = padAim;
        Drive(aimStick, padAim, true, aimingHeld_);
    } else if (mouseAiming_) {
        aimRequest_ = mouseAim;
        Drive(aimStick, mouseAim, true, aimingHeld_);
    } else {
        aimRequest_ = {};
        Drive(aimStick, {}, false, aimingHeld_);
    }
}

void MatchInput::OnDisable() {
    Drive(movementStick, {}, false, movingHeld_);
    Drive(aimStick, {}, false, aimingHeld_);
    mouseWasDown_ = mouseOnArena_ = mouseAiming_ = false;
    moveRequest_ = aimRequest_ = {};
}
