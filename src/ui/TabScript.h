#pragma once
// One tab of the menu's tab bar: lights its highlight, lifts its symbol and shows its label as
// the menu's view comes to its section. Tabs count from the right: sibling 0 is lit at the last
// section, so the bar lists its tabs right to left.
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace engine
class MenuSystem;

class TabScript : public engine::Behaviour {
public:
    MenuSystem* controller = nullptr;
    engine::ui::CanvasGroup* selected = nullptr;
    engine::ui::CanvasGroup* symbolCanvasGrp = nullptr;
    engine::ui::RectTransform* symbolToMove = nullptr;
    engine::ui::RectTransform* textToMove = nullptr;
    int tabindex = 0;

    // How lit a tab is at view position p: 1 on its own section, 0 from one section away.
    static float Highlight(int tabIndex, int sections, float p);

    void PressThisTab() {}
    void Start() override;
    void Update(float dt) override;
};
