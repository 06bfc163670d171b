#pragma once
// The painter over an SDL renderer. Canvas pixels map to screen pixels with one uniform scale:
// the reference canvas is 1920x1080; a screen wider than 16:9 keeps the canvas 1080 high and
// widens it, a narrower one keeps it 1920 wide and makes it taller.
//
// Drawing is batched: shapes and rects queue triangles, which go out in one SDL_RenderGeometry
// call before any text, clip change or the end of the frame. Sprites drawn alike in more than one
// frame are copied from textures instead (SpriteTextureCache); turned and scaled ones from
// textures at a turn and size rounded finely enough that no edge moves by more than a pixel. On a
// surface the painter writes itself, one picture at a rounded size serves every turn: made at
// twice the size and turned as it is copied, so a sprite that turns every frame makes nothing.
// The frame's clear waits for the first drawing, and is left out when an opaque backdrop covers
// the whole screen. On a target the painter writes itself, such a backdrop is put back only where
// it differs from what the screen still shows: the places drawn on since, and what its move changed.
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DirtyTiles.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/SpriteTextureCache.h"
#include "engine/render/TextRenderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Color;
struct SDL_Texture;

namespace engine {

class BackdropPicture;
class SpanPicture;
class TurnedPicture;

class SdlPainter : public Painter {
public:
    static constexpr Vec2 kReferenceCanvas{1920, 1080};

    // Fails (with a message naming the font file) when the fonts cannot be opened. Sprites kept
    // as textures use `pixelFormat` (a 32-bit format, best the target's own). `directTarget` is
    // the surface a software renderer draws on, given when kept pictures may be blitted onto it.
    static std::unique_ptr<SdlPainter> Create(SDL_Renderer* renderer, Vec2 screenSize, std::string& error,
                                              uint32_t pixelFormat = kDefaultPixelFormat,
                                              SDL_Surface* directTarget = nullptr);
    static constexpr uint32_t kDefaultPixelFormat = 0x16362004;  // SDL_PIXELFORMAT_ARGB8888
    ~SdlPainter() override;

    // Canvas geometry for a screen size, in screen pixels.
    static float CanvasScaleFor(Vec2 screenSize);
    static Vec2 CanvasSizeFor(Vec2 screenSize);

    // Painter.
    Vec2 canvasSize() const override { return canvasSize_; }
    void FillRect(const Rect& r, Color c) override;
    void DrawSprite(const Sprite& s, const Rect& dst, Color tint, float rotation = 0) override;
    void DrawSpriteAt(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint, float rotation = 0,
                      bool silhouette = false) override;
    void DrawBackdrop(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint) override;
    // On a software target the whole is kept as one picture and turned as it is copied.
    void DrawTurning(std::span<const TurningPiece> pieces, Vec2 centre, float rotation) override;
    void DrawText(std::string_view richText, const Rect& box, const TextStyle& style) override;
    Vec2 MeasureText(std::string_view richText, const TextStyle& style, float wrapWidth = 0) override;
    void PushClip(const Rect& r) override;
    void PopClip() override;
    void PushOpacity(float alpha) override;
    void PopOpacity() override;

    // Screen pixels per canvas pixel.
    float CanvasScale() const { return scale_; }
    Vec2 screenSize() const { return screenSize_; }
    Vec2 ScreenToCanvas(Vec2 screenPx) const { return screenPx / scale_; }
    Vec2 CanvasToScreen(Vec2 canvasPx) const { return canvasPx * scale_; }
    float opacity() const { return opacity_.back(); }

    // Icons for <sprite=N> (the game sets 0 coins, 1 gems, 2 energy). Pointers must outlive the painter.
    void SetInlineSprites(std::vector<const Sprite*> sprites) { inlineSprites_ = std::move(sprites); }

    // The next backdrop is written whole, not just where it changed: for a target that something
    // other than this painter wrote on.
    void ForgetScreen() { shown_ = {}; }

    // Frame hooks, called by the Renderer; `clear` is what the frame was cleared to.
    void BeginFrame(Vec2 screenSize, Color clear = Color::Black());
    void Flush();

    TextRenderer& text() { return *text_; }
    size_t cachedMeshes() const { return meshes_.size(); }
    size_t turningPictures() const { return turning_.size(); }
    const SpriteTextureCache& textureCache() const { return *textures_; }
    static constexpr size_t kMaxMeshes = 4096;
    static constexpr float kDirectFillPixels = 4096;  // rects this big go straight to the renderer
    // How far (screen pixels) a turned or scaled sprite's edge may stray when it is copied from a
    // texture made at a rounded turn and size.
    static constexpr float kRoundingPixels = 0.6f;
    // What SDL's software renderer spends (measured): a small triangle, a pixel of a blended
    // copy, and one faded as a whole.
    static constexpr float kTriangleNs = 850, kCopyNsPerPixel = 1.5f, kFadedCopyNsPerPixel = 20;

private:
    SdlPainter(SDL_Renderer* renderer, std::unique_ptr<TextRenderer> text, uint32_t pixelFormat,
               SDL_Surface* directTarget);
    void SetScreenSize(Vec2 screenSize);
    const SpriteMesh& MeshFor(const Sprite& s, int detail);
    // Whether a circle `reach` screen pixels around `at` lies wholly outside the clip or the
    // screen: pages of the interface beside the screen are still painted, and their triangles
    // and textures cost as much as seen ones.
    bool OutOfSight(Vec2 at, float reach) const;
    // Sprite-space point p lands on canvas at origin + ex * p.x + ey * p.y.
    void DrawMesh(const Sprite& s, Vec2 origin, Vec2 ex, Vec2 ey, Color tint, bool silhouette);
    // Copies the sprite from its texture, origin at `originPx` (screen pixels), unturned, `sx` and
    // `sy` screen pixels per unit; false when it is to be drawn as triangles instead.
    bool DrawFromTexture(const Sprite& s, Vec2 originPx, float sx, float sy, Color tint, const Color* backdrop);
    // The same for a sprite turned `rotation` degrees, `scale` canvas pixels per unit; a tint's
    // transparency is applied to the whole copy where that is cheaper than the triangles.
    bool DrawTurnedFromTexture(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint, float rotation, bool silhouette);
    // Draws the sprite's triangles into the texture being made (the current target).
    // Into `rgba` (w x h bytes) instead when given. `ex`, `ey` and `origin` are screen pixels;
    // `detail` is the mesh's, when not the one for the size drawn.
    void RenderIntoTexture(const Sprite& s, Vec2 origin, Vec2 ex, Vec2 ey, Color tint, bool silhouette,
                           uint8_t* rgba = nullptr, int w = 0, int h = 0, int detail = -1);
    static Color PartColour(const SpriteMesh::Part& part, Color tint, bool silhouette);
    // Copies a made texture with its origin at `originPx`; `alpha` fades the whole copy.
    void CopyTexture(const SpriteTextureCache::Texture& t, Vec2 originPx, uint8_t alpha = 255);
    // Blits a picture onto the direct target at (x, y), inside the clip, after what is queued.
    void BlitDirect(SDL_Surface* picture, int x, int y);
    void BlitDirect(const SpanPicture& picture, int x, int y, uint8_t fade = 255);
    // Blits a picture turned `degrees` with its turning point at `at`; nothing of it lies
    // farther than `reach` from there.
    void BlitDirect(const TurnedPicture& picture, Vec2 at, float degrees, uint8_t fade, float reach);
    // Fills what is queued onto the direct target, inside the clip.
    void RasterDirect();
    // Blends a colour over a rect of the direct target, inside the clip.
    void FillDirect(const SDL_Rect& rect, SDL_Color colour);
    // Writes a backdrop onto the direct target with its top left at (x, y).
    void CopyBackdrop(const BackdropPicture& picture, int x, int y);
    // The kept picture of a turning whole, made now when it is new; null when it cannot be kept.
    struct Turning;
    Turning* TurningFor(std::span<const TurningPiece> pieces);
    void ForgetIdleTurning();
    // Notes that screen pixels [x0, x1) x [y0, y1), inside the clip, may have been drawn on.
    void Touch(float x0, float y0, float x1, float y1);
    // A sprite's meshes at each detail level, started afresh when the sprite changed.
    struct MeshSet;
    MeshSet& MeshSetFor(const Sprite& s);
    void ClearIfPending();
    void ApplyClip();
    // Flushes when the next triangles need the other blend mode.
    void Reserve(bool opaque);
    bool ClippedAway() const { return clipEmpty_; }

    SDL_Renderer* renderer_;
    SDL_Surface* direct_;                // the software renderer's own surface, or null
    int directOrder_[4] = {0, 1, 2, 3};  // its bytes' channels, for SpanPicture
    bool software_ = false;              // SDL's software renderer: turned sprites are kept too
    // Triangles on the direct target are filled by our own rasteriser: SDL's blends each
    // translucent one through a scratch surface of its own.
    bool ownRaster_ = false;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SpriteTextureCache> textures_;
    Color clear_ = Color::Black();
    Vec2 screenSize_{1920, 1080};
    Vec2 canvasSize_{1920, 1080};
    float scale_ = 1;
    std::vector<float> opacity_{1.0f};
    std::vector<Rect> clips_;  // canvas rects, each already inside the one below
    int clipPx_[4] = {};       // the top one in screen pixels: x, y, w, h
    bool clipEmpty_ = false;
    bool clipOn_ = false;  // the renderer clips to clipPx_ (set after what was queued went out)
    std::vector<const Sprite*> inlineSprites_;
    struct MeshSet {
        SpriteMesh levels[SpriteMesh::kDetailLevels];
        bool built[SpriteMesh::kDetailLevels] = {};
        float reach[SpriteMesh::kDetailLevels] = {};  // farthest vertex from the origin, sprite units
        int triangles[SpriteMesh::kDetailLevels] = {};
        uint64_t fingerprint = 0;
        int64_t checkedFrame = -1;  // the frame its fingerprint was last taken
    };
    std::unordered_map<const Sprite*, MeshSet> meshes_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<SDL_Vertex> scratchVerts_;  // the screen's queue while a texture is drawn
    std::vector<int> scratchIndices_;
    bool batchOpaque_ = true;
    bool clearPending_ = false;
    bool makingTexture_ = false;  // drawing goes into a texture being made, not the screen
    // On the direct target: the backdrop it shows (by serial, 0 for none) and where, and what has
    // been drawn over it since.
    struct Shown {
        uint64_t serial = 0;
        int x = 0, y = 0;
    };
    Shown shown_;
    DirtyTiles drawn_;
    // Turning wholes, by a hash of their pieces (each keeps the pieces' description to compare).
    struct Turning {
        std::vector<int32_t> key;
        std::unique_ptr<TurnedPicture> picture;  // on the direct target
        SDL_Texture* texture = nullptr;          // else, turned by the renderer
        Vec2 origin;                             // the turning point in the picture, pixels
        int w = 0, h = 0;
        float reach = 0;  // farthest corner from the turning point, pixels
        int64_t lastFrame = 0;
        ~Turning();
    };
    std::unordered_map<uint64_t, std::unique_ptr<Turning>> turning_;
    std::vector<int32_t> turningKey_;  // reused while looking one up
    int64_t frames_ = 0;
};

}  // namespace engine
