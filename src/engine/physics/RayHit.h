#pragma once
// One hit of a ray cast through the physics world.
#include "engine/core/Math.h"

namespace engine {

class Collider;

struct RayHit {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float fraction = 0;  // along the ray, 0 at its start and 1 at its end
    float distance = 0;  // world units from the start
};

}  // namespace engine
