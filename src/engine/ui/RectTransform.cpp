/*
 * Works out where an element lies on the canvas. A query climbs the parents until it meets a
 * canvas or the root, then places each rectangle inside its parent's frame on the way back down.
 * Frames are kept y up and flipped to y down only when a canvas rect is asked for. Nothing is
 * cached here, so a query repeats the climb; tree walks avoid that by handing in the parent's
 * frame.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
CanvasFrame WholeCanvas(Vec2 s) { return {0, 0, s.x, s.y, {1, 1}, s, s.y}; }

// What an object's frame comes from, in one look at its behaviours: a canvas (anywhere on the
// object) wins over a rectangle; with neither it covers its parent's frame.
struct FrameSource {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
};

FrameSource SourceOf(const SceneObject& o) {
    FrameSource s;
    for (auto& b : o.behaviours()) {
        if (auto* canvas = SceneObject::As<Canvas>(b.get())) return {canvas, nullptr};
        if (!s.rect) s.rect = SceneObject::As<RectTransform>(b.get());
    }
    return s;
}

// A 100 x 100 element centred in an 800 x 600 parent at scale 1 has its pivot at (400, 300) and
// its corner at (350, 250). With localScale 0.5 the size is 50 and the corner (375, 275), so the
// pivot stays put.
CanvasFrame PlaceIn(const CanvasFrame& parent, const RectTransform& rt, const SceneObject& o) {
    Vec2 pmin{parent.x, parent.y}, psize{parent.w, parent.h};
    Vec2 s = parent.scale;
    Vec2 aMin = pmin + psize * rt.anchorMin;
    Vec2 aMax = pmin + psize * rt.anchorMax;
    Vec2 span = aMax - aMin;
    CanvasFrame f;
    f.canvasHeight = parent.canvasHeight;
    // The span is in canvas pixels and sizeDelta in the parent's units, hence the division. A zero
    // scale counts as no span instead of dividing by zero.
    f.localSize = Vec2{s.x != 0 ? span.x / s.x : 0, s.y != 0 ? span.y / s.y : 0} + rt.sizeDelta;
    Vec2 size = f.localSize * s * o.localScale();
    Vec2 pivotPos = aMin + span * rt.pivot + rt.anchoredPosition * s;
    Vec2 min = pivotPos - size * rt.pivot;
    f.x = min.x;
    f.y = min.y;
    f.w = size.x;
    f.h = size.y;
    f.scale = s * o.localScale();
    return f;
}
}  // namespace

CanvasFrame RectTransform::FrameOf(const SceneObject& o, ParentFrame parentFrame, const void* context) {
    const FrameSource s = SourceOf(o);
    if (s.canvas) return WholeCanvas(s.canvas->size);
    const CanvasFrame parent = o.parent() ? parentFrame(context, *o.parent()) : WholeCanvas(Canvas::kReferenceSize);
    return s.rect ? PlaceIn(parent, *s.rect, o) : parent;
}

CanvasFrame RectTransform::FrameOf(const SceneObject& o) {
    // A lambda without captures converts to the plain function pointer; each call climbs one
    // parent.
    return FrameOf(
        o, [](const void*, const SceneObject& parent) { return FrameOf(parent); }, nullptr);
}

CanvasFrame RectTransform::ChildFrame(const CanvasFrame& parent, const SceneObject& o) {
    const FrameSource s = SourceOf(o);
    if (s.canvas) return WholeCanvas(s.canvas->size);
    return s.rect ? PlaceIn(parent, *s.rect, o) : parent;
}

Rect RectTransform::CanvasRectOf(const SceneObject& o) { return FrameOf(o).canvasRect(); }
Vec2 RectTransform::CanvasScaleOf(const SceneObject& o) { return FrameOf(o).scale; }

Rect RectTransform::canvasRect() const { return CanvasRectOf(object()); }
Vec2 RectTransform::canvasScale() const { return CanvasScaleOf(object()); }
Vec2 RectTransform::size() const { return FrameOf(object()).localSize; }

bool RectTransform::Contains(Vec2 canvasPoint) const { return canvasRect().Contains(canvasPoint); }

Vec2 RectTransform::ScreenPointToLocal(Vec2 canvasPoint) const {
    CanvasFrame f = FrameOf(object());
    Vec2 pivotUp{f.x + f.w * pivot.x, f.y + f.h * pivot.y};
    Vec2 pointUp{canvasPoint.x, f.canvasHeight - canvasPoint.y};
    Vec2 d = pointUp - pivotUp;
    return {f.scale.x != 0 ? d.x / f.scale.x : 0, f.scale.y != 0 ? d.y / f.scale.y : 0};
}

void RectTransform::SetOffsets(Vec2 newOffsetMin, Vec2 newOffsetMax) {
    // The inverse of offsetMin and offsetMax. It uses the current pivot, so a pivot changed
    // afterwards shifts the edges.
    sizeDelta = newOffsetMax - newOffsetMin;
    anchoredPosition = newOffsetMin + sizeDelta * pivot;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Right and top are negated because insets point inwards while offsets grow right and up.
    SetOffsets({left, bottom}, {-right, -top});
}

void RectTransform::Place(Vec2 anchor, Vec2 elementSize, Vec2 position, Vec2 elementPivot) {
    anchorMin = anchorMax = anchor;
    pivot = elementPivot;
    sizeDelta = elementSize;
    anchoredPosition = position;
}

}  // namespace engine::ui
