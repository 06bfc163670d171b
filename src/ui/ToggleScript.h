#pragma once
// An on/off switch's look: a coloured track and a knob at the right (on) or the left (off). It
// follows the Toggle on the same object.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
class RectTransform;
class Toggle;
}  // namespace ui
}  // namespace engine

class ToggleScript : public engine::Behaviour {
public:
    static constexpr float kKnobX = 40;

    engine::ui::RectTransform* toMove = nullptr;
    engine::ui::Image* backgroundColor = nullptr;
    engine::Color onColor{0.298f, 0.851f, 0.392f, 1};
    engine::Color offColor{0.62f, 0.66f, 0.74f, 1};

    // A whole switch (track, knob, Toggle and this look) of kSize at `position` from `anchor`.
    static constexpr engine::Vec2 kSize{160, 80};
    static engine::ui::Toggle& Build(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                                     engine::Vec2 position);

    void UpdateVisuals(bool on);
    void Start() override;
    void Update(float dt) override;

private:
    engine::ui::Toggle* toggle_ = nullptr;
    int shown_ = -1;
};
