#include "engine/physics/SweptCircle.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Box2DConvert.h"

namespace engine {

namespace {

// The earliest t in [0, 1] at which p + t·d lies within r of c.
std::optional<float> SweepPoint(b2Vec2 p, b2Vec2 d, b2Vec2 c, float r) {
    const b2Vec2 m = p - c;
    const float outside = b2Dot(m, m) - r * r;
    if (outside <= 0) return 0.0f;
    const float a = b2Dot(d, d);
    const float b = b2Dot(m, d);
    if (b >= 0 || a <= 0) return std::nullopt;  // standing still or moving away
    const float disc = b * b - a * outside;
    if (disc < 0) return std::nullopt;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t > 1) return std::nullopt;
    return std::max(t, 0.0f);
}

// Squared distance from p to the solid polygon (0 inside), all in the polygon's own frame.
float SqrDistance(const b2PolygonShape& poly, b2Vec2 p) {
    bool inside = true;
    float best = b2_maxFloat;
    for (int32 i = 0; i < poly.m_count; ++i) {
        const b2Vec2 v = poly.m_vertices[i];
        const b2Vec2 e = poly.m_vertices[(i + 1) % poly.m_count] - v;
        if (b2Dot(poly.m_normals[i], p - v) > 0) inside = false;
        const float s = std::clamp(b2Dot(p - v, e) / b2Dot(e, e), 0.0f, 1.0f);
        best = std::min(best, (p - (v + s * e)).LengthSquared());
    }
    return inside ? 0.0f : best;
}

// The polygon grown by r is bounded by its edges pushed out by r and circles of r round its
// corners; the first of those the segment meets, when it starts outside, is where it enters.
std::optional<float> SweepPolygon(const b2PolygonShape& poly, b2Vec2 p, b2Vec2 d, float r) {
    if (SqrDistance(poly, p) <= r * r) return 0.0f;
    float best = 2;
    for (int32 i = 0; i < poly.m_count; ++i) {
        const b2Vec2 v = poly.m_vertices[i];
        const b2Vec2 e = poly.m_vertices[(i + 1) % poly.m_count] - v;
        const b2Vec2 n = poly.m_normals[i];
        const float towards = b2Dot(n, d);
        if (towards < 0) {
            const float t = (r - b2Dot(n, p - v)) / towards;
            const float along = b2Dot(p + t * d - v, e);
            if (t >= 0 && t < best && along >= 0 && along <= b2Dot(e, e)) best = t;
        }
        if (std::optional<float> corner = SweepPoint(p, d, v, r)) best = std::min(best, *corner);
    }
    if (best > 1) return std::nullopt;
    return best;
}

}  // namespace

std::optional<float> SweptCircle::FirstTouch(const b2Shape& shape, const b2Transform& xf) const {
    // In the shape's own frame.
    const b2Vec2 p = b2MulT(xf, ToB2(from));
    const b2Vec2 d = b2MulT(xf.q, ToB2(to - from));
    const float reach = radius + shape.m_radius;
    switch (shape.GetType()) {
        case b2Shape::e_circle:
            return SweepPoint(p, d, static_cast<const b2CircleShape&>(shape).m_p, reach);
        case b2Shape::e_polygon:
            return SweepPolygon(static_cast<const b2PolygonShape&>(shape), p, d, reach);
        default:
            return std::nullopt;  // our colliders are circles and boxes
    }
}

bool SweptCircle::TouchesAtEnd(const b2Shape& shape, const b2Transform& xf) const {
    const b2Vec2 p = b2MulT(xf, ToB2(to));
    const float reach = radius + shape.m_radius;
    switch (shape.GetType()) {
        case b2Shape::e_circle:
            return (p - static_cast<const b2CircleShape&>(shape).m_p).LengthSquared() <= reach * reach;
        case b2Shape::e_polygon:
            return SqrDistance(static_cast<const b2PolygonShape&>(shape), p) <= reach * reach;
        default:
            return false;
    }
}

}  // namespace engine
