#pragma once
// Draws a sprite at its object's world position, rotation and scale (through the WorldRenderer).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const Sprite* s, int order = 0) : sprite(s), sortingOrder(order) {}

    const Sprite* sprite = nullptr;
    Color color = Color::White();  // tint
    bool flipX = false;
    int sortingOrder = 0;  // lower draws first; ties keep scene-tree order
    // Soft drop shadow: a dark translucent silhouette offset down-right, drawn before the sprite.
    bool shadow = false;
    Vec2 shadowOffset{0.12f, -0.12f};  // world units
    Color shadowColor{0.05f, 0.05f, 0.12f, 0.28f};
    // The bottom layer, the same every frame and never turned (the arena's floor): the painter may
    // keep it as a picture. Nothing may be drawn under it.
    bool backdrop = false;

    // Shown while enabled and its object is active in the hierarchy, with a sprite.
    bool visible() const { return sprite && isActiveAndEnabled(); }
};

}  // namespace engine
