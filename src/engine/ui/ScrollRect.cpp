/*
 * Scrolls by changing the content's anchoredPosition, then measuring the content against the view
 * and pushing it back if a gap opened. Drag events move the content at once and add up the
 * distance; Update turns that sum into a velocity while the finger is down and plays it out after
 * the finger lifts.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Rect ScrollRect::ViewRect() const { return RectTransform::CanvasRectOf(viewport ? viewport->object() : object()); }

void ScrollRect::MoveContent(Vec2 canvasDelta) {
    if (!content) return;
    const SceneObject* parent = content->object().parent();
    Vec2 s = parent ? RectTransform::CanvasScaleOf(*parent) : Vec2{1, 1};
    // anchoredPosition is in the parent's units with y up.
    if (s.x != 0) content->anchoredPosition.x += canvasDelta.x / s.x;
    // Subtracted because the delta is y down: at scale 2, 10 pixels down lowers anchoredPosition.y
    // by 5.
    if (s.y != 0) content->anchoredPosition.y -= canvasDelta.y / s.y;
}

Vec2 ScrollRect::Clamp() {
    if (!content) return {};
    Rect view = ViewRect();
    Rect c = content->canvasRect();
    Vec2 fix;
    // With a view 100 high at y 0 and content 300 high, content at y 20 gets a fix of -20, and
    // content at y -250 ends at 50 and gets +50. Content that fits goes to the top whichever way
    // it strayed.
    if (vertical) {
        if (c.h <= view.h || c.y > view.y)
            fix.y = view.y - c.y;
        else if (c.y + c.h < view.y + view.h)
            fix.y = (view.y + view.h) - (c.y + c.h);
    }
    if (horizontal) {
        if (c.w <= view.w || c.x > view.x)
            fix.x = view.x - c.x;
        else if (c.x + c.w < view.x + view.w)
            fix.x = (view.x + view.w) - (c.x + c.w);
    }
    if (fix.x != 0 || fix.y != 0) MoveContent(fix);
    return fix;
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!content) return 1;
    Rect view = ViewRect();
    Rect c = content->canvasRect();
    float range = c.h - view.h;
    if (range <= 0) return 1;
    // Content 300 high at y -50 in a view 100 high at y 0 has a range of 200, giving 0.75.
    return Clamp01(1 - (view.y - c.y) / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!content) return;
    Rect view = ViewRect();
    Rect c = content->canvasRect();
    float range = std::max(0.0f, c.h - view.h);
    float wantedY = view.y - (1 - Clamp01(value)) * range;
    MoveContent({0, wantedY - c.y});
    velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (dragging_) return;  // one finger scrolls at a time
    dragging_ = true;
    dragPointer_ = e.pointerId;
    velocity = {};
    dragSinceUpdate_ = {};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_ || e.pointerId != dragPointer_) return;
    Vec2 d{horizontal ? e.delta.x : 0, vertical ? e.delta.y : 0};
    MoveContent(d);
    Vec2 fix = Clamp();
    // Only the movement left after clamping counts, so pulling against an edge builds up no speed.
    dragSinceUpdate_ += d + fix;
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
    if (e.pointerId != dragPointer_) return;
    dragging_ = false;
    dragPointer_ = -1;
    if (!inertia) velocity = {};
}

void ScrollRect::Update(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // The speed of the finger over the last frame carries on after it lifts.
        velocity = Lerp(velocity, dragSinceUpdate_ / dt, 0.8f);
        dragSinceUpdate_ = {};
        return;
    }
    if (inertia && velocity.SqrLength() > 1) {
        MoveContent(Vec2{horizontal ? velocity.x : 0, vertical ? velocity.y : 0} * dt);
        // The power of dt makes the slowdown the same over a second at any frame rate.
        velocity *= std::pow(decelerationRate, dt);
    } else {
        velocity = {};
    }
    Vec2 fix = Clamp();
    // Reaching an edge ends the glide on that axis only.
    if (fix.x != 0) velocity.x = 0;
    if (fix.y != 0) velocity.y = 0;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    dragPointer_ = -1;
    velocity = {};
}

}  // namespace engine::ui
