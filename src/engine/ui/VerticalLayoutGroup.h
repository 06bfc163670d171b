#pragma once
// Children stacked top to bottom.
#include "engine/ui/LinearLayoutGroup.h"

namespace engine::ui {

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

}  // namespace engine::ui
