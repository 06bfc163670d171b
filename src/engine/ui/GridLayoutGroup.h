#pragma once
// Equal cells, filled row by row from the top left. columnCount 0 fits as many columns as the
// width allows.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int columnCount = 0;

    void ApplyLayout() override;
    Vec2 PreferredSize() const override;
    int Columns() const;
};

}  // namespace engine::ui
