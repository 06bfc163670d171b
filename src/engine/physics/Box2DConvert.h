/*
 * Copies vectors across unchanged, and recovers the Collider whose address its fixture carries as
 * user data.
 */
#pragma once
// Conversions between our types and Box2D's. Engine-internal.
#include <box2d/box2d.h>

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Collider;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline float DegToRad(float degrees) { return degrees * kPi / 180.0f; }

// Null for no fixture or for user data left at zero, so callers test the result.
inline Collider* ColliderOf(const b2Fixture* f) {
    return f ? reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

}  // namespace engine
