#pragma once
// The feel of a button: its visual squeezes while pressed and overshoots briefly on release. The
// press is read from the Button on the same object, so the button keeps its own click handling.
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
}
}  // namespace engine

class ButtonScript : public engine::Behaviour {
public:
    static constexpr float kPressed = 0.89f;
    static constexpr float kOvershoot = 1.03f;
    static constexpr float kOvershootSeconds = 0.1f;
    static constexpr float kSpeed = 15;

    float wantedScale = 1;
    float currentScale = 1;

    // Gives every Button under `root` that has none a ButtonScript (and takes over its pressed
    // scale, so the two never squeeze twice).
    static void AddToEveryButton(engine::SceneObject& root);

    void OnPointerDown();
    void OnPointerUp();
    void Start() override;
    void Update(float dt) override;
    void OnEnable() override;

private:
    engine::ui::Button* button_ = nullptr;
    bool wasPressed_ = false;
    float overshootLeft_ = 0;  // the release sequence: time until the target returns to 1
};
