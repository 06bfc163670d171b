/*
 * Turns pointer events into a button's look and its click. Presses are counted rather than
 * flagged, so the pressed look lasts until the last pointer lifts, and every change of state goes
 * through ApplyLook, which derives tint and scale afresh.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine::ui {

std::vector<Button*>& Button::Fresh() {
    static std::vector<Button*> fresh;
    return fresh;
}

Button::Button() { Fresh().push_back(this); }

Button::~Button() {
    // A taken button is no longer in the list, and erasing the end iterator would be undefined.
    if (!fresh_) return;
    auto& fresh = Fresh();
    fresh.erase(std::find(fresh.begin(), fresh.end(), this));
}

Graphic* Button::Target() const { return targetGraphic ? targetGraphic : object().GetBehaviour<Graphic>(); }

void Button::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) pressCount_ = 0;
    ApplyLook();
}

void Button::ApplyLook() {
    bool down = pressed() && interactable_;
    if (Graphic* g = Target()) g->stateTint = !interactable_ ? disabledTint : down ? pressedTint : Color::White();
    // The rest scale is saved only on the way down; a second pointer would otherwise save the
    // shrunken one and shrink it again, 0.95 * 0.95 = 0.9025.
    if (down && !scaled_) {
        restScale_ = object().localScale();
        object().SetLocalScale(restScale_ * pressedScale);
        scaled_ = true;
    } else if (!down && scaled_) {
        object().SetLocalScale(restScale_);
        scaled_ = false;
    }
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    ++pressCount_;
    ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&) {
    // A release can arrive after disabling has zeroed the count.
    if (pressCount_ > 0) --pressCount_;
    ApplyLook();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (interactable_ && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnEnable() { ApplyLook(); }

void Button::OnDisable() {
    // A screen hidden mid-press must not come back shrunk.
    pressCount_ = 0;
    ApplyLook();
}

}  // namespace engine::ui
