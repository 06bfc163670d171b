#pragma once
// A label: rich text (colour, bold, size tags and <sprite=N> icons) drawn in the element's rect.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let pointers through to their button
    explicit Text(std::string initial, TextStyle initialStyle = {}) : text(std::move(initial)), style(initialStyle) {
        raycastTarget = false;
    }

    std::string text;
    TextStyle style;  // style.color is multiplied by the graphic's color
    // A one-line label wider than its rect is drawn smaller, down to `minFitScale` of its size, and
    // past that cut with "..." (player names, which may be sixteen wide letters).
    bool fitToWidth = false;
    float minFitScale = 0.6f;

    // What OnPaint draws in a rect `width` wide: the text (possibly cut) and the style (possibly smaller).
    std::string FittedText(Painter& painter, float width, TextStyle& s) const;

    // Size the text needs: wrapped at the element's width when style.wrap is set.
    Vec2 PreferredSize(Painter& painter) const;

protected:
    void OnPaint(Painter& painter, const Rect& rect, Color tint) override;
};

}  // namespace engine::ui
