/*
 * Keeps one index, the section in front, and moves a strip of sections so that this section comes
 * into view. Layout gives the strip its length, and every position after that is a fraction from 0
 * to 1 of the distance the strip can travel. Buttons, tabs and finished swipes change the index;
 * Update turns it into a target fraction and eases towards it, except while a finger holds the
 * strip. The background and the tab slider read the strip's real position, so they follow drags as
 * well as easing. Layout has to run before any index is turned into a position, because it counts
 * the sections.
 */
#include "ui/MenuSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using engine::SceneObject;
using engine::Vec2;
using engine::ui::CanvasGroup;
using engine::ui::RectTransform;

void MenuSystem::Start() {
    if (customWidthModifier == 0) std::fprintf(stderr, "Custom width modifier not set!!\n");
    LayOut();
    if (forceToHoriIndexAtStart >= 0) ForceToIndex(forceToHoriIndexAtStart, true);
    // Needed even when no start index is forced, since ForceToIndex is then skipped and no section
    // would have been chosen for input.
    HandleInteractables();
}

void MenuSystem::LayOut() {
    if (!contentToMove) return;
    const RectTransform* ref = canvasRefe ? canvasRefe : object().GetBehaviour<RectTransform>();
    if (!ref) return;
    const Vec2 view = ref->size();
    const float s = horizontal ? view.x : view.y;
    // The work is repeated only when the size along the menu's axis changes, and the sections are
    // counted again only then.
    if (s == laidOutFor_) return;
    laidOutFor_ = s;
    sectionWidthUnchanged = s;
    sectionWidth = s * customWidthModifier;
    margin_ = std::round(sectionWidth * (1 - customWidthModifier) * 0.5f);
    SceneObject& content = contentToMove->object();
    activeElements = static_cast<int>(content.childCount());
    // The content hangs from the view's top left; sections follow each other from there.
    const float length = 2 * margin_ + sectionWidth * static_cast<float>(activeElements);
    contentToMove->anchorMin = contentToMove->anchorMax = {0, 1};
    contentToMove->pivot = {0, 1};
    contentToMove->sizeDelta = horizontal ? Vec2{length, view.y} : Vec2{view.x, length};
    for (int i = 0; i < activeElements; ++i) {
        auto* rt = content.child(static_cast<size_t>(i))->GetBehaviour<RectTransform>();
        if (!rt) continue;
        const float at = margin_ + sectionWidth * (static_cast<float>(i) + 0.5f);
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = horizontal ? Vec2{sectionWidth, view.y} : Vec2{view.x, sectionWidth};
        rt->anchoredPosition = horizontal ? Vec2{at, -view.y / 2} : Vec2{view.x / 2, -at};
    }
    if (bottomBarSliderToMove && bottomBar && activeElements > 0)
        bottomBarSliderToMove->sizeDelta.x = bottomBar->size().x / static_cast<float>(activeElements);
    // The travel has just changed, so the same fraction is applied again to keep the same section
    // in view.
    SetNormalizedPosition(currentX);
}

float MenuSystem::Travel() const {
    const float length = 2 * margin_ + sectionWidth * static_cast<float>(activeElements);
    return std::max(0.0f, length - sectionWidthUnchanged);
}

float MenuSystem::NormalizedPosition() const {
    if (!contentToMove) return 0;
    const float travel = Travel();
    if (travel <= 0) return 0;
    const float along = horizontal ? -contentToMove->anchoredPosition.x : contentToMove->anchoredPosition.y;
    return along / travel;
}

// With three sections of 1000 units in a 1000 unit view the travel is 2000, so p = 0.5 shifts the
// strip by 1000 and shows the middle one. A horizontal strip moves to negative x, a vertical one
// to positive y.
void MenuSystem::SetNormalizedPosition(float p) {
    if (!contentToMove) return;
    const float along = p * Travel();
    if (horizontal)
        contentToMove->anchoredPosition = {-along, 0};
    else
        contentToMove->anchoredPosition = {0, along};
}

// The index must lie between 0 and activeElements - 1. Unless `instant` is set the strip stays
// where it is and Update eases it over; in both cases input and the section event switch at once.
void MenuSystem::ForceToIndex(int index, bool instant) {
    currentHoriIndex = index;
    wantedX = activeElements > 1 ? static_cast<float>(index) / static_cast<float>(activeElements - 1) : 0;
    if (instant) currentX = wantedX;
    SetNormalizedPosition(currentX);
    OnEnterSection();
}

void MenuSystem::NextSection() {
    if (currentHoriIndex < activeElements - 1) ForceToIndex(currentHoriIndex + 1, false);
}

void MenuSystem::PreviousSection() {
    if (currentHoriIndex > 0) ForceToIndex(currentHoriIndex - 1, false);
}

void MenuSystem::TabPressed(int tabIndex) {
    // Only the index changes here; Update derives the new target from it on the next frame.
    currentHoriIndex = tabIndex;
    OnEnterSection();
}

void MenuSystem::OnEnterSection() {
    HandleInteractables();
    // The badges refresh here: whoever builds the menu connects them.
    sectionEntered.Fire(currentHoriIndex);
}

void MenuSystem::HandleInteractables() {
    if (!contentToMove) return;
    SceneObject& content = contentToMove->object();
    for (size_t i = 0; i < content.childCount(); ++i)
        if (auto* group = content.child(i)->GetBehaviour<CanvasGroup>())
            group->interactable = static_cast<int>(i) == currentHoriIndex;
}

void MenuSystem::Update(float dt) {
    LayOut();
    swipeDuration += dt;
    if (activeElements > 1) wantedX = static_cast<float>(currentHoriIndex) / static_cast<float>(activeElements - 1);
    // The share is taken once per call and not scaled by dt, so the easing speed follows the frame
    // rate.
    currentX = engine::Lerp(currentX, wantedX, horizontal ? kEaseHorizontal : kEaseVertical);
    // During a drag the finger owns the position, and writing the eased value would pull the strip
    // away from it.
    if (!swiping) SetNormalizedPosition(currentX);

    const float c = NormalizedPosition();
    if (backroundToMove) {
        backroundToMove->anchoredPosition = {-(0.5f - c) * backgroundMoveAmount, 0};
        // The scale runs from 1.1 at the first section to 0.9 at the last.
        const float s = (0.5f - c) * 0.2f + 1;
        backroundToMove->object().SetLocalScale({s, s});
    }
    if (bottomBarSliderToMove && bottomBar && activeElements > 0) {
        const float b = bottomBar->size().x;
        // For a bar 1000 wide with four sections the slider is 250 wide and runs from -375 to 375,
        // staying inside the bar at both ends.
        bottomBarSliderToMove->anchoredPosition.x = (c - 0.5f) * (b - b / static_cast<float>(activeElements));
    }
}

void MenuSystem::OnBeginDrag(const engine::ui::PointerEvent& e) {
    if (swiping) return;  // one finger swipes at a time
    dragPointer_ = e.pointerId;
    swipeDuration = 0;
    swiping = true;
    startHori = NormalizedPosition();
}

void MenuSystem::OnDrag(const engine::ui::PointerEvent& e) {
    if (!swiping || e.pointerId != dragPointer_) return;
    // The content follows the finger, held inside the first and last sections.
    const float travel = Travel();
    if (travel <= 0) return;
    // The pointer's movement is divided by the canvas scale to match the units of the travel.
    const Vec2 scale = RectTransform::CanvasScaleOf(object());
    const float moved = horizontal ? e.delta.x / std::max(scale.x, 1e-6f) : e.delta.y / std::max(scale.y, 1e-6f);
    SetNormalizedPosition(engine::Clamp01(NormalizedPosition() - moved / travel));
}

void MenuSystem::OnEndDrag(const engine::ui::PointerEvent& e) {
    if (!swiping || e.pointerId != dragPointer_) return;
    swiping = false;
    dragPointer_ = -1;
    const float p = NormalizedPosition();
    // Easing starts from where the finger let go; without this the strip would jump back to the
    // old eased position.
    wantedX = currentX = p;
    // A quick flick needs less distance than a slow drag: 0.2 s asks for 0.03 of the travel, 0.6 s
    // or more for 0.07. However far the strip went, the index moves by one step.
    const float threshold = std::min(swipeDuration / 10, 0.06f) + 0.01f;
    const int before = currentHoriIndex;
    if (std::fabs(startHori - p) > threshold && allowMenuListMoving) currentHoriIndex += p > startHori ? 1 : -1;
    // A step past either end is undone here, and the inner max keeps the range valid when there
    // are no sections.
    currentHoriIndex = std::clamp(currentHoriIndex, 0, std::max(0, activeElements - 1));
    if (currentHoriIndex != before) OnEnterSection();
    HandleInteractables();
}

void MenuSystem::OnDisable() {
    // A drag cut short (the menu hidden under a finger) lets the easing take the view back.
    swiping = false;
    dragPointer_ = -1;
}
