#pragma once
// Vector sprites: flat filled shapes with a dark outline, authored as data in content/.
//
// A sprite's shapes live in its own space: origin at the pivot (the sprite's centre unless
// `pivot` says otherwise), x right, y up, in sprite units. `size` is the sprite's nominal box; a
// world sprite at scale 1 covers `size` world units, an interface image scales the box to its rect.
//
// JSON form (one file holds many sprites; colours are "#rrggbb" or "#rrggbbaa"):
//   { "version": 1, "sprites": { "Name": {
//       "size": [w, h], "pivot": [x, y],
//       "shapes": [
//         {"type": "circle",  "center": [x, y], "radius": r, ...},
//         {"type": "ellipse", "center": [x, y], "radii": [rx, ry], ...},
//         {"type": "rect",    "center": [x, y], "size": [w, h], "corner": r, "rotation": deg, ...},
//         {"type": "polygon", "points": [[x, y], ...], ...},
//         {"type": "line",    "points": [[x, y], ...], "width": w, ...}
//       ] } } }
//   common shape keys: "fill" (colour, default white), "outline" (colour, default none),
//   "outlineWidth" (sprite units, default 0), "tint": false to keep the shape's colour when the
//   sprite is drawn tinted (eyes on a skin-tinted head, say).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Shape {
    enum class Kind { Circle, Ellipse, Rect, Polygon, Line };
    Kind kind = Kind::Circle;
    Vec2 center;
    Vec2 size;           // rect: width/height; ellipse: radii; circle: radius in x
    float corner = 0;    // rect corner radius
    float rotation = 0;  // rect rotation in degrees
    float width = 0;     // line width
    std::vector<Vec2> points;
    Color fill = Color::White();
    Color outline = Color::Clear();
    float outlineWidth = 0;
    bool tint = true;
};

struct Sprite {
    std::string name;
    Vec2 size{1, 1};
    Vec2 pivot{0, 0};
    std::vector<Shape> shapes;
};

// Sprites by name (a character's part set, or every sprite of the game).
using SpriteAtlas = std::unordered_map<std::string, const Sprite*>;

}  // namespace engine
