// SdlPainter's turning wholes: pictures put together from several sprites that turn as one, kept
// unturned and turned as they are copied, so a wheel that turns every frame makes no new picture.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/render/SdlPainter.h"
#include "engine/render/TurnedPicture.h"

namespace engine {

namespace {
constexpr int kTurningIdleFrames = 120;  // a whole not drawn for this long is let go

int32_t Fixed(float v, float unit) { return static_cast<int32_t>(std::lround(v * unit)); }
uint32_t Rgba8(Color c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}
// A piece's axes on screen: sprite point p lands at origin + ex * p.x + ey * p.y.
void Axes(const TurningPiece& p, float scale, Vec2& ex, Vec2& ey) {
    const float rad = p.rotation * kPi / 180.0f, c = std::cos(rad), s = std::sin(rad);
    const float sx = p.scale.x * scale, sy = p.scale.y * scale;
    ex = {sx * c, -sx * s};
    ey = {-sy * s, -sy * c};
}
}  // namespace

SdlPainter::Turning::~Turning() {
    if (texture) SDL_DestroyTexture(texture);
}

void SdlPainter::ForgetIdleTurning() {
    if (frames_ % 30 != 0) return;
    std::erase_if(turning_, [this](const auto& t) { return frames_ - t.second->lastFrame > kTurningIdleFrames; });
}

SdlPainter::Turning* SdlPainter::TurningFor(std::span<const TurningPiece> pieces) {
    // What the pieces show, to the pixel: sprites (and their shapes), places, sizes, turns, tints.
    turningKey_.clear();
    turningKey_.push_back(Fixed(scale_, 65536));
    for (const TurningPiece& p : pieces) {
        if (!p.sprite) continue;
        const auto sprite = reinterpret_cast<uintptr_t>(p.sprite);
        const uint64_t shapes = MeshSetFor(*p.sprite).fingerprint;
        for (uint64_t v : {uint64_t(sprite), shapes}) {
            turningKey_.push_back(static_cast<int32_t>(v));
            turningKey_.push_back(static_cast<int32_t>(v >> 32));
        }
        for (int32_t v : {Fixed(p.at.x, 256), Fixed(p.at.y, 256), Fixed(p.scale.x, 65536), Fixed(p.scale.y, 65536),
                          Fixed(p.rotation, 4096), static_cast<int32_t>(Rgba8(p.tint))})
            turningKey_.push_back(v);
    }
    uint64_t hash = 1469598103934665603ull;
    for (int32_t v : turningKey_) hash = (hash ^ uint32_t(v)) * 1099511628211ull;
    auto& slot = turning_[hash];
    if (slot && slot->key == turningKey_) {
        slot->lastFrame = frames_;
        return slot.get();
    }

    // The pieces' extent on screen, from the turning point.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const TurningPiece& p : pieces) {
        if (!p.sprite) continue;
        Vec2 ex, ey;
        Axes(p, scale_, ex, ey);
        const float span = std::max(ex.Length() * p.sprite->size.x, ey.Length() * p.sprite->size.y);
        const Vec2 o = p.at * scale_;
        for (Vec2 v : MeshFor(*p.sprite, SpriteMesh::DetailFor(span)).vertices) {
            const Vec2 q = o + ex * v.x + ey * v.y;
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
    }
    const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
    const int w = static_cast<int>(std::ceil(x1)) + 1 - left, h = static_cast<int>(std::ceil(y1)) + 1 - top;
    if (int64_t(w) * h > SpriteTextureCache::kMaxTexturePixels) {
        turning_.erase(hash);
        return nullptr;
    }
    auto made = std::make_unique<Turning>();
    made->key = turningKey_;
    made->origin = {float(-left), float(-top)};
    made->w = w, made->h = h;
    made->lastFrame = frames_;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{float(w), 0}, Vec2{0, float(h)}, Vec2{float(w), float(h)}})
        made->reach = std::max(made->reach, (corner - made->origin).Length());
    // Our own rasteriser, in memory: over a clear start it leaves the colours times their alpha.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (const TurningPiece& p : pieces) {
        if (!p.sprite) continue;
        Vec2 ex, ey;
        Axes(p, scale_, ex, ey);
        RenderIntoTexture(*p.sprite, made->origin + p.at * scale_, ex, ey, p.tint, false, rgba.data(), w, h);
    }
    if (direct_) {
        made->picture = std::make_unique<TurnedPicture>(rgba.data(), w, h, made->origin, directOrder_);
    } else {
        SpriteTextureCache::Unpremultiply(rgba);
        made->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!made->texture || SDL_UpdateTexture(made->texture, nullptr, rgba.data(), w * 4) != 0) {
            std::fprintf(stderr, "SdlPainter: cannot keep a turning picture: %s\n", SDL_GetError());
            turning_.erase(hash);
            return nullptr;
        }
        SDL_SetTextureBlendMode(made->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made->texture, SDL_ScaleModeLinear);
    }
    slot = std::move(made);
    return slot.get();
}

void SdlPainter::DrawTurning(std::span<const TurningPiece> pieces, Vec2 centre, float rotation) {
    // A GPU fills the pieces' triangles for next to nothing.
    if (!software_ || makingTexture_) return Painter::DrawTurning(pieces, centre, rotation);
    const float alpha = opacity();
    if (ClippedAway() || alpha <= 0) return;
    Turning* t = TurningFor(pieces);
    if (!t) return Painter::DrawTurning(pieces, centre, rotation);
    const Vec2 at = centre * scale_;
    if (OutOfSight(at, t->reach)) return;
    ApplyClip();  // what is queued goes first
    const auto fade = static_cast<uint8_t>(std::lround(alpha * 255));
    if (t->picture) return BlitDirect(*t->picture, at, rotation, fade, t->reach);
    Touch(at.x - t->reach, at.y - t->reach, at.x + t->reach, at.y + t->reach);
    SDL_SetTextureAlphaMod(t->texture, fade);
    const SDL_FRect dst{at.x - t->origin.x, at.y - t->origin.y, float(t->w), float(t->h)};
    const SDL_FPoint pivot{t->origin.x, t->origin.y};
    // SDL turns clockwise.
    if (SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -rotation, &pivot, SDL_FLIP_NONE) != 0)
        std::fprintf(stderr, "SdlPainter: SDL_RenderCopyExF failed: %s\n", SDL_GetError());
}

}  // namespace engine
