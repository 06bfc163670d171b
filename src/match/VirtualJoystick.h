#pragma once
// An on-screen stick: a round background that takes the touch and a knob that follows the finger
// inside it. The touch becomes inputVector (length 0..1, the background's edges give ±1) and
// inputOn says whether the stick is held. The fighter reads both every physics step.
//
// Besides a finger, the keyboard, the mouse over the arena, a gamepad and the headless autopilot
// drive a stick through SetExternalInput, the same way a finger would.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {
class Image;
}

class VirtualJoystick : public engine::Behaviour,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IPointerUpHandler {
public:
    // Knob speed: share of the remaining distance covered per second of frame time.
    static constexpr float kKnobEasing = 20;

    engine::ui::Image* backgroundImage = nullptr;  // its rect is the full deflection
    engine::ui::Image* joystickImage = nullptr;    // the knob, a child centred on the background

    engine::Vec3 inputVector;     // z always 0
    engine::Vec3 stickTargetPos;  // where the knob is heading, from the background's centre
    bool inputOn = false;

    void OnPointerDown(const engine::ui::PointerEvent& e) override;
    void OnDrag(const engine::ui::PointerEvent& e) override;
    void OnPointerUp(const engine::ui::PointerEvent& e) override;
    // The knob follows the finger from its first move, no drag threshold.
    bool UseDragThreshold() const override { return false; }

    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

    // Drives the stick without a finger. `deflection` is where a finger would be, in half-sizes of
    // the background from its centre (so (1, 0) is the right edge); beyond the circle it counts as
    // full deflection. on = false lets go, but only of a hold this call made: a finger on the stick
    // always wins over external input, and a hidden or disabled stick takes none.
    void SetExternalInput(engine::Vec2 deflection, bool on);
    bool heldByPointer() const { return pointerId_ != kNoPointer; }
    bool heldExternally() const { return external_; }

    // Lets go at once: input zero, knob heading back to the centre.
    void Release();
    // Where the knob is now, relative to the background's centre.
    engine::Vec2 knobPosition() const;

private:
    static constexpr int kNoPointer = -1000;
    void ApplyDeflection(engine::Vec2 deflection);

    int pointerId_ = kNoPointer;  // the finger holding the stick
    bool external_ = false;
};
