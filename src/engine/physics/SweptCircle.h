#pragma once
// A circle moving along a segment, and where it first touches a Box2D shape: the earliest
// fraction of the segment at which the circle's centre comes within both radii of the shape's
// core, Box2D's own overlap rule (a polygon's skin included). Engine-internal.
#include <box2d/box2d.h>

#include <optional>

#include "engine/core/Math.h"

namespace engine {

struct SweptCircle {
    Vec2 from;
    Vec2 to;
    float radius = 0;

    // The earliest fraction in [0, 1] at which the circle touches `shape` placed by `xf`: 0 when
    // it touches at the start, none when it never does on the way. Circles and polygons.
    std::optional<float> FirstTouch(const b2Shape& shape, const b2Transform& xf) const;
    // Whether it still touches `shape` at the segment's end.
    bool TouchesAtEnd(const b2Shape& shape, const b2Transform& xf) const;
};

}  // namespace engine
