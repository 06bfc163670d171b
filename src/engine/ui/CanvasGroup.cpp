/*
 * Walks from an object up through its parents; one enabled group with interactable off decides,
 * whatever groups nearer the object say.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace engine::ui {

bool CanvasGroup::AllowsInteraction(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        for (auto& b : p->behaviours())
            if (auto* g = dynamic_cast<const CanvasGroup*>(b.get()); g && g->enabled() && !g->interactable)
                return false;
    return true;
}

}  // namespace engine::ui
