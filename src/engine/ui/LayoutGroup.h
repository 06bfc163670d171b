#pragma once
// Base of the list layouts. A layout group places its active children (those with a
// RectTransform and no ignoring LayoutElement): it pins each child's anchors and pivot to its
// own top left and sets their positions and, where it controls them, their sizes. The layout
// runs in ForceLayout (Canvas::Draw runs it every frame, the EventSystem before hit tests).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class LayoutGroup : public Behaviour {
public:
    bool ShapesLayout() const override { return true; }
    RectOffset padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;

    // Places the children now (and resizes this element when it has a ContentSizeFitter).
    virtual void ApplyLayout() = 0;
    // The size the children need, padding included, in this element's units.
    virtual Vec2 PreferredSize() const = 0;

protected:
    struct Item {
        RectTransform* rect;
        Vec2 size;
    };
    // The children to place, refilled at each call into one buffer kept by the group.
    std::vector<Item>& Items() const;
    // Fraction 0..1 of the free space left of / above the content for the alignment.
    float AlignX() const;
    float AlignY() const;
    // Resizes our own element to `preferred` on the axes a ContentSizeFitter asks for.
    void FitToContent(Vec2 preferred);
    // Puts a child's top-left corner at `topLeft` (y down from our top left) with `size`.
    static void PlaceChild(RectTransform& child, Vec2 topLeft, Vec2 size);

private:
    mutable std::vector<Item> items_;
};

}  // namespace engine::ui
