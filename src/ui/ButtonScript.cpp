#include "ui/ButtonScript.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

void ButtonScript::AddToEveryButton(engine::SceneObject& root) {
    if (auto* button = root.GetBehaviour<engine::ui::Button>(); button && !root.GetBehaviour<ButtonScript>()) {
        button->pressedScale = 1;
        root.AddBehaviour<ButtonScript>();
    }
    for (size_t i = 0; i < root.childCount(); ++i) AddToEveryButton(*root.child(i));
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
    currentScale = std::clamp(currentScale + (wantedScale - currentScale) * (dt * kSpeed), kPressed, kOvershoot);
    object().localScale = {currentScale, currentScale};
}
