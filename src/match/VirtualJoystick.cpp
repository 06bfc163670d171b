#include "match/VirtualJoystick.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Vec2;
using engine::Vec3;
using engine::ui::RectTransform;

namespace {
RectTransform* RectOf(engine::ui::Image* image) {
    return image ? image->object().GetBehaviour<RectTransform>() : nullptr;
}
}  // namespace

void VirtualJoystick::OnPointerDown(const engine::ui::PointerEvent& e) {
    // A second finger landing on a held stick does not take it over.
    if (heldByPointer() && e.pointerId != pointerId_) return;
    pointerId_ = e.pointerId;
    external_ = false;
    OnDrag(e);
}

void VirtualJoystick::OnDrag(const engine::ui::PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    RectTransform* rect = RectOf(backgroundImage);
    if (!rect) return;
    Vec2 size = rect->size();
    if (size.x <= 0 || size.y <= 0) return;  // no area to measure the touch against
    Vec2 local = rect->ScreenPointToLocal(e.position);
    inputOn = true;
    ApplyDeflection({local.x / size.x * 2, local.y / size.y * 2});
}

void VirtualJoystick::OnPointerUp(const engine::ui::PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    Release();
}

// Only the input here: during teardown the knob may already be gone.
void VirtualJoystick::OnDisable() { Release(); }

void VirtualJoystick::OnEnable() {
    // A hidden stick could not glide back; it shows again centred.
    if (RectTransform* knob = RectOf(joystickImage)) knob->anchoredPosition = {};
}

void VirtualJoystick::SetExternalInput(Vec2 deflection, bool on) {
    if (heldByPointer()) return;
    if (on && !isActiveAndEnabled()) return;  // a hidden stick takes no input
    if (!on) {
        if (external_) Release();
        return;
    }
    external_ = true;
    inputOn = true;
    ApplyDeflection(deflection);
}

void VirtualJoystick::ApplyDeflection(Vec2 deflection) {
    Vec3 v{deflection.x, deflection.y, 0};
    if (v.Length() > 1) v = v.Normalized();  // outside the circle still means full deflection
    inputVector = v;
    Vec2 size{0, 0};
    if (RectTransform* rect = RectOf(backgroundImage)) size = rect->size();
    stickTargetPos = Vec3{v.x * size.x / 3, v.y * size.y / 3, 0};
}

void VirtualJoystick::Release() {
    pointerId_ = kNoPointer;
    external_ = false;
    inputVector = {};
    stickTargetPos = {};
    inputOn = false;
}

Vec2 VirtualJoystick::knobPosition() const {
    RectTransform* knob = RectOf(joystickImage);
    return knob ? knob->anchoredPosition : Vec2{};
}

void VirtualJoystick::Update(float dt) {
    RectTransform* knob = RectOf(joystickImage);
    if (!knob) return;
    float t = engine::Clamp01(dt * kKnobEasing);
    knob->anchoredPosition = engine::Lerp(knob->anchoredPosition, stickTargetPos.xy(), t);
}
