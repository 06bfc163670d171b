#pragma once
// A scroll view: dragging moves `content` inside the viewport, kept so that the content never
// leaves a gap inside it (shorter content sticks to the top / left). Optional inertia after the
// finger lifts. When the viewport is this object it clips the content; otherwise put a RectMask
// on the viewport.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: this object
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    Vec2 velocity;                    // canvas pixels per second, y down

    bool dragging() const { return dragging_; }
    // 1 at the top, 0 at the bottom (1 when the content fits).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    // Moves the content back inside the bounds; returns the correction, canvas pixels.
    Vec2 Clamp();

    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    Rect ViewRect() const;
    void MoveContent(Vec2 canvasDelta);

    bool dragging_ = false;
    int dragPointer_ = -1;
    Vec2 dragSinceUpdate_;
};

}  // namespace engine::ui
