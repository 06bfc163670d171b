#pragma once
// Per-child overrides for a layout group: preferred size (negative = keep the child's own size)
// and leaving the child out of the list altogether.
#include "engine/core/Behaviour.h"

namespace engine::ui {

class LayoutElement final : public Behaviour {
public:
    bool ShapesLayout() const override { return true; }
    float preferredWidth = -1;
    float preferredHeight = -1;
    bool ignoreLayout = false;
};

}  // namespace engine::ui
