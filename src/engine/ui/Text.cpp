#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Vec2 Text::PreferredSize(Painter& painter) const {
    float wrapWidth = style.wrap ? RectTransform::CanvasRectOf(object()).w : 0;
    return painter.MeasureText(text, style, wrapWidth);
}

std::string Text::FittedText(Painter& painter, float width, TextStyle& s) const {
    if (!fitToWidth || s.wrap || width <= 0) return text;
    const float full = painter.MeasureText(text, s).x;
    if (full <= width) return text;
    // Glyph sizes do not scale exactly with the font size: step down until it fits.
    const float smallest = style.fontSize * minFitScale;
    s.fontSize = std::max(smallest, s.fontSize * width / full);
    while (painter.MeasureText(text, s).x > width && s.fontSize > smallest)
        s.fontSize = std::max(smallest, s.fontSize * 0.92f);
    if (painter.MeasureText(text, s).x <= width) return text;
    // Drop whole characters from the end until the rest and the dots fit.
    std::string cut = text;
    while (!cut.empty()) {
        // One whole character off the end: its continuation bytes, then its lead byte.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
        if (painter.MeasureText(cut + "...", s).x <= width) break;
    }
    return cut + "...";
}

void Text::OnPaint(Painter& painter, const Rect& rect, Color tint) {
    if (text.empty()) return;
    TextStyle s = style;
    s.color = s.color * tint;
    if (s.color.a <= 0) return;
    s.outline = s.outline.WithAlpha(s.outline.a * tint.a);
    if (!fitToWidth) {
        painter.DrawText(text, rect, s);
        return;
    }
    painter.DrawText(FittedText(painter, rect.w, s), rect, s);
}

}  // namespace engine::ui
