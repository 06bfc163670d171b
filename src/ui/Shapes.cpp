/*
 * Fills in a Shape value of one of four kinds, setting the fields that kind takes and leaving the
 * others at Shape's defaults.
 */
#include "ui/Shapes.h"

using engine::Color;
using engine::Shape;
using engine::Vec2;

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
    // A circle's size holds the radius twice, not the diameter: radius 20 gives {20, 20}.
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
    // A line's colour travels in fill and its thickness in width; the outline fields stay
    // untouched.
    s.fill = color;
    return s;
}
