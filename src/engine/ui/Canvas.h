#pragma once
// Root of one screen's element tree. Its size is the painter's canvas (the 1920x1080 reference,
// wider on wider screens). Children draw in order, later siblings on top; canvases draw by
// sortOrder, higher on top (and first for pointers).
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas final : public Behaviour {
public:
    static constexpr Vec2 kReferenceSize{1920, 1080};

    // Showing, hiding or resizing the canvas changes its tree's layout.
    bool ShapesLayout() const override { return true; }

    Vec2 size = kReferenceSize;
    int sortOrder = 0;

    // Takes the painter's canvas size, runs the layout pass, then draws the active tree.
    void Draw(Painter& painter);
    // Lays out every list in the tree (also run by Draw and by the EventSystem).
    void UpdateLayout();
    // The same, only when the tree changed shape (or the canvas its size) since it was last laid
    // out: the EventSystem's pass, which runs every frame, headless too.
    void UpdateLayoutIfChanged();

    // Enabled canvases on active objects, lowest sortOrder first (ties: the older first). The list
    // is reused by the next call.
    static const std::vector<Canvas*>& ActiveCanvases();
    static void DrawAll(Painter& painter);
    // Whether this object clips its children (a RectMask, or a ScrollRect that is its own viewport).
    static bool ClipsChildren(const SceneObject& o);

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t laidOutStamp_ = ~uint64_t{0};  // the tree's layout stamp when last laid out
    Vec2 laidOutSize_;
    void DrawObject(SceneObject& o, Painter& painter, const CanvasFrame& parentFrame);
};

}  // namespace engine::ui
