#pragma once
// An on/off switch: a click flips isOn, `graphic` (the check mark) is shown only when on.
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Toggle : public Behaviour, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    SceneObject* graphic = nullptr;
    bool interactable = true;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes and `notify` is set.
    void SetIsOn(bool on, bool notify = true);

    void OnPointerClick(const PointerEvent& e) override;
    void OnEnable() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace engine::ui
