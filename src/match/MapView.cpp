#include "match/MapView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldRenderer.h"
#include "match/MapScript.h"

using engine::Color;
using engine::Shape;
using engine::Sprite;
using engine::SpriteRenderer;
using engine::Vec2;

namespace {
constexpr int kFloorOrder = -100;
constexpr float kGridStep = 2.0f;

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
}  // namespace

const Sprite& MapView::Own(Sprite s) {
    sprites_.push_back(std::make_unique<Sprite>(std::move(s)));
    return *sprites_.back();
}

MapView& MapView::Build(engine::SceneObject& parent, const MapData& map) {
    auto& view = parent.AddBehaviour<MapView>();

    // One sprite for all of it, in the floor's space: the slab, the grid, every wall's shadow, then
    // the blocks, so no wall's shadow lies on a neighbour's top where two walls meet. It never
    // changes, so it is drawn as a backdrop.
    Sprite arena{"arena", map.floorSize, {}, {}};
    Shape slab;
    slab.kind = Shape::Kind::Rect;
    slab.size = map.floorSize;
    slab.fill = map.floorColor;
    slab.outline = Darker(map.wallColor, 0.6f);
    slab.outlineWidth = 0.25f;
    arena.shapes.push_back(slab);

    Vec2 half = map.floorSize * 0.5f;
    auto gridLine = [&](Vec2 from, Vec2 to) {
        Shape l;
        l.kind = Shape::Kind::Line;
        l.points = {from, to};
        l.width = 0.04f;
        l.fill = map.gridColor;
        arena.shapes.push_back(l);
    };
    for (float x = -half.x + kGridStep; x < half.x - 0.01f; x += kGridStep) gridLine({x, -half.y}, {x, half.y});
    for (float y = -half.y + kGridStep; y < half.y - 0.01f; y += kGridStep) gridLine({-half.x, y}, {half.x, y});

    SpriteRenderer shadowStyle;  // the look of a wall's drop shadow
    shadowStyle.shadowOffset = {0.25f, -0.3f};
    const Color shadowTint = engine::WorldRenderer::ShadowTint(shadowStyle);
    Vec2 reach = half;
    std::vector<Shape> blocks;
    for (const WallData& w : map.walls) {
        // The collider's own box, so what is drawn is what stops a fighter.
        const engine::NavBox box = MapScript::WallBox(w);
        const Vec2 size = box.halfExtents * 2.0f;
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
        const Vec2 at = box.centre - map.floorCenter;
        auto place = [&](Shape shape, Vec2 offset, float spread) {
            shape.center = at + offset + engine::Rotate(shape.center * spread, box.angle);
            shape.size = shape.size * spread;
            shape.corner *= spread;
            shape.rotation += box.angle;
            return shape;
        };
        for (const Shape& part : {side, top}) {
            Shape shadow = place(part, shadowStyle.shadowOffset, engine::WorldRenderer::kShadowSpread);
            shadow.fill = shadowTint;
            shadow.outline = Color::Clear();
            shadow.outlineWidth = 0;
            arena.shapes.push_back(shadow);
        }
        for (const Shape& part : {side, top}) blocks.push_back(place(part, {}, 1));
        const float extent = box.halfExtents.Length() + 0.5f;
        reach = {std::max(reach.x, std::fabs(at.x) + extent), std::max(reach.y, std::fabs(at.y) + extent)};
    }
    arena.shapes.insert(arena.shapes.end(), blocks.begin(), blocks.end());
    arena.size = reach * 2.0f;  // covers every wall, for culling

    auto& floorObj = parent.CreateChild("Floor");
    floorObj.SetLocalPosition({map.floorCenter.x, map.floorCenter.y, 0});
    floorObj.AddBehaviour<SpriteRenderer>(&view.Own(std::move(arena)), kFloorOrder).backdrop = true;
    return view;
}
