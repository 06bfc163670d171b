/*
 * Turns the menu's view position into one highlight value each frame and drives the tab's alpha,
 * symbol and label from it, so they move in step.
 */
#include "ui/TabScript.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/MenuSystem.h"

float TabScript::Highlight(int tabIndex, int sections, float p) {
    // With one section n - 1 is zero, so this returns before the division.
    if (sections < 2) return 1;
    const float n = static_cast<float>(sections);
    const float at = static_cast<float>(tabIndex) / (n - 1);
    // With 5 sections tab 1 sits at 0.25: p = 0.75 gives 1, p = 0.65 gives 1 - 0.1 / 0.2 = 0.5.
    return engine::Clamp01(1 - std::fabs(at - (1 - p)) / (1 / n));
}

void TabScript::Start() { tabindex = object().GetSiblingIndex(); }

void TabScript::Update(float) {
    if (!controller) return;
    const float a = Highlight(tabindex, controller->activeElements, controller->NormalizedPosition());
    if (selected) selected->alpha = a;
    if (symbolToMove) symbolToMove->anchoredPosition = {0, 18 * a + 10};
    if (symbolCanvasGrp) symbolCanvasGrp->alpha = 0.1f * a + 0.9f;
    if (textToMove) {
        textToMove->anchoredPosition = {0, -20 * a - 30};
        textToMove->object().SetLocalScale({a, a});
    }
}
