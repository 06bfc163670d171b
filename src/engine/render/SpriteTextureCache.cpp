/*
 * Keeps finished pictures of sprites, so a frame copies one instead of filling its triangles. Get
 * finds or adds the entry for a key and decides from its age, its fingerprint and what the frame
 * has already made whether Make may render it now. Make sizes the picture, fills a memory buffer
 * or a render target, and stores the result in one of five forms, chosen by the key's flags and by
 * whether there is a direct surface. pixels_ is the area of all kept pictures, raised in Make and
 * lowered in Release. NextFrame advances the clock behind all ages and resets the frame's making
 * budget.
 */
#include "engine/render/SpriteTextureCache.h"

#include <SDL.h>

#include "engine/render/BackdropPicture.h"
#include "engine/render/SpanPicture.h"
#include "engine/render/TurnedPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// Packs red into the top byte and alpha into the lowest. Clamping comes first, so no channel can
// spill into its neighbour: (1, 0.5, 0, 1) gives 0xFF8000FF.
uint32_t Rgba8(Color c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}
}  // namespace

SpriteTextureCache::SpriteTextureCache(SDL_Renderer* renderer, uint32_t pixelFormat, SDL_Surface* directTarget)
    : renderer_(renderer),
      direct_(directTarget),
      format_(pixelFormat),
      // A window's own format often has no alpha; pictures with transparency need one.
      alphaFormat_(SDL_ISPIXELFORMAT_ALPHA(pixelFormat) ? pixelFormat : uint32_t(SDL_PIXELFORMAT_ARGB8888)) {
    // Without render targets Get returns null for every key, so all sprites stay triangles.
    targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    SDL_RendererInfo info;
    // A renderer may report 0 where it has no limit to give; the default maxSide_ then stands.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
        maxSide_ = std::min(info.max_texture_width, info.max_texture_height);
}

// Must run while the renderer is alive, as SDL destroys a renderer's textures along with it.
SpriteTextureCache::~SpriteTextureCache() {
    for (auto& [key, e] : entries_) Release(e);
}

// Mixes every field of Key by xor and multiply. The casts through uint32_t keep a negative scale
// or turn from filling the upper half with sign bits, and the four flags share one word, a bit
// each. A field added to Key belongs here too, or keys that differ only in it will collide.
size_t SpriteTextureCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.sprite);
    for (uint64_t v :
         {uint64_t(uint32_t(k.sx)), uint64_t(uint32_t(k.sy)), uint64_t(k.tint), uint64_t(k.backdrop),
          uint64_t(uint32_t(k.turn)),
          uint64_t(k.isBackdrop) | uint64_t(k.silhouette) << 1 | uint64_t(k.faded) << 2 | uint64_t(k.anyTurn) << 3})
        h = (h ^ v) * 1099511628211ull;
    return static_cast<size_t>(h);
}

// Rounds the scales to 1/256, so 1.5 becomes 384 and sizes closer than that share a picture. A
// scale below 1/512 becomes 0, which Get turns away. The turn and the other flags keep their
// defaults for the caller to set.
SpriteTextureCache::Key SpriteTextureCache::MakeKey(const Sprite& s, float sx, float sy, Color tint,
                                                    const Color* backdrop) {
    Key k;
    k.sprite = &s;
    k.sx = static_cast<int32_t>(std::lround(sx * 256.0f));
    k.sy = static_cast<int32_t>(std::lround(sy * 256.0f));
    k.tint = Rgba8(tint);
    k.isBackdrop = backdrop != nullptr;
    k.backdrop = backdrop ? Rgba8(*backdrop) : 0;
    return k;
}

// Frees whichever form the entry holds and gives its area back to pixels_. The area must be taken
// off before the reset, which clears the size and the pointers made() tests. An entry that holds
// nothing passes through unchanged.
void SpriteTextureCache::Release(Entry& e) {
    if (e.made.texture) SDL_DestroyTexture(e.made.texture);
    if (e.made.surface) SDL_FreeSurface(e.made.surface);
    delete e.made.picture;
    delete e.made.backdrop;
    delete e.made.turned;
    if (e.made.made()) pixels_ -= int64_t(e.made.w) * e.made.h;
    e.made = Texture{};
}

void SpriteTextureCache::NextFrame() {
    ++frame_;
    madeThisFrame_ = 0;
    madeCountThisFrame_ = 0;
    // Sweeping every 30th frame keeps the cost down, so an idle entry goes 121 to 150 frames after
    // its last use: one last asked for in frame 10 survives the sweep at 120 and goes at 150.
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastFrame > kIdleFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(families_, [this](const auto& f) { return frame_ - f.second > kIdleFrames; });
}

// The pointer leads into the map's entry. It holds until NextFrame drops that entry or a call with
// the same key brings another fingerprint.
const SpriteTextureCache::Texture* SpriteTextureCache::Get(const Key& key, uint64_t fingerprint,
                                                           const std::vector<Vec2>& vertices, Vec2 ex, Vec2 ey,
                                                           const RenderFn& render, bool eager) {
    if (!targets_ || key.sx == 0 || key.sy == 0) return nullptr;
    // A sprite that was drawn in an earlier frame at any turn or size is steady: its new turns
    // are made at first sight.
    bool known = false;
    // A family is the key without its scale and turn. A newly inserted one reads 0, which counts
    // as never seen, and one last seen in this same frame does not count as earlier.
    if (eager) {
        Key family = key;
        family.sx = family.sy = family.turn = 0;
        int64_t& seen = families_[family];
        known = seen != 0 && seen != frame_;
        seen = frame_;
    }
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    if (fresh || e.fingerprint != fingerprint) {
        // New, or the sprite changed (or another one took its address): start counting again.
        Release(e);
        e.fingerprint = fingerprint;
        e.firstFrame = frame_;
        e.refused = false;
    }
    // Stamped before the early returns, so an entry that is waiting or refused also stays in the
    // map while it is asked for, and its count or refusal is not forgotten.
    e.lastFrame = frame_;
    if (e.made.made()) return &e.made;
    // The budgets are tested before the new picture's size is known, so the last one may
    // overshoot: with 2,000,000 pixels made, a 500 x 500 picture still goes ahead. An entry held
    // back here is not refused and can be made in a later frame.
    if (e.refused || (e.firstFrame == frame_ && !known) || madeThisFrame_ >= kMakePixelsPerFrame ||
        madeCountThisFrame_ >= kMakesPerFrame)
        return nullptr;
    // Any failure marks the entry, a full cache included, and the mark lasts until the fingerprint
    // changes or the entry is dropped as idle.
    if (vertices.empty() || !Make(key, e, vertices, ex, ey, render, eager)) {
        e.refused = true;
        return nullptr;
    }
    return &e.made;
}

bool SpriteTextureCache::Make(const Key& key, Entry& e, const std::vector<Vec2>& vertices, Vec2 ex, Vec2 ey,
                              const RenderFn& render, bool inMemory) {
    // The mesh's extent on the target.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first vertex seeds the box, so a mesh that lies wholly to one side of its origin does
    // not get a box stretched back to it.
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec2 q = ex * vertices[i].x + ey * vertices[i].y;
        x0 = i ? std::min(x0, q.x) : q.x;
        x1 = i ? std::max(x1, q.x) : q.x;
        y0 = i ? std::min(y0, q.y) : q.y;
        y1 = i ? std::max(y1, q.y) : q.y;
    }
    // Leaves at least one clear pixel on each side. An extent of -3.2 to 4.5 gives ox = 4 + 1 = 5
    // and w = 5 + 5 + 1 = 11, with the mesh at 1.8 to 9.5. For a mesh right of its origin ox may
    // be negative.
    const int ox = static_cast<int>(std::ceil(-x0)) + 1, oy = static_cast<int>(std::ceil(-y0)) + 1;
    const int w = ox + static_cast<int>(std::ceil(x1)) + 1, h = oy + static_cast<int>(std::ceil(y1)) + 1;
    const int64_t area = int64_t(w) * h;
    if (w <= 0 || h <= 0 || w > maxSide_ || h > maxSide_ || area > kMaxTexturePixels ||
        pixels_ + area > kMaxCachedPixels)
        return false;
    // Charged before rendering, so a failed attempt uses up budget too; pixels_ and madeCount_
    // grow only on success.
    madeThisFrame_ += area;
    ++madeCountThisFrame_;
    Texture made;
    made.w = w, made.h = h, made.ox = ox, made.oy = oy;
    if (direct_ && !key.isBackdrop && inMemory) {
        // Filled in memory: no target to switch to and nothing to read back.
        std::vector<uint8_t> rgba(static_cast<size_t>(area) * 4, 0);
        render(Vec2{float(ox), float(oy)}, rgba.data(), w, h);
        if (key.anyTurn) {
            // Kept as filled, colours times their coverage: a turned copy samples it so.
            made.turned = MakeTurned(rgba, w, h, Vec2{float(ox), float(oy)});
        } else {
            Unpremultiply(rgba);
            if (key.faded)
                made.surface = MakeSurface(rgba, w, h, key);
            else
                made.picture = MakePicture(rgba, w, h);
        }
    } else {
        made = MakeOnTarget(key, made, render);
    }
    if (!made.made()) {
        std::fprintf(stderr, "SpriteTextureCache: cannot keep a sprite as a texture: %s\n", SDL_GetError());
        return false;
    }
    if (made.texture) SDL_SetTextureBlendMode(made.texture, key.isBackdrop ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    e.made = made;
    pixels_ += area;
    ++madeCount_;
    return true;
}

// Takes the size and origin in `made` and returns it with one form filled in, or with none when a
// step failed, which Make then reports.
SpriteTextureCache::Texture SpriteTextureCache::MakeOnTarget(const Key& key, Texture made, const RenderFn& render) {
    const int w = made.w, h = made.h;
    const uint32_t format = key.isBackdrop ? format_ : alphaFormat_;
    SDL_Texture* target = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return made;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const uint32_t bg = key.backdrop;
    // MakeKey leaves the backdrop colour 0 for pictures with transparency, so those start from
    // transparent black.
    SDL_SetRenderDrawColor(renderer_, Uint8(bg >> 24), Uint8(bg >> 16), Uint8(bg >> 8), Uint8(bg));
    SDL_RenderClear(renderer_);
    render(Vec2{float(made.ox), float(made.oy)}, nullptr, 0, 0);
    if (key.isBackdrop && !direct_) {
        made.texture = target;  // drawn over the clear colour: no transparency to mend
        target = nullptr;
    } else {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        // RGBA32 means bytes in the order R, G, B, A on any machine, which Unpremultiply relies on
        // to find alpha at index 3.
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0) {
            if (!key.isBackdrop) Unpremultiply(rgba);
            if (direct_ && !key.isBackdrop && !key.faded)
                made.picture = MakePicture(rgba, w, h);
            else if (direct_ && key.isBackdrop)
                made.backdrop = MakeBackdrop(rgba, w, h, key);
            else if (direct_)
                made.surface = MakeSurface(rgba, w, h, key);
            else
                made.texture = MakeTexture(rgba, w, h, format);
        }
    }
    if (target) SDL_DestroyTexture(target);
    SDL_SetRenderTarget(renderer_, previous);
    return made;
}

void SpriteTextureCache::Unpremultiply(std::vector<uint8_t>& rgba) {
    // Blending over a transparent start leaves colours multiplied by their coverage; divide it
    // out so that the copy blends as the triangles did.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        // Divides with rounding: colour 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The cap
        // catches a colour that rounding left above its alpha.
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = Uint8(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
}

// Both buffers have rows of w * 4 bytes, so the format must be a 32-bit one.
SDL_Texture* SpriteTextureCache::MakeTexture(const std::vector<uint8_t>& rgba, int w, int h, uint32_t format) {
    std::vector<uint8_t> converted(rgba.size());
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (made &&
        (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, format, converted.data(), w * 4) != 0 ||
         SDL_UpdateTexture(made, nullptr, converted.data(), w * 4) != 0)) {
        SDL_DestroyTexture(made);
        made = nullptr;
    }
    return made;
}

// Needs a direct surface, whose masks give the channel order to store. The caller owns the result;
// Release deletes it.
SpanPicture* SpriteTextureCache::MakePicture(const std::vector<uint8_t>& rgba, int w, int h) const {
    int order[4];
    const SDL_PixelFormat* f = direct_->format;
    SpanPicture::OrderFromMasks(f->Rmask, f->Gmask, f->Bmask, order);
    return new SpanPicture(rgba.data(), w, h, order);
}

// The origin must be the one the mesh was rendered with, as it is the point the picture turns
// about.
TurnedPicture* SpriteTextureCache::MakeTurned(const std::vector<uint8_t>& rgba, int w, int h, Vec2 origin) const {
    int order[4];
    const SDL_PixelFormat* f = direct_->format;
    SpanPicture::OrderFromMasks(f->Rmask, f->Gmask, f->Bmask, order);
    return new TurnedPicture(rgba.data(), w, h, origin, order, kTurnedOversample);
}

BackdropPicture* SpriteTextureCache::MakeBackdrop(const std::vector<uint8_t>& rgba, int w, int h, const Key& key) {
    SDL_Surface* surface = MakeSurface(rgba, w, h, key);  // in the target's format
    if (!surface) return nullptr;
    // The pitch is in bytes and the stride in 32-bit pixels, hence the division. The surface is
    // freed straight after, so the picture must not hold on to its pixels.
    auto* made = new BackdropPicture(static_cast<const uint32_t*>(surface->pixels), w, h, surface->pitch / 4);
    SDL_FreeSurface(surface);
    return made;
}

SDL_Surface* SpriteTextureCache::MakeSurface(const std::vector<uint8_t>& rgba, int w, int h, const Key& key) {
    const uint32_t format = key.isBackdrop ? direct_->format->format : alphaFormat_;
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (made &&
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, format, made->pixels, made->pitch) != 0) {
        SDL_FreeSurface(made);
        return nullptr;
    }
    if (!made) return nullptr;
    // A faded sprite goes through SDL's general path, which applies the fade.
    SDL_SetSurfaceBlendMode(made, key.isBackdrop ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return made;
}

}  // namespace engine
