#pragma once
// On each section of a MenuSystem: scales and fades the section by its distance from the centre
// of the view, hides its heavy content once faded out, and says when it arrives at the centre.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace engine
class MenuSystem;

class MenuElement : public engine::Behaviour {
public:
    static constexpr float kSelectedZone = 15;      // canvas units from the centre
    static constexpr float kHiddenOpacity = 0.04f;  // contentToDisable goes at or below this

    bool horizontal = true;
    engine::SceneObject* contentToScale = nullptr;
    engine::SceneObject* contentToDisable = nullptr;
    bool dontScale = false, dontFade = false, dontDisable = false;
    bool thisElementIsSelected = false;

    // "OnHighlightedOnMenuSystem": the section came to the centre (once per arrival).
    engine::Event<> highlighted;

    void Start() override;
    void Update(float dt) override;
    void OnEnable() override { thisElementIsSelected = false; }

    MenuSystem* parentSystem() const { return parentSystem_; }

private:
    MenuSystem* parentSystem_ = nullptr;
    engine::ui::RectTransform* rect_ = nullptr;
    engine::ui::RectTransform* content_ = nullptr;
    engine::ui::CanvasGroup* group_ = nullptr;
};
