#pragma once
// The match interface's sprites, drawn in code. They live for the whole run: the king marker sits in
// the world and may outlast the canvas, and rows copied later reuse the same ones.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

struct HudSprites {
    // A plate in its own pixel size, so the corners stay round: white, tinted by the image colour.
    static const engine::Sprite& Plate(engine::Vec2 size, float corner);
    // A chunky button face: a darker lip under the lit face, dark outline.
    static const engine::Sprite& Button(engine::Vec2 size, engine::Color face);
    static const engine::Sprite& StickBackground();
    static const engine::Sprite& MoveKnob();
    static const engine::Sprite& AimKnob();
    static const engine::Sprite& Crown();
    // Points along +x from its tip at the pivot, so the body stays inside the view at the edge.
    static const engine::Sprite& KingArrow();
    static const engine::Sprite& Dot();
    static const engine::Sprite& SlotFrame();
};
