#pragma once
// A list inside a menu section: a drag across the list's own direction is handed to the enclosing
// handlers (the swipe menu), so a vertical list never swallows the menu's sideways swipes.
#include "engine/ui/ScrollRect.h"

class ScrollRectEx : public engine::ui::ScrollRect {
public:
    bool routeToParent = false;

    void OnBeginDrag(const engine::ui::PointerEvent& e) override;
    void OnDrag(const engine::ui::PointerEvent& e) override;
    void OnEndDrag(const engine::ui::PointerEvent& e) override;
};
