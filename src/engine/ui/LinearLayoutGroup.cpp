/*
 * One layout for both rows and columns: Main picks the axis the children follow, Cross the other.
 * ApplyLayout fits the element to its content, lets SizedItems adjust the children to the space
 * inside the padding, then places them one after another.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Returns a reference so that callers can also assign through it.
float& Main(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }
float& Cross(Vec2& v, bool vertical) { return vertical ? v.x : v.y; }
}  // namespace

Vec2 LinearLayoutGroup::PreferredSize() const {
    const auto& items = Items();
    float main = 0, cross = 0;
    for (auto& it : items) {
        Vec2 s = it.size;
        main += Main(s, vertical_);
        cross = std::max(cross, Cross(s, vertical_));
    }
    if (items.size() > 1) main += spacing * static_cast<float>(items.size() - 1);
    Vec2 out;
    Main(out, vertical_) = main + (vertical_ ? padding.top + padding.bottom : padding.left + padding.right);
    Cross(out, vertical_) = cross + (vertical_ ? padding.left + padding.right : padding.top + padding.bottom);
    return out;
}

std::vector<LayoutGroup::Item>& LinearLayoutGroup::SizedItems(Vec2 inner) const {
    auto& items = Items();
    bool controlMain = vertical_ ? controlChildHeight : controlChildWidth;
    bool controlCross = vertical_ ? controlChildWidth : controlChildHeight;
    float used = 0;
    for (auto& it : items) {
        if (controlCross) Cross(it.size, vertical_) = Cross(inner, vertical_);
        used += Main(it.size, vertical_);
    }
    if (controlMain && childForceExpand && !items.empty()) {
        // Shares the space left over equally: inner 320, three items of 80 and spacing 10 leave
        // 320 - 240 - 20 = 60, so each grows by 20 to 100.
        float free = Main(inner, vertical_) - used - spacing * static_cast<float>(items.size() - 1);
        // Clamped at zero, so items that don't fit keep their sizes and overflow; they are never
        // shrunk.
        float share = std::max(0.0f, free) / static_cast<float>(items.size());
        for (auto& it : items) Main(it.size, vertical_) += share;
    }
    return items;
}

void LinearLayoutGroup::ApplyLayout() {
    auto* rt = object().GetBehaviour<RectTransform>();
    if (!rt) return;
    // Must come before the size is read below, since it may change sizeDelta. It also refills the
    // item buffer, so SizedItems has to run after it.
    FitToContent(PreferredSize());
    Vec2 own = rt->size();
    Vec2 inner{own.x - padding.left - padding.right, own.y - padding.top - padding.bottom};
    auto& items = SizedItems(inner);
    float total = 0;
    for (auto& it : items) total += Main(it.size, vertical_);
    if (items.size() > 1) total += spacing * static_cast<float>(items.size() - 1);

    // Content longer than the inner space makes the difference negative, so centred lists spill
    // out equally at both ends.
    float along = vertical_ ? padding.top + (inner.y - total) * AlignY() : padding.left + (inner.x - total) * AlignX();
    for (auto& it : items) {
        Vec2 topLeft;
        if (vertical_)
            topLeft = {padding.left + (inner.x - it.size.x) * AlignX(), along};
        else
            topLeft = {along, padding.top + (inner.y - it.size.y) * AlignY()};
        PlaceChild(*it.rect, topLeft, it.size);
        along += Main(it.size, vertical_) + spacing;
    }
}

}  // namespace engine::ui
