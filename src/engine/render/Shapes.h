#pragma once
// The shapes sprites are drawn from in code, in the sprite's own units. Outlines are off unless
// given.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Shapes {
    static engine::Shape Rect(engine::Vec2 center, engine::Vec2 size, float corner, engine::Color fill,
                              engine::Color outline = engine::Color::Clear(), float outlineWidth = 0);
    static engine::Shape Circle(engine::Vec2 center, float radius, engine::Color fill,
                                engine::Color outline = engine::Color::Clear(), float outlineWidth = 0);
    static engine::Shape Polygon(std::vector<engine::Vec2> points, engine::Color fill,
                                 engine::Color outline = engine::Color::Clear(), float outlineWidth = 0);
    static engine::Shape Line(std::vector<engine::Vec2> points, float width, engine::Color color);
    // A sprite of `size` drawn from `shapes`.
    static std::unique_ptr<engine::Sprite> MakeSprite(std::string name, engine::Vec2 size,
                                                      std::vector<engine::Shape> shapes);
};

}  // namespace engine
