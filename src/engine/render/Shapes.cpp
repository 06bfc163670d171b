/*
 * Fills in plain shape records by kind and gathers them into a sprite the caller owns; nothing is
 * checked or drawn here, and fields a builder does not set keep their defaults.
 */
#include "engine/render/Shapes.h"

namespace engine {

Shape Shapes::Rect(Vec2 center, Vec2 size, float corner, Color fill, Color outline, float outlineWidth) {
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.center = center;
    s.size = size;
    s.corner = corner;
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

Shape Shapes::Circle(Vec2 center, float radius, Color fill, Color outline, float outlineWidth) {
    Shape s;
    s.kind = Shape::Kind::Circle;
    s.center = center;
    // The radius goes into both halves of size, not the diameter: radius 5 gives {5, 5}, for a
    // circle 10 across.
    s.size = {radius, radius};
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

Shape Shapes::Polygon(std::vector<Vec2> points, Color fill, Color outline, float outlineWidth) {
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points = std::move(points);
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}

Shape Shapes::Line(std::vector<Vec2> points, float width, Color color) {
    Shape s;
    s.kind = Shape::Kind::Line;
    s.points = std::move(points);
    s.width = width;
    // A line's colour travels in fill; its outline fields stay untouched.
    s.fill = color;
    return s;
}

std::unique_ptr<Sprite> Shapes::MakeSprite(std::string name, Vec2 size, std::vector<Shape> shapes) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    // Taken as given, not measured from the shapes.
    s->size = size;
    s->shapes = std::move(shapes);
    return s;
}

}  // namespace engine
