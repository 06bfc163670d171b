/*
 * Eases a button's scale towards a target that depends on whether it is pressed. Update turns the
 * button's pressed state into down and up events, which set the target, and then moves the current
 * scale towards it. AddToEveryButton attaches the behaviour to new buttons.
 */
#include "ui/ButtonScript.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

void ButtonScript::AddToEveryButton(engine::SceneObject& root) {
    // Only buttons made since an earlier pass can lack the feel; those outside `root` wait for theirs.
    engine::ui::Button::TakeNew([&root](engine::ui::Button& button) {
        engine::SceneObject& o = button.object();
        const engine::SceneObject* up = &o;
        while (up && up != &root) up = up->parent();
        // False leaves the button for a later pass with another root.
        if (!up) return false;
        if (!o.GetBehaviour<ButtonScript>()) {
            button.pressedScale = 1;
            o.AddBehaviour<ButtonScript>();
        }
        return true;
    });
}

void ButtonScript::Start() {
    button_ = object().GetBehaviour<engine::ui::Button>();
    if (button_) button_->pressedScale = 1;
}

void ButtonScript::OnPointerDown() {
    wantedScale = kPressed;
    overshootLeft_ = 0;
}

void ButtonScript::OnPointerUp() {
    wantedScale = kOvershoot;
    overshootLeft_ = kOvershootSeconds;
}

void ButtonScript::OnEnable() {
    wantedScale = 1;
    overshootLeft_ = 0;
    wasPressed_ = false;
}

void ButtonScript::Update(float dt) {
    const bool pressed = button_ && button_->pressed();
    if (pressed && !wasPressed_) OnPointerDown();
    if (!pressed && wasPressed_) OnPointerUp();
    wasPressed_ = pressed;
    if (overshootLeft_ > 0) {
        overshootLeft_ -= dt;
        if (overshootLeft_ <= 0) wantedScale = 1;
    }
    // At 60 frames a second a step covers a quarter of the gap. The clamp holds the scale when a
    // long frame makes that factor exceed 1.
    currentScale = std::clamp(currentScale + (wantedScale - currentScale) * (dt * kSpeed), kPressed, kOvershoot);
    object().SetLocalScale({currentScale, currentScale});
}
