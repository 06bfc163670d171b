#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {

namespace {
// Enabled canvases in the order they were enabled; `version` counts the changes.
struct Registry {
    std::vector<Canvas*> canvases;
    uint64_t version = 0;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

void Canvas::OnEnable() {
    auto& r = TheRegistry();
    if (std::find(r.canvases.begin(), r.canvases.end(), this) == r.canvases.end()) {
        r.canvases.push_back(this);
        ++r.version;
    }
}

void Canvas::OnDisable() {
    auto& r = TheRegistry();
    auto it = std::remove(r.canvases.begin(), r.canvases.end(), this);
    if (it != r.canvases.end()) {
        r.canvases.erase(it, r.canvases.end());
        ++r.version;
    }
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    // Sorted again only when a canvas came or went or a sortOrder changed: the interface asks
    // every frame, and almost never finds a change.
    static std::vector<Canvas*> sorted;
    static std::vector<int> sortedOrders;  // each one's sortOrder when sorted
    static uint64_t sortedAt = ~uint64_t{0};
    const Registry& r = TheRegistry();
    bool same = sortedAt == r.version;
    for (size_t i = 0; same && i < sorted.size(); ++i) same = sorted[i]->sortOrder == sortedOrders[i];
    if (same) return sorted;
    sorted = r.canvases;  // keeps its room between changes
    // An insertion sort: stable, in place, and quick on the few, nearly always ordered canvases.
    for (size_t i = 1; i < sorted.size(); ++i)
        for (size_t j = i; j > 0 && sorted[j]->sortOrder < sorted[j - 1]->sortOrder; --j)
            std::swap(sorted[j], sorted[j - 1]);
    sortedOrders.clear();
    for (Canvas* c : sorted) sortedOrders.push_back(c->sortOrder);
    sortedAt = r.version;
    return sorted;
}

void Canvas::DrawAll(Painter& painter) {
    for (Canvas* c : ActiveCanvases()) c->Draw(painter);
}

bool Canvas::ClipsChildren(const SceneObject& o) {
    for (auto& b : o.behaviours()) {
        if (!b->enabled()) continue;
        if (SceneObject::As<RectMask>(b.get())) return true;
        if (auto* s = SceneObject::As<ScrollRect>(b.get()))
            if (!s->viewport || &s->viewport->object() == &o) return true;
    }
    return false;
}

void Canvas::UpdateLayout() {
    // Taken before the pass: a pass that changes the tree's shape itself leaves it to run again.
    laidOutStamp_ = object().layoutStamp();
    laidOutSize_ = size;
    ForceLayout(object());
}

void Canvas::UpdateLayoutIfChanged() {
    if (object().layoutStamp() != laidOutStamp_ || size != laidOutSize_) UpdateLayout();
}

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
