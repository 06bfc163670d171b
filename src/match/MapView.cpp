#include "match/MapView.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "match/MapScript.h"

using engine::Color;
using engine::Shape;
using engine::Sprite;
using engine::SpriteRenderer;
using engine::Vec2;

namespace {
constexpr int kFloorOrder = -100, kGridOrder = -99, kWallOrder = -50;
constexpr float kGridStep = 2.0f;

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
}  // namespace

const Sprite& MapView::Own(Sprite s) {
    sprites_.push_back(std::make_unique<Sprite>(std::move(s)));
    return *sprites_.back();
}

MapView& MapView::Build(engine::SceneObject& parent, const MapData& map) {
    auto& view = parent.AddBehaviour<MapView>();

    Sprite floor{"floor", map.floorSize, {}, {}};
    Shape slab;
    slab.kind = Shape::Kind::Rect;
    slab.size = map.floorSize;
    slab.fill = map.floorColor;
    slab.outline = Darker(map.wallColor, 0.6f);
    slab.outlineWidth = 0.25f;
    floor.shapes.push_back(slab);
    auto& floorObj = parent.CreateChild("Floor");
    floorObj.localPosition = {map.floorCenter.x, map.floorCenter.y, 0};
    floorObj.AddBehaviour<SpriteRenderer>(&view.Own(std::move(floor)), kFloorOrder);

    Sprite grid{"grid", map.floorSize, {}, {}};
    Vec2 half = map.floorSize * 0.5f;
    for (float x = -half.x + kGridStep; x < half.x - 0.01f; x += kGridStep) {
        Shape l;
        l.kind = Shape::Kind::Line;
        l.points = {{x, -half.y}, {x, half.y}};
        l.width = 0.04f;
        l.fill = map.gridColor;
        grid.shapes.push_back(l);
    }
    for (float y = -half.y + kGridStep; y < half.y - 0.01f; y += kGridStep) {
        Shape l;
        l.kind = Shape::Kind::Line;
        l.points = {{-half.x, y}, {half.x, y}};
        l.width = 0.04f;
        l.fill = map.gridColor;
        grid.shapes.push_back(l);
    }
    auto& gridObj = parent.CreateChild("Grid");
    gridObj.localPosition = floorObj.localPosition;
    gridObj.AddBehaviour<SpriteRenderer>(&view.Own(std::move(grid)), kGridOrder);

    auto& walls = parent.CreateChild("Walls");
    for (const WallData& w : map.walls) {
        const engine::NavBox box = MapScript::WallBox(w);
        const Vec2 size = box.halfExtents * 2.0f;
        Sprite block{"wall", size, {}, {}};
        Shape side;  // the block's lower face, seen a little from the front
        side.kind = Shape::Kind::Rect;
        side.center = {0, -0.12f};
        side.size = size;
        side.corner = 0.08f;
        side.fill = Darker(map.wallColor, 0.7f);
        side.outline = Darker(map.wallColor, 0.35f);
        side.outlineWidth = 0.06f;
        Shape top = side;
        top.center = {0, 0};
        top.fill = map.wallColor;
        block.shapes = {side, top};
        auto& wallObj = walls.CreateChild("Wall");
        wallObj.tag = "Obstacle";
        wallObj.localPosition = {box.centre.x, box.centre.y, 0};
        wallObj.localRotation = box.angle;
        auto& sr = wallObj.AddBehaviour<SpriteRenderer>(&view.Own(std::move(block)), kWallOrder);
        sr.shadow = true;
        sr.shadowOffset = {0.25f, -0.3f};
    }
    return view;
}
