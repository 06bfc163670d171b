/*
 * Paints a sprite, or a plain rectangle without one, cut down by fillAmount. A partly filled
 * sprite is drawn at full size under a clip, so it is cut off instead of squeezed.
 */
#include "engine/ui/Image.h"

namespace engine::ui {

Rect Image::ImageRect(const Rect& rect) const {
    if (!sprite || !preserveAspect || sprite->size.x <= 0 || sprite->size.y <= 0 || rect.w <= 0 || rect.h <= 0)
        return rect;
    float aspect = sprite->size.x / sprite->size.y;
    // Tries the full width first and falls back to the full height: a 2:1 sprite in a 100x40 rect
    // starts as 100x50, becomes 80x40 and sits 10 in from the left.
    float w = rect.w, h = rect.w / aspect;
    if (h > rect.h) {
        h = rect.h;
        w = rect.h * aspect;
    }
    return {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
}

void Image::OnPaint(Painter& painter, const Rect& rect, Color tint) {
    if (tint.a <= 0) return;
    Rect dst = ImageRect(rect);
    Rect shown = dst;
    float fill = Clamp01(fillAmount);
    if (fillMethod != FillMethod::None) {
        if (fill <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            shown.w = dst.w * fill;
            if (fillFromEnd) shown.x = dst.x + dst.w - shown.w;
        } else {
            shown.h = dst.h * fill;
            if (!fillFromEnd) shown.y = dst.y + dst.h - shown.h;  // canvas y is down: bottom-up
        }
    }
    bool partial = fillMethod != FillMethod::None && fill < 1;
    if (!sprite) {
        painter.FillRect(shown, tint);
        return;
    }
    if (partial) painter.PushClip(shown);
    painter.DrawSprite(*sprite, dst, tint);
    if (partial) painter.PopClip();
}

}  // namespace engine::ui
