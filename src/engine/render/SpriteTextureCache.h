#pragma once
// Sprites drawn the same way frame after frame (interface panels, icons, the arena's floor, the
// fighters' parts) kept as textures, so a frame copies them instead of filling their triangles
// again. A texture is made the second frame a sprite is asked for at the same pixel scale, turn
// and tint, so sizes that animate never fill the cache; textures not asked for in a while are
// let go, and a frame makes only so many (the rest are drawn as triangles until a later frame).
//
// Two kinds: with transparency, rendered once and stored with straight alpha so that copying
// it over anything gives what the triangles would have given; and backdrops, rendered once over
// the frame's clear colour and copied without blending (the first thing drawn where they lie).
//
// Over a software target whose surface the painter holds (headless), pictures are kept as
// SpanPictures (faded ones as surfaces, backdrops as BackdropPictures) and copied straight onto it:
// SDL's texture copies blend every pixel of the box, a SpanPicture skips the clear runs and moves
// the opaque ones. There a turned sprite is one TurnedPicture for every turn, made larger and
// turned as it is copied: a sprite that turns a little every frame makes no new picture.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class BackdropPicture;
class SpanPicture;
class TurnedPicture;

class SpriteTextureCache {
public:
    // Pixels a texture may hold, and all of them together.
    static constexpr int64_t kMaxTexturePixels = 16 * 1024 * 1024;
    static constexpr int64_t kMaxCachedPixels = 40 * 1024 * 1024;
    static constexpr int kIdleFrames = 120;
    // Pixels made into textures in one frame: a screen full of new sprites spreads its cost.
    static constexpr int64_t kMakePixelsPerFrame = 2 * 1024 * 1024;
    static constexpr int kMakesPerFrame = 48;
    // Picture pixels per target pixel along a side of a TurnedPicture: its edges stray by at most
    // a quarter of a pixel.
    static constexpr int kTurnedOversample = 2;

    struct Key {
        const Sprite* sprite = nullptr;
        int32_t sx = 0, sy = 0;  // screen pixels per sprite unit, in 1/256
        uint32_t tint = 0;       // RGBA8
        uint32_t backdrop = 0;   // RGBA8 of the clear colour, backdrops only
        int32_t turn = 0;        // rotation in 1/65536 of a turn (world sprites, quantised)
        bool isBackdrop = false;
        bool silhouette = false;
        bool faded = false;    // made opaque, copied with the tint's transparency
        bool anyTurn = false;  // a TurnedPicture, for every turn
        bool operator==(const Key&) const = default;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;       // instead of the texture, over a direct target
        SpanPicture* picture = nullptr;       // the same, for most pictures there
        BackdropPicture* backdrop = nullptr;  // and for backdrops there
        TurnedPicture* turned = nullptr;      // and for sprites at any turn there
        int w = 0, h = 0;
        int ox = 0, oy = 0;  // where the sprite's origin lies in it, pixels
        bool made() const { return texture || surface || picture || backdrop || turned; }
    };
    // Draws the sprite's mesh with its origin at `origin` (target pixels), along the axes given to
    // Get and with the key's tint: into `rgba` (w x h straight RGBA bytes, cleared) when given,
    // else into the current target.
    using RenderFn = std::function<void(Vec2 origin, uint8_t* rgba, int w, int h)>;

    // `directTarget`: the surface the software renderer draws on, when the caller blits onto it.
    SpriteTextureCache(SDL_Renderer* renderer, uint32_t pixelFormat, SDL_Surface* directTarget = nullptr);
    ~SpriteTextureCache();
    SpriteTextureCache(const SpriteTextureCache&) = delete;
    SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

    static Key MakeKey(const Sprite& s, float sx, float sy, Color tint, const Color* backdrop);
    // Pixels drawn over a clear start have their colours times their coverage: divides it out,
    // so that copying them with SDL's blend mode gives what the triangles gave.
    static void Unpremultiply(std::vector<uint8_t>& rgba);

    // The texture for `key`, made now when it was asked for in an earlier frame too; null when
    // the sprite is to be drawn as triangles this time. `vertices` are the sprite's mesh in its
    // own units (its extent), which land at ex * p.x + ey * p.y target pixels from the origin;
    // `fingerprint` notices a sprite that changed. `eager`: made at first sight when the sprite
    // was asked for at another turn or size in an earlier frame (world sprites that turn), and,
    // over a direct target, filled in memory by our own rasteriser (exact blending, where SDL's
    // rounds a level or two; interface pictures keep SDL's look).
    const Texture* Get(const Key& key, uint64_t fingerprint, const std::vector<Vec2>& vertices, Vec2 ex, Vec2 ey,
                       const RenderFn& render, bool eager = false);

    void NextFrame();
    size_t size() const { return entries_.size(); }
    int64_t cachedPixels() const { return pixels_; }
    // Pictures made since the cache was created: a steady frame adds none.
    int64_t madeCount() const { return madeCount_; }

private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Texture made;
        uint64_t fingerprint = 0;
        int64_t firstFrame = 0, lastFrame = 0;
        bool refused = false;  // too big: always triangles
    };
    bool Make(const Key& key, Entry& e, const std::vector<Vec2>& vertices, Vec2 ex, Vec2 ey, const RenderFn& render,
              bool inMemory);
    void Release(Entry& e);
    Texture MakeOnTarget(const Key& key, Texture made, const RenderFn& render);
    SDL_Texture* MakeTexture(const std::vector<uint8_t>& rgba, int w, int h, uint32_t format);
    SpanPicture* MakePicture(const std::vector<uint8_t>& rgba, int w, int h) const;
    TurnedPicture* MakeTurned(const std::vector<uint8_t>& rgba, int w, int h, Vec2 origin) const;
    SDL_Surface* MakeSurface(const std::vector<uint8_t>& rgba, int w, int h, const Key& key);
    BackdropPicture* MakeBackdrop(const std::vector<uint8_t>& rgba, int w, int h, const Key& key);

    SDL_Renderer* renderer_;
    SDL_Surface* direct_;
    uint32_t format_;       // the target's: backdrops
    uint32_t alphaFormat_;  // with alpha: the others
    int maxSide_ = 8192;
    bool targets_ = false;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int64_t frame_ = 0;
    int64_t pixels_ = 0;
    int64_t madeThisFrame_ = 0;
    int madeCountThisFrame_ = 0;
    int64_t madeCount_ = 0;
    std::unordered_map<Key, int64_t, KeyHash> families_;  // last frame a sprite was asked for eagerly
};

}  // namespace engine
