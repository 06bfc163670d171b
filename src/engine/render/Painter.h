#pragma once
// What interface and world drawing code draws with. Coordinates are canvas pixels: origin at the
// top left, y down. The renderer maps the canvas onto the window or the screenshot surface.
#include <cmath>
#include <span>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// One sprite of a picture that turns as a whole (a prize wheel's face): where it lies and how it
// is drawn while the whole is unturned.
struct TurningPiece {
    const Sprite* sprite = nullptr;
    Vec2 at;             // its pivot, canvas pixels from the point the whole turns about
    Vec2 scale{1, 1};    // canvas pixels per sprite unit
    float rotation = 0;  // its own turn within the whole, degrees counter-clockwise
    Color tint = Color::White();
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 32;  // canvas pixels
    bool bold = false;
    Color color = Color::White();
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;
    Color outline = Color::Clear();  // optional dark outline for text over the arena
    // Off for text that players typed (names): tags in it are shown as written, never obeyed.
    bool richText = true;
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual Vec2 canvasSize() const = 0;
    virtual void FillRect(const Rect& r, Color c) = 0;
    // Draws the sprite's box scaled into `dst`, multiplied by `tint`, turned by `rotation` degrees
    // (counter-clockwise on screen) about the rect's centre.
    virtual void DrawSprite(const Sprite& s, const Rect& dst, Color tint, float rotation = 0) = 0;
    // Draws the sprite with its pivot at `pivot` (canvas pixels), `scale` canvas pixels per sprite
    // unit on each axis (a negative x mirrors), turned by `rotation` degrees counter-clockwise. A
    // silhouette paints every shape's fill in `tint` and skips outlines (drop shadows).
    virtual void DrawSpriteAt(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint, float rotation = 0,
                              bool silhouette = false) {
        // Painters without a transform path fall back to the box form (no mirroring, no silhouette).
        (void)silhouette;
        Vec2 box{s.size.x * std::fabs(scale.x), s.size.y * std::fabs(scale.y)};
        Vec2 off = Rotate(Vec2{-s.pivot.x * std::fabs(scale.x), -s.pivot.y * std::fabs(scale.y)}, rotation);
        Vec2 c{pivot.x + off.x, pivot.y - off.y};
        DrawSprite(s, Rect{c.x - box.x / 2, c.y - box.y / 2, box.x, box.y}, tint, rotation);
    }
    // Draws the pieces, in order, as they lie unturned around `centre`, all turned `rotation`
    // degrees counter-clockwise about it. What the pieces show is the same from frame to frame
    // while the turn changes, so a painter may keep the unturned picture and turn its copy: its
    // edges then blend between pixels, and a group opacity fades the picture as a whole.
    virtual void DrawTurning(std::span<const TurningPiece> pieces, Vec2 centre, float rotation) {
        const float rad = rotation * kPi / 180.0f, c = std::cos(rad), s = std::sin(rad);
        for (const TurningPiece& p : pieces)
            if (p.sprite)
                DrawSpriteAt(*p.sprite, centre + Vec2{p.at.x * c + p.at.y * s, -p.at.x * s + p.at.y * c}, p.scale,
                             p.tint, p.rotation + rotation);
    }
    // The bottom layer of the world (the arena's floor): drawn first, unturned, and the same
    // every frame, so a painter may keep it as a picture and copy it.
    virtual void DrawBackdrop(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint) {
        DrawSpriteAt(s, pivot, scale, tint, 0, false);
    }
    // Rich text: <color=#rrggbb>..</color>, <b>..</b>, <size=N>..</size>, <sprite=N> inline icons.
    virtual void DrawText(std::string_view richText, const Rect& box, const TextStyle& style) = 0;
    virtual Vec2 MeasureText(std::string_view richText, const TextStyle& style, float wrapWidth = 0) = 0;
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;
    // Opacity multiplied into everything drawn until the matching pop (group opacity).
    virtual void PushOpacity(float alpha) = 0;
    virtual void PopOpacity() = 0;
};

}  // namespace engine
