/*
 * Turns a wrapped phase into a ring of ten fixed dots, where only size and brightness change from
 * frame to frame.
 */
#include "match/SpinnerGraphic.h"

#include <algorithm>
#include <cmath>

#include "match/HudSprites.h"

using engine::Color;
using engine::Rect;
using engine::Vec2;

void SpinnerGraphic::Update(float dt) { phase_ = std::fmod(phase_ + dt * speed, 1.0f); }

void SpinnerGraphic::OnPaint(engine::Painter& painter, const Rect& rect, Color tint) {
    Vec2 c = rect.center();
    float radius = std::min(rect.w, rect.h) * 0.4f;
    float dot = std::min(rect.w, rect.h) * 0.14f;
    int head = static_cast<int>(phase_ * kDots) % kDots;
    for (int i = 0; i < kDots; ++i) {
        float a = 2 * engine::kPi * static_cast<float>(i) / kDots;
        Vec2 p{c.x + std::sin(a) * radius, c.y - std::cos(a) * radius};
        // Adding kDots before the remainder keeps the distance positive: head 2 and dot 9 give 3,
        // hence glow 0.52. From six dots behind, the 0.18 floor holds.
        int behind = (head - i + kDots) % kDots;  // 0 at the head, growing along its tail
        float glow = std::max(0.18f, 1.0f - static_cast<float>(behind) * 0.16f);
        float size = dot * (0.7f + 0.3f * glow);
        painter.DrawSprite(HudSprites::Dot(), {p.x - size / 2, p.y - size / 2, size, size},
                           tint.WithAlpha(tint.a * glow));
    }
}
