#include "engine/ui/Layout.h"

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

namespace {
void ApplyGroups(SceneObject& o) {
    for (auto& b : o.behaviours())
        if (auto* g = SceneObject::As<LayoutGroup>(b.get()); g && g->enabled()) g->ApplyLayout();
}
void LayoutTree(SceneObject& list) {
    // Down first so that children get the sizes we give them, then again on the way up so that
    // children that fitted themselves to their content are placed at their final sizes.
    ApplyGroups(list);
    for (size_t i = 0; i < list.childCount(); ++i)
        if (list.child(i)->activeSelf()) LayoutTree(*list.child(i));
    ApplyGroups(list);
}

}  // namespace

// A hidden list is laid out too: screens measure their lists before showing them.
void ForceLayout(SceneObject& list) { LayoutTree(list); }

}  // namespace engine::ui
