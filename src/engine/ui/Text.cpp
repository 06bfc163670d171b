#include "engine/ui/Text.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

Vec2 Text::PreferredSize(Painter& painter) const {
    float wrapWidth = style.wrap ? RectTransform::CanvasRectOf(object()).w : 0;
    return painter.MeasureText(text, style, wrapWidth);
}

void Text::OnPaint(Painter& painter, const Rect& rect, Color tint) {
    if (text.empty()) return;
    TextStyle s = style;
    s.color = s.color * tint;
    if (s.color.a <= 0) return;
    s.outline = s.outline.WithAlpha(s.outline.a * tint.a);
    painter.DrawText(text, rect, s);
}

}  // namespace engine::ui
