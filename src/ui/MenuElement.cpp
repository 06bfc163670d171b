/*
 * Each frame a section measures how far it stands from the middle of the view and turns that one
 * distance into its scale, its fade, whether its heavy content is active, and a single event on
 * arrival. Start finds the neighbours the maths needs by walking up the hierarchy, and Update does
 * nothing until all of them exist and the menu has a width.
 */
#include "ui/MenuElement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/MenuSystem.h"

using engine::ui::CanvasGroup;
using engine::ui::RectTransform;

void MenuElement::Start() {
    // The section's parent is the moving content; the menu sits on the content's parent.
    rect_ = object().GetBehaviour<RectTransform>();
    group_ = object().GetBehaviour<CanvasGroup>();
    if (auto* content = object().parent()) {
        content_ = content->GetBehaviour<RectTransform>();
        if (auto* view = content->parent()) parentSystem_ = view->GetBehaviour<MenuSystem>();
    }
}

void MenuElement::Update(float) {
    if (!parentSystem_ || !rect_ || !content_) return;
    const float w = parentSystem_->sectionWidthUnchanged;
    if (w <= 0) return;
    // Both positions hang from the view's top left with y pointing up, so the centre is at +w/2
    // across but -w/2 down.
    const float c = horizontal ? std::fabs(rect_->anchoredPosition.x + content_->anchoredPosition.x - 0.5f * w)
                               : std::fabs(rect_->anchoredPosition.y + content_->anchoredPosition.y + 0.5f * w);
    if (!dontScale && contentToScale) {
        // At half a width away the scale is 0.9; from a full width on it stays at 0.8.
        const float s = std::max(0.8f, 1 - 0.2f * c / w);
        contentToScale->SetLocalScale({s, s});
    }
    // Without a group the opacity counts as 1, so the content is never switched off.
    float opacity = group_ ? group_->alpha : 1;
    if (!dontFade && group_) {
        opacity = std::max(0.0f, 1 - c / w);
        group_->alpha = opacity;
    }
    if (!dontDisable && contentToDisable) {
        const bool show = opacity > kHiddenOpacity;
        if (contentToDisable->activeSelf() != show) contentToDisable->SetActive(show);
    }
    if (c < kSelectedZone) {
        if (!thisElementIsSelected) {
            thisElementIsSelected = true;
            highlighted.Fire();
        }
    } else {
        thisElementIsSelected = false;
    }
}
