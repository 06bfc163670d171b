/*
 * Settles who owns a drag once, from its first delta: the begin handler sets routeToParent, and
 * the move and end handlers follow it, so the whole gesture goes to one side, the list's ancestors
 * or the base ScrollRect.
 */
#include "ui/ScrollRectEx.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

using engine::ui::PointerEvent;

namespace {
// Calls `send` on every enabled handler of kind H on the list's ancestors, parent first, up to the
// canvas.
template <class H, class F>
void ToParents(engine::SceneObject& list, F send) {
    for (engine::SceneObject* o = list.parent(); o; o = o->parent()) {
        for (auto& b : o->behaviours())
            if (b->isActiveAndEnabled())
                if (auto* h = dynamic_cast<H*>(b.get())) send(*h);
        // Checked after the object's own handlers, so those on the canvas object still get the
        // event.
        if (o->GetBehaviour<engine::ui::Canvas>()) break;
    }
}
}  // namespace

void ScrollRectEx::OnBeginDrag(const PointerEvent& e) {
    const float dx = std::fabs(e.delta.x), dy = std::fabs(e.delta.y);
    // A vertical-only list hands over delta (8, 3); (5, 5) stays with the list, as both
    // comparisons are strict.
    routeToParent = (!horizontal && dx > dy) || (!vertical && dx < dy);
    if (routeToParent)
        ToParents<engine::ui::IBeginDragHandler>(object(), [&](auto& h) { h.OnBeginDrag(e); });
    else
        ScrollRect::OnBeginDrag(e);
}

void ScrollRectEx::OnDrag(const PointerEvent& e) {
    if (routeToParent)
        ToParents<engine::ui::IDragHandler>(object(), [&](auto& h) { h.OnDrag(e); });
    else
        ScrollRect::OnDrag(e);
}

void ScrollRectEx::OnEndDrag(const PointerEvent& e) {
    if (routeToParent)
        ToParents<engine::ui::IEndDragHandler>(object(), [&](auto& h) { h.OnEndDrag(e); });
    else
        ScrollRect::OnEndDrag(e);
    routeToParent = false;
}
