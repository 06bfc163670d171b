#pragma once
// Group switches for a subtree: opacity multiplied into everything drawn under it, whether its
// elements react to pointers, and whether pointers see it at all (false lets them through to
// what lies below).
#include "engine/core/Behaviour.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // False when an enabled group on the object or above it turns interaction off.
    static bool AllowsInteraction(const SceneObject& o);
};

}  // namespace engine::ui
