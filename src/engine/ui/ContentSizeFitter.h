#pragma once
// Sizes a layout group's own element to fit its children on the chosen axes (a scroll view's
// content growing with its list).
#include "engine/core/Behaviour.h"

namespace engine::ui {

class ContentSizeFitter final : public Behaviour {
public:
    bool ShapesLayout() const override { return true; }
    bool fitWidth = false;
    bool fitHeight = true;
};

}  // namespace engine::ui
