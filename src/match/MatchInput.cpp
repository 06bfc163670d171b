#include "match/MatchInput.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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

    // Played with keys, mouse or a gamepad, the sticks only get in the way of the view: faded. A
    // finger on the screen brings them back at once, and touch play never fades them.
    bool finger = false;
    for (const auto& [id, at] : in.pointersDown()) finger = finger || id != engine::Input::kMousePointer;
    if (finger)
        desktopControls_ = false;
    else if (moveRequest_.SqrLength() > 0 || aimRequest_.SqrLength() > 0 || mouseAiming_)
        desktopControls_ = true;
    const float alpha = desktopControls_ ? kDesktopStickAlpha : 1.0f;
    for (VirtualJoystick* stick : {movementStick, aimStick})
        if (stick)
            if (auto* group = stick->object().GetBehaviour<engine::ui::CanvasGroup>()) group->alpha = alpha;
}

void MatchInput::OnDisable() {
    Drive(movementStick, {}, false, movingHeld_);
    Drive(aimStick, {}, false, aimingHeld_);
    mouseWasDown_ = mouseOnArena_ = mouseAiming_ = false;
    moveRequest_ = aimRequest_ = {};
}
