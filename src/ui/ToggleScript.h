#pragma once
// An on/off switch's look: a coloured track and a knob at the right (on) or the left (off). It
// follows the Toggle on the same object.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Image;
class RectTransform;
class Toggle;
}  // namespace engine::ui

class ToggleScript : public engine::Behaviour {
public:
    static constexpr float kKnobX = 40;

    engine::ui::RectTransform* toMove = nullptr;
    engine::ui::Image* backgroundColor = nullptr;
    engine::Color onColor{0.298f, 0.851f, 0.392f, 1};
    engine::Color offColor{0.62f, 0.66f, 0.74f, 1};

    void UpdateVisuals(bool on);
    void Start() override;
    void Update(float dt) override;

private:
    engine::ui::Toggle* toggle_ = nullptr;
    int shown_ = -1;
};
