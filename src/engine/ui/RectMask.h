#pragma once
// Clips the object's children to its rect, for drawing and for pointers (a scroll view's viewport).
#include "engine/core/Behaviour.h"

namespace engine::ui {

class RectMask final : public Behaviour {};

}  // namespace engine::ui
