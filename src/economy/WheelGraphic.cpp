#include "economy/WheelGraphic.h"

#include <cmath>
#include <string>

#include "economy/SpinnerScript.h"
#include "economy/SpinnerSectionScript.h"
#include "engine/core/SceneObject.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::Shape;
using engine::Sprite;
using engine::Vec2;
using S = ScreenStyle;

namespace {
constexpr float kUnit = 100;  // sprite units of the wheel's radius
constexpr float kDeg = 3.14159265f / 180;
constexpr float kLabelAt = 0.8f;      // amounts' centres, radii from the hub
constexpr float kLabelReach = 0.98f;  // how far out an amount may reach (the rim starts past 1)

std::unique_ptr<Sprite> MakeSprite(const char* name, Vec2 size) {
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->size = size;
    return s;
}

// A slice of the disc pointing up, 36 degrees wide.
Shape Slice(float radius, Color fill, Color outline, float outlineWidth) {
    Shape s;
    s.kind = Shape::Kind::Polygon;
    s.points.push_back({0, 0});
    for (int i = 0; i <= 12; ++i) {
        const float a = (-18 + 3 * static_cast<float>(i)) * kDeg;
        s.points.push_back({-std::sin(a) * radius, std::cos(a) * radius});
    }
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth;
    return s;
}
}  // namespace

WheelGraphic::WheelGraphic(bool withPointer) : withPointer_(withPointer) {
    raycastTarget = false;
    auto keep = [this](std::unique_ptr<Sprite> s) {
        sprites_.push_back(std::move(s));
        return sprites_.back().get();
    };
    auto wedge = MakeSprite("wheelWedge", {2 * kUnit, 2 * kUnit});
    wedge->shapes.push_back(Slice(kUnit, S::kWhite, S::kOutline, 2.5f));
    // A lighter band along the outer edge gives the sections some depth.
    Shape band = Slice(kUnit * 0.96f, S::kWhite.WithAlpha(0.22f), Color::Clear(), 0);
    band.tint = false;
    wedge->shapes.push_back(band);
    Shape inner = Slice(kUnit * 0.82f, S::kWhite, Color::Clear(), 0);
    wedge->shapes.push_back(inner);
    wedge_ = keep(std::move(wedge));
    auto flash = MakeSprite("wheelFlash", {2 * kUnit, 2 * kUnit});
    flash->shapes.push_back(Slice(kUnit, S::kWhite, S::kSun, 4));
    flash_ = keep(std::move(flash));

    auto rim = MakeSprite("wheelRim", {2.3f * kUnit, 2.3f * kUnit});
    rim->shapes.push_back(S::Circle({4, -6}, kUnit * 1.13f, S::kOutline.WithAlpha(0.35f)));
    rim->shapes.push_back(S::Circle({0, 0}, kUnit * 1.12f, S::kOutline));
    rim->shapes.push_back(S::Circle({0, 0}, kUnit * 1.08f, Color{0.55f, 0.25f, 0.75f, 1}));
    rim->shapes.push_back(S::Circle({0, 0}, kUnit * 1.015f, S::kOutline));
    rim_ = keep(std::move(rim));
    auto bulb = MakeSprite("wheelBulb", {12, 12});
    bulb->shapes.push_back(S::Circle({0, 0}, 5, S::kWhite, 1.2f));
    bulb_ = keep(std::move(bulb));
    auto hub = MakeSprite("wheelHub", {60, 60});
    hub->shapes.push_back(S::Circle({0, 0}, 27, S::kSun, 3.5f));
    hub->shapes.push_back(S::Circle({0, 0}, 15, S::kOrange, 2.5f));
    hub_ = keep(std::move(hub));
    auto pointer = MakeSprite("wheelPointer", {40, 56});
    pointer->pivot = {0, 16};  // turns about its pin
    Shape tip;
    tip.kind = Shape::Kind::Polygon;
    tip.points = {{-17, 24}, {17, 24}, {0, -30}};
    tip.fill = S::kCoral;
    tip.outline = S::kOutline;
    tip.outlineWidth = 4;
    pointer->shapes.push_back(tip);
    pointer->shapes.push_back(S::Circle({0, 16}, 9, S::kWhite, 3));
    pointer_ = keep(std::move(pointer));
}

void WheelGraphic::Build(int sectionsAmount) {
    if (built) return;
    built = true;
    for (int i = 0; i < sectionsAmount; ++i) {
        auto& section = object().CreateChild("Section" + std::to_string(i)).AddBehaviour<SpinnerSectionScript>();
        section.indexText = std::to_string(i);
        sections.push_back(&section);
    }
}

void WheelGraphic::OnPaint(engine::Painter& p, const engine::Rect& rect, Color tint) {
    const Vec2 c = rect.center();
    const float radius = std::min(rect.w, rect.h) / 2 / 1.16f;
    const float px = radius / kUnit;
    const float z = model ? model->angle : 0;
    p.DrawSpriteAt(*rim_, c, {px, px}, tint);
    // The face as it lies unturned: section i turned 360 / n * i, its reward picture toward the
    // rim along the section's middle.
    const size_t n = sections.size();
    face_.clear();
    for (size_t i = 0; i < n; ++i) {
        const SpinnerSectionScript& s = *sections[i];
        const float rot = 360.0f / static_cast<float>(n) * static_cast<float>(i);
        const bool flashing = s.winAnimLeft > 0 && std::fmod(s.winAnimLeft, 0.3f) > 0.15f;
        face_.push_back(
            {flashing ? flash_ : wedge_, {0, 0}, {px, px}, rot, flashing ? S::kWhite : s.sectionColor * tint});
        const Sprite* image = s.rewardImage;
        if (!image || image->size.x <= 0 || image->size.y <= 0) continue;
        const float size = radius * 0.24f, sx = size / image->size.x, sy = size / image->size.y;
        const float a = rot * kDeg, ca = std::cos(a), sa = std::sin(a);
        // The picture's box centred there; its pivot lies off the centre by the turned pivot.
        const Vec2 at = Vec2{-sa, -ca} * (radius * 0.52f) + Vec2{sx * ca, -sx * sa} * image->pivot.x +
                        Vec2{-sy * sa, -sy * ca} * image->pivot.y;
        face_.push_back({image, at, {sx, sy}, rot, tint});
    }
    p.DrawTurning(face_, c, z);
    // Amounts toward the hub, upright.
    engine::TextStyle amount;
    amount.fontSize = std::max(12.0f, radius * 0.115f);
    amount.bold = true;
    amount.outline = S::kOutline;
    // A label turned across the radius must end inside the band, short of the rim: a wide one
    // ("50 000") is made smaller, the same at every turn.
    const float halfHeight = amount.fontSize * 0.45f;  // the digits, not the line
    const float room =
        2 * (std::sqrt(std::max(0.0f, kLabelReach * kLabelReach * radius * radius - halfHeight * halfHeight)) -
             radius * kLabelAt);
    for (size_t i = 0; i < n; ++i) {
        const float rot = 360.0f / static_cast<float>(n) * static_cast<float>(i) + z;
        const Vec2 dir{-std::sin(rot * kDeg), -std::cos(rot * kDeg)};
        const Vec2 at = c + dir * (radius * kLabelAt);
        engine::TextStyle style = amount;
        const float width = p.MeasureText(sections[i]->rewardAmountText, style).x;
        if (width > room && room > 0) style.fontSize = std::max(8.0f, style.fontSize * room / width);
        p.DrawText(sections[i]->rewardAmountText,
                   {at.x - radius * 0.3f, at.y - amount.fontSize, radius * 0.6f, amount.fontSize * 2}, style);
    }
    // Studs around the rim that chase while the wheel spins.
    const bool lit = model && model->spinning;
    const int phase = model ? static_cast<int>(model->angle / 18) : 0;
    for (int i = 0; i < 20; ++i) {
        const float a = static_cast<float>(i) * 18 * kDeg;
        const Vec2 at = c + Vec2{std::sin(a), std::cos(a)} * (radius * 1.045f);
        const bool on = lit ? (i + phase) % 2 == 0 : i % 2 == 0;
        p.DrawSpriteAt(*bulb_, at, {px * 1.1f, px * 1.1f}, on ? S::kSun : S::kWhite.WithAlpha(0.7f));
    }
    p.DrawSpriteAt(*hub_, c, {px * 0.9f, px * 0.9f}, tint);
    if (withPointer_) {
        // The pointer flicks to any angle: it turns as a whole too, about its pin.
        const engine::TurningPiece pointer{pointer_, {0, 0}, {px * 0.95f, px * 0.95f}, 0, tint};
        p.DrawTurning({&pointer, 1}, {c.x, c.y - radius * 1.1f}, model ? model->pointerAngle : 0);
    }
}
