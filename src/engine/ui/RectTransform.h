#pragma once
// An interface element's rectangle, Unity-like: anchors are fractions of the parent's rect,
// anchoredPosition is the pivot's offset from the anchor reference point, sizeDelta is the size
// beyond the anchors' span. These are in the parent's units with y UP. The object's localScale
// scales the element and its subtree about the pivot (the pressed look of a button).
//
// "Canvas points" are the painter's pixels: origin top left, y down. An object without a
// RectTransform covers its parent's rect; a Canvas object covers the whole canvas.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Painter.h"

namespace engine::ui {

// Where an element lies on the canvas (y up), the scale its subtree is drawn at, and its size
// in its own units. Tree walks pass these down instead of recomputing from the root.
struct CanvasFrame {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 scale{1, 1};
    Vec2 localSize;
    float canvasHeight = 0;
    Rect canvasRect() const { return {x, canvasHeight - (y + h), w, h}; }
};

class RectTransform final : public Behaviour {
public:
    bool ShapesLayout() const override { return true; }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // The rect on the canvas, y down.
    Rect canvasRect() const;
    // Canvas pixels per unit of this element (its scale and its parents' multiplied).
    Vec2 canvasScale() const;
    // Size in this element's own units (before scale).
    Vec2 size() const;
    bool Contains(Vec2 canvasPoint) const;
    // The point relative to the pivot in this element's own units, y up.
    Vec2 ScreenPointToLocal(Vec2 canvasPoint) const;

    // Edge offsets from the anchors (left-bottom and right-top corners), y up.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void SetOffsets(Vec2 newOffsetMin, Vec2 newOffsetMax);

    // Shorthands: fill the parent with insets; a fixed size at an anchor point.
    void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
    void Place(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 elementPivot = {0.5f, 0.5f});

    static Rect CanvasRectOf(const SceneObject& o);
    static CanvasFrame FrameOf(const SceneObject& o);
    // FrameOf with the parent's frame given by `parentFrame(context, parent)` (a walk that keeps
    // the frames it worked out), asked for only where it counts: a canvas does not need it.
    using ParentFrame = CanvasFrame (*)(const void* context, const SceneObject& parent);
    static CanvasFrame FrameOf(const SceneObject& o, ParentFrame parentFrame, const void* context);
    // The frame of `child` given its parent's.
    static CanvasFrame ChildFrame(const CanvasFrame& parent, const SceneObject& child);
    static Vec2 CanvasScaleOf(const SceneObject& o);
};

}  // namespace engine::ui
