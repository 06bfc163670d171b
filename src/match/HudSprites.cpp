/*
 * Draws the match interface's sprites from shapes on first request and hands out the same sprite
 * afterwards. Each public method builds a key and a drawing function and passes both to Cached,
 * which runs the function when the key is new. Shapes are listed from back to front, so their
 * order within a sprite matters. Coordinates are centred on the origin with y up.
 */
#include "match/HudSprites.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Shapes.h"
#include "ui/Palette.h"

using engine::Color;
using engine::Shapes;
using engine::Sprite;
using engine::Vec2;

namespace {

// The map owns each sprite through a unique_ptr and nothing is erased, so a returned reference
// stays valid as more sprites are added. The static map is changed without a lock, so calls must
// come from one thread at a time.
const Sprite& Cached(const std::string& key, const std::function<Sprite()>& make) {
    static std::map<std::string, std::unique_ptr<Sprite>> kept;
    auto it = kept.find(key);
    if (it == kept.end()) {
        auto s = std::make_unique<Sprite>(make());
        s->name = key;
        it = kept.emplace(key, std::move(s)).first;
    }
    return *it->second;
}

std::string SizeKey(const char* kind, Vec2 size) {
    // The size is cut to whole numbers: "hudPlate" at 120 by 40 gives "hudPlate_120x40".
    return std::string(kind) + "_" + std::to_string(static_cast<int>(size.x)) + "x" +
           std::to_string(static_cast<int>(size.y));
}

}  // namespace

const Sprite& HudSprites::Plate(Vec2 size, float corner) {
    return Cached(SizeKey("hudPlate", size), [=] {
        Sprite s;
        s.size = size;
        s.shapes.push_back(Shapes::Rect({0, 0}, size, corner, Color::White()));
        return s;
    });
}

const Sprite& HudSprites::Button(Vec2 size, Color face) {
    char tag[32];
    // The face colour is part of the key, two hex digits a channel, so each colour gets its own
    // sprite: {1, 0.5, 0} gives "hudButtonff7f00". Channels are expected within 0 to 1; larger or
    // negative ones would print more digits.
    std::snprintf(tag, sizeof tag, "hudButton%02x%02x%02x", int(face.r * 255), int(face.g * 255), int(face.b * 255));
    return Cached(SizeKey(tag, size), [=] {
        Sprite s;
        s.size = size;
        Color lip{face.r * 0.62f, face.g * 0.62f, face.b * 0.62f, 1};
        // Brightening is capped at full: a channel of 0.9 would reach 1.062 and becomes 1.
        Color shine{std::min(1.0f, face.r * 1.18f), std::min(1.0f, face.g * 1.18f), std::min(1.0f, face.b * 1.18f), 1};
        // Taken from the shorter side, so a long button keeps modest corners: 200 by 50 gives 12.
        float corner = std::min(size.x, size.y) * 0.24f;
        s.shapes.push_back(Shapes::Rect({0, 0}, size - Vec2{4, 4}, corner, lip, Palette::kInk, 5));
        // Being 5 higher and 14 less tall than the lip's rectangle, the face leaves 2 of the lip
        // visible at the top, 5 at each side and 12 at the bottom.
        s.shapes.push_back(Shapes::Rect({0, 5}, size - Vec2{14, 18}, corner * 0.8f, face));
        // The corner is half the strip's height, which makes its ends round: a 50 high button gets
        // a strip 8 high with corner 4. The button must be wider than 40, or the strip has no
        // width left.
        s.shapes.push_back(Shapes::Rect({0, size.y * 0.22f}, {size.x - 40, size.y * 0.16f}, size.y * 0.08f, shine));
        return s;
    });
}

const Sprite& HudSprites::StickBackground() {
    return Cached("hudStickBackground", [] {
        Sprite s;
        s.size = {100, 100};
        // Dark glass with a light rim reads on the pale floor and on the dark walls alike.
        s.shapes.push_back(Shapes::Circle({0, 0}, 48, Color{0.05f, 0.06f, 0.12f, 0.24f}, Color{1, 1, 1, 0.75f}, 2.5f));
        // A clear fill leaves just the ring, so the glass beneath is not darkened a second time.
        s.shapes.push_back(Shapes::Circle({0, 0}, 33, Color::Clear(), Color{1, 1, 1, 0.3f}, 1.5f));
        // Four faint notches for the main directions.
        for (int i = 0; i < 4; ++i) {
            Vec2 d = engine::Rotate({1, 0}, 90.0f * static_cast<float>(i));
            // Perpendicular to d and 4 long, it spreads the notch's base: for i = 0 the corners
            // are (44, 0), (38, 4) and (38, -4), a triangle pointing outward.
            Vec2 side = engine::Rotate(d, 90) * 4.0f;
            s.shapes.push_back(Shapes::Polygon({d * 44.0f, d * 38.0f + side, d * 38.0f - side}, Color{1, 1, 1, 0.7f}));
        }
        return s;
    });
}

const Sprite& HudSprites::MoveKnob() {
    return Cached("hudMoveKnob", [] {
        Sprite s;
        s.size = {100, 100};
        // A shadow, pushed first so that the knob covers it; it reaches down to -49 where the
        // knob's disc ends at -45.
        s.shapes.push_back(Shapes::Circle({0, -3}, 46, Color{0.04f, 0.05f, 0.1f, 0.35f}));
        s.shapes.push_back(Shapes::Circle({0, 0}, 45, Color{0.9f, 0.95f, 1.0f, 1}, Palette::kInk, 4));
        s.shapes.push_back(Shapes::Circle({0, 0}, 30, Color{0.72f, 0.84f, 0.98f, 1}));
        s.shapes.push_back(Shapes::Circle({-10, 12}, 9, Color{1, 1, 1, 0.8f}));
        return s;
    });
}

const Sprite& HudSprites::AimKnob() {
    return Cached("hudAimKnob", [] {
        Sprite s;
        s.size = {100, 100};
        Color red{0.95f, 0.36f, 0.3f, 1};
        s.shapes.push_back(Shapes::Circle({0, -3}, 46, Color{0.04f, 0.05f, 0.1f, 0.35f}));
        s.shapes.push_back(Shapes::Circle({0, 0}, 45, red, Palette::kInk, 4));
        s.shapes.push_back(Shapes::Circle({0, 0}, 24, Color::Clear(), Color::White(), 5));
        // The four ticks run from 12 to 34 and cross the ring at 24, leaving the middle of the
        // crosshair open.
        s.shapes.push_back(Shapes::Line({{0, 12}, {0, 34}}, 5, Color::White()));
        s.shapes.push_back(Shapes::Line({{0, -12}, {0, -34}}, 5, Color::White()));
        s.shapes.push_back(Shapes::Line({{12, 0}, {34, 0}}, 5, Color::White()));
        s.shapes.push_back(Shapes::Line({{-12, 0}, {-34, 0}}, 5, Color::White()));
        return s;
    });
}

const Sprite& HudSprites::Crown() {
    return Cached("hudCrown", [] {
        Sprite s;
        s.size = {100, 80};
        s.shapes.push_back(Shapes::Polygon({{-44, -30}, {-48, 26}, {-22, 2}, {0, 36}, {22, 2}, {48, 26}, {44, -30}},
                                           Palette::kGold, Palette::kInk, 5));
        // The band is 88 wide to match the crown's base, which runs from -44 to 44.
        s.shapes.push_back(Shapes::Rect({0, -26}, {88, 12}, 3, Color{0.86f, 0.62f, 0.1f, 1}));
        s.shapes.push_back(Shapes::Circle({0, -6}, 7, Color{0.9f, 0.25f, 0.3f, 1}));
        return s;
    });
}

const Sprite& HudSprites::KingArrow() {
    return Cached("hudKingArrow", [] {
        Sprite s;
        // About one unit across, unlike the canvas sprites, because this marker is placed in the
        // world.
        s.size = {1.3f, 0.9f};
        s.pivot = {0.65f, 0};
        // The tip is at x = 0 and everything else, the crown included, has negative x; a shape
        // with positive x would stick out past the tip.
        s.shapes.push_back(Shapes::Polygon(
            {{0, 0}, {-0.5f, 0.4f}, {-0.42f, 0.13f}, {-1.0f, 0.13f}, {-1.0f, -0.13f}, {-0.42f, -0.13f}, {-0.5f, -0.4f}},
            Palette::kGold, Palette::kInk, 0.06f));
        // A crown on the tail says whom it points at.
        s.shapes.push_back(Shapes::Polygon({{-1.14f, -0.2f},
                                            {-1.17f, 0.2f},
                                            {-1.04f, 0.06f},
                                            {-0.95f, 0.26f},
                                            {-0.86f, 0.06f},
                                            {-0.73f, 0.2f},
                                            {-0.76f, -0.2f}},
                                           Palette::kGold, Palette::kInk, 0.05f));
        return s;
    });
}

const Sprite& HudSprites::Dot() {
    return Cached("hudDot", [] {
        Sprite s;
        s.size = {10, 10};
        s.shapes.push_back(Shapes::Circle({0, 0}, 5, Color::White()));
        return s;
    });
}

const Sprite& HudSprites::SlotFrame() {
    return Cached("hudSlotFrame", [] {
        Sprite s;
        s.size = {100, 120};
        s.shapes.push_back(Shapes::Rect({0, 0}, {96, 116}, 14, Color{0.18f, 0.2f, 0.28f, 1}, Palette::kInk, 5));
        // Raised by 5, the inner panel leaves a border of 8 at the top and sides and 18 at the
        // bottom.
        s.shapes.push_back(Shapes::Rect({0, 5}, {80, 90}, 10, Color{0.28f, 0.31f, 0.4f, 1}));
        return s;
    });
}
