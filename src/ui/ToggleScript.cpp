#include "ui/ToggleScript.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

void ToggleScript::UpdateVisuals(bool on) {
    if (backgroundColor) backgroundColor->color = on ? onColor : offColor;
    if (toMove) toMove->anchoredPosition.x = on ? kKnobX : -kKnobX;
    shown_ = on ? 1 : 0;
}

void ToggleScript::Start() { toggle_ = object().GetBehaviour<engine::ui::Toggle>(); }

void ToggleScript::Update(float) {
    if (toggle_ && shown_ != (toggle_->isOn() ? 1 : 0)) UpdateVisuals(toggle_->isOn());
}
