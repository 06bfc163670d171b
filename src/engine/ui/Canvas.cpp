#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

void Canvas::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    static std::vector<Canvas*> sorted;
    sorted = Registry();  // keeps its room between frames
    // An insertion sort: stable, in place, and quick on the few, nearly always ordered canvases.
    for (size_t i = 1; i < sorted.size(); ++i)
        for (size_t j = i; j > 0 && sorted[j]->sortOrder < sorted[j - 1]->sortOrder; --j)
            std::swap(sorted[j], sorted[j - 1]);
    return sorted;
}

void Canvas::DrawAll(Painter& painter) {
    for (Canvas* c : ActiveCanvases()) c->Draw(painter);
}

bool Canvas::ClipsChildren(const SceneObject& o) {
    for (auto& b : o.behaviours()) {
        if (!b->enabled()) continue;
        if (dynamic_cast<const RectMask*>(b.get())) return true;
        if (auto* s = dynamic_cast<const ScrollRect*>(b.get()))
            if (!s->viewport || &s->viewport->object() == &o) return true;
    }
    return false;
}

void Canvas::UpdateLayout() { ForceLayout(object()); }

void Canvas::Draw(Painter& painter) {
    if (!isActiveAndEnabled()) return;
    size = painter.canvasSize();
    UpdateLayout();
    CanvasFrame whole = RectTransform::FrameOf(object());
    DrawObject(object(), painter, whole);
}

void Canvas::DrawObject(SceneObject& o, Painter& painter, const CanvasFrame& parentFrame) {
    if (!o.activeSelf()) return;
    auto* group = o.GetBehaviour<CanvasGroup>();
    bool faded = group && group->enabled();
    if (faded) {
        if (group->alpha <= 0) return;
        painter.PushOpacity(std::min(group->alpha, 1.0f));
    }
    CanvasFrame frame = RectTransform::ChildFrame(parentFrame, o);
    Rect rect = frame.canvasRect();
    for (size_t i = 0; i < o.behaviours().size(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(o.behaviours()[i].get()); g && g->enabled()) g->Paint(painter, rect);
    bool clip = ClipsChildren(o);
    if (clip) painter.PushClip(rect);
    for (size_t i = 0; i < o.childCount(); ++i) DrawObject(*o.child(i), painter, frame);
    if (clip) painter.PopClip();
    if (faded) painter.PopOpacity();
}

}  // namespace engine::ui
