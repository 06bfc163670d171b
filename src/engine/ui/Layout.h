#pragma once
#include "engine/core/SceneObject.h"

namespace engine::ui {

// Runs the layout pass of an interface list now, so that its size and its children's positions
// are current within this frame.
void ForceLayout(SceneObject& list);

}  // namespace engine::ui
