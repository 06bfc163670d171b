/*
 * Shared steps of the list layouts: Items gathers the children with their wanted sizes,
 * FitToContent resizes the group itself, and PlaceChild writes each child's final rect.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// The next call overwrites the returned buffer, so finish with it before calling anything that
// gathers items again, such as PreferredSize.
std::vector<LayoutGroup::Item>& LayoutGroup::Items() const {
    std::vector<Item>& items = items_;
    items.clear();
    items.reserve(object().childCount());  // rows shown later find the room already there
    for (auto& c : object().children()) {
        if (!c->activeSelf()) continue;
        auto* rt = c->GetBehaviour<RectTransform>();
        if (!rt) continue;
        Vec2 size = rt->size();
        if (auto* le = c->GetBehaviour<LayoutElement>(); le && le->enabled()) {
            if (le->ignoreLayout) continue;
            if (le->preferredWidth >= 0) size.x = le->preferredWidth;
            if (le->preferredHeight >= 0) size.y = le->preferredHeight;
        }
        items.push_back({rt, size});
    }
    return items;
}

// The enum runs in rows of three, so its order matters: MiddleRight is 5, where 5 % 3 = 2 gives
// 1.0 across and 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::AlignX() const { return static_cast<float>(static_cast<int>(childAlignment) % 3) / 2.0f; }
float LayoutGroup::AlignY() const { return static_cast<float>(static_cast<int>(childAlignment) / 3) / 2.0f; }

void LayoutGroup::FitToContent(Vec2 preferred) {
    auto* fitter = object().GetBehaviour<ContentSizeFitter>();
    auto* rt = object().GetBehaviour<RectTransform>();
    if (!fitter || !fitter->enabled() || !rt) return;
    // The anchors' span stays; sizeDelta makes up the rest.
    Vec2 span = rt->size() - rt->sizeDelta;
    if (fitter->fitWidth) rt->sizeDelta.x = preferred.x - span.x;
    if (fitter->fitHeight) rt->sizeDelta.y = preferred.y - span.y;
}

void LayoutGroup::PlaceChild(RectTransform& child, Vec2 topLeft, Vec2 size) {
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // Anchored y points up while topLeft.y runs down, hence the minus. A 100x40 child with a
    // centred pivot at topLeft (10, 20) gets (60, -40).
    child.anchoredPosition = {topLeft.x + size.x * child.pivot.x, -(topLeft.y + size.y * (1 - child.pivot.y))};
}

}  // namespace engine::ui
