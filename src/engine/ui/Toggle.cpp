/*
 * Keeps an on/off state and makes the graphic's active flag follow it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"

namespace engine::ui {

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (isOn_ == on) {
        ShowGraphic();
        return;
    }
    isOn_ = on;
    // Updated before the event, so listeners find the graphic already in its new state.
    ShowGraphic();
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (interactable && isActiveAndEnabled()) SetIsOn(!isOn_);
}

}  // namespace engine::ui
