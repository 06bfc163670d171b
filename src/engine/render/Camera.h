#pragma once
// Orthographic view of the world: y up in the world, y down on the canvas. The camera centres
// `position` and shows `orthographicSize` world units above and below it.
#include "engine/core/Math.h"
#include "engine/render/Painter.h"

namespace engine {

class Camera {
public:
    Vec2 position;
    float orthographicSize = 10;  // half the visible height, world units

    // The canvas area the world is shown in (canvas pixels) and the canvas scale (screen pixels per
    // canvas pixel); the world renderer sets the size from its painter each frame.
    void SetViewport(Vec2 canvasSize, float canvasScale = 1) {
        viewport_ = canvasSize;
        canvasScale_ = canvasScale;
    }
    Vec2 viewport() const { return viewport_; }
    float canvasScale() const { return canvasScale_; }

    // Canvas pixels per world unit.
    float PixelsPerUnit() const { return orthographicSize > 0 ? viewport_.y / (2 * orthographicSize) : 1; }

    Vec2 WorldToCanvas(Vec2 world) const {
        float ppu = PixelsPerUnit();
        return {viewport_.x / 2 + (world.x - position.x) * ppu, viewport_.y / 2 - (world.y - position.y) * ppu};
    }
    Vec2 CanvasToWorld(Vec2 canvas) const {
        float ppu = PixelsPerUnit();
        return {position.x + (canvas.x - viewport_.x / 2) / ppu, position.y - (canvas.y - viewport_.y / 2) / ppu};
    }
    Vec2 WorldToScreen(Vec2 world) const { return WorldToCanvas(world) * canvasScale_; }
    Vec2 ScreenToWorld(Vec2 screen) const { return CanvasToWorld(screen / canvasScale_); }

    // World rectangle in view: x, y of the lower left corner, w, h.
    Rect VisibleWorldRect() const {
        float halfH = orthographicSize, halfW = orthographicSize * (viewport_.y > 0 ? viewport_.x / viewport_.y : 1);
        return {position.x - halfW, position.y - halfH, 2 * halfW, 2 * halfH};
    }

private:
    Vec2 viewport_{1920, 1080};
    float canvasScale_ = 1;
};

}  // namespace engine
