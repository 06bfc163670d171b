#pragma once
// Sprites drawn the same way frame after frame (interface panels, icons, the arena's floor) kept
// as textures, so a frame copies them instead of filling their triangles again. A texture is
// made the second frame a sprite is asked for at the same pixel scale and tint, so sizes that
// animate never fill the cache; textures not asked for in a while are let go.
//
// Two kinds: with transparency, rendered once and stored with straight alpha so that copying
// it over anything gives what the triangles would have given; and backdrops, rendered once over
// the frame's clear colour and copied without blending (the first thing drawn where they lie).
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SpriteTextureCache {
public:
    // Pixels a texture may hold, and all of them together.
    static constexpr int64_t kMaxTexturePixels = 16 * 1024 * 1024;
    static constexpr int64_t kMaxCachedPixels = 40 * 1024 * 1024;
    static constexpr int kIdleFrames = 120;

    struct Key {
        const Sprite* sprite = nullptr;
        int32_t sx = 0, sy = 0;  // screen pixels per sprite unit, in 1/256
        uint32_t tint = 0;       // RGBA8
        uint32_t backdrop = 0;   // RGBA8 of the clear colour, backdrops only
        bool isBackdrop = false;
        bool operator==(const Key&) const = default;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int ox = 0, oy = 0;  // where the sprite's origin lies in it, pixels
    };
    // Draws the sprite's mesh with its origin at `origin` (target pixels), `sx`, `sy` pixels per
    // unit (y up in the sprite, down on the target) and the tint, into the current target.
    using RenderFn = std::function<void(Vec2 origin, float sx, float sy)>;

    SpriteTextureCache(SDL_Renderer* renderer, uint32_t pixelFormat);
    ~SpriteTextureCache();
    SpriteTextureCache(const SpriteTextureCache&) = delete;
    SpriteTextureCache& operator=(const SpriteTextureCache&) = delete;

    static Key MakeKey(const Sprite& s, float sx, float sy, Color tint, const Color* backdrop);

    // The texture for `key`, made now when it was asked for in an earlier frame too; null when
    // the sprite is to be drawn as triangles this time. `vertices` are the sprite's mesh in its
    // own units (its extent); `fingerprint` notices a sprite that changed.
    const Texture* Get(const Key& key, uint64_t fingerprint, const std::vector<Vec2>& vertices, const RenderFn& render);

    void NextFrame();
    size_t size() const { return entries_.size(); }
    int64_t cachedPixels() const { return pixels_; }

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
    bool Make(const Key& key, Entry& e, const std::vector<Vec2>& vertices, const RenderFn& render);
    void Release(Entry& e);

    SDL_Renderer* renderer_;
    uint32_t format_;       // the target's: backdrops
    uint32_t alphaFormat_;  // with alpha: the others
    int maxSide_ = 8192;
    bool targets_ = false;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int64_t frame_ = 0;
    int64_t pixels_ = 0;
};

}  // namespace engine
