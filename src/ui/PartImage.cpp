/*
 * Fits a sprite to the element's rect, places it by its pivot, and paints the optional ring of
 * flat copies first so that the picture covers their middle.
 */
#include "ui/PartImage.h"

#include <cmath>

void PartImage::OnPaint(engine::Painter& painter, const engine::Rect& rect, engine::Color tint) {
    if (!sprite || sprite->size.x <= 0 || sprite->size.y <= 0 || rect.w <= 0 || rect.h <= 0) return;
    // The rect holds the sprite's box; the sprite's pivot sits at the box's centre plus its offset.
    const engine::Vec2 scale{rect.w / sprite->size.x * (mirror ? -1.0f : 1.0f), rect.h / sprite->size.y};
    // The width's sign is dropped so that mirroring flips the picture without moving its pivot to
    // the other side.
    const engine::Vec2 centre{rect.x + rect.w / 2 + sprite->pivot.x * std::fabs(scale.x),
                              rect.y + rect.h / 2 - sprite->pivot.y * scale.y};
    if (outlineOffset > 0) {
        // The outline takes the tint's alpha and so fades with the picture.
        const engine::Color ink = outlineColor.WithAlpha(outlineColor.a * tint.a);
        for (int i = 0; i < 8; ++i) {
            // Eight copies, 45 degrees apart.
            const float a = static_cast<float>(i) * 0.785398f;
            const engine::Vec2 at{centre.x + std::cos(a) * outlineOffset, centre.y + std::sin(a) * outlineOffset};
            painter.DrawSpriteAt(*sprite, at, scale, ink, 0, true);
        }
    }
    painter.DrawSpriteAt(*sprite, centre, scale, tint, 0, silhouette);
}
