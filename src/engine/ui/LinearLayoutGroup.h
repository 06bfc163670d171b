#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

// One row or one column; shared by the horizontal and vertical groups.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Children take the group's inner size across the list.
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    // With control along the list as well: children share out the free length.
    bool childForceExpand = false;

    void ApplyLayout() override;
    Vec2 PreferredSize() const override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    std::vector<Item>& SizedItems(Vec2 inner) const;
    bool vertical_;
};

}  // namespace engine::ui
