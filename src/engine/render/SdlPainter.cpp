/*
 * Turns canvas-space drawing calls into screen pixels through an SDL renderer, or directly on a
 * surface when one is given. Rects and sprite triangles collect in one queue, and Flush sends it
 * out whenever the blend mode or clip changes or something is copied, so painting order is kept.
 * Sprites are first offered to the texture cache and become triangles when it declines. BeginFrame
 * must open a frame and Flush must close it, because BeginFrame discards whatever is still queued.
 * Scale, clip, opacity and the frame counter are shared by the drawing methods.
 */
#include "engine/render/SdlPainter.h"

#include "engine/render/BackdropPicture.h"
#include "engine/render/SpanPicture.h"
#include "engine/render/TriangleRaster.h"
#include "engine/render/TurnedPicture.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

}  // namespace

// The header spells the format as a plain number because it does not include SDL; this stops the
// build if the two ever differ.
static_assert(SdlPainter::kDefaultPixelFormat == SDL_PIXELFORMAT_ARGB8888);

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::unique_ptr<TextRenderer> text, uint32_t pixelFormat,
                       SDL_Surface* directTarget)
    : renderer_(renderer),
      direct_(directTarget),
      text_(std::move(text)),
      textures_(std::make_unique<SpriteTextureCache>(renderer, pixelFormat, directTarget)) {
    SDL_RendererInfo info;
    // A direct target counts as software without asking SDL, and `info` is read only after the
    // query succeeded.
    software_ = direct_ || (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
    if (direct_) drawn_.Resize(direct_->w, direct_->h);
    if (direct_)
        SpanPicture::OrderFromMasks(direct_->format->Rmask, direct_->format->Gmask, direct_->format->Bmask,
                                    directOrder_);
    // The painter's own triangle filling is used only when the last entry of the channel order is
    // 3; with another order, triangles still go through SDL.
    ownRaster_ = direct_ && directOrder_[3] == 3;
    verts_.reserve(4096);
    indices_.reserve(8192);
}

// Defined here because the header only forward-declares SDL_Vertex and TurnedPicture, and
// destroying the containers that hold them needs the complete types.
SdlPainter::~SdlPainter() = default;

std::unique_ptr<SdlPainter> SdlPainter::Create(SDL_Renderer* renderer, Vec2 screenSize, std::string& error,
                                               uint32_t pixelFormat, SDL_Surface* directTarget) {
    auto text = TextRenderer::Create(renderer, error);
    if (!text) return nullptr;
    // Unsuitable formats are replaced rather than refused: a pixel format that is not four bytes
    // falls back to the default, and such a surface is dropped, so drawing goes through the
    // renderer instead.
    if (SDL_BYTESPERPIXEL(pixelFormat) != 4) pixelFormat = kDefaultPixelFormat;
    if (directTarget && directTarget->format->BytesPerPixel != 4) directTarget = nullptr;
    std::unique_ptr<SdlPainter> p(new SdlPainter(renderer, std::move(text), pixelFormat, directTarget));
    // Makes the scale and canvas size valid before the first BeginFrame, for callers that lay out
    // or measure early.
    p->SetScreenSize(screenSize);
    return p;
}

float SdlPainter::CanvasScaleFor(Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return 1;
    // Compares aspect ratios by cross-multiplying. For 2560x1080, 2764800 > 2073600, so height
    // decides: scale 1, canvas 2560x1080. For 1280x960 width decides: scale 2/3, canvas 1920x1440.
    bool wider = screen.x * kReferenceCanvas.y > screen.y * kReferenceCanvas.x;
    return wider ? screen.y / kReferenceCanvas.y : screen.x / kReferenceCanvas.x;
}

Vec2 SdlPainter::CanvasSizeFor(Vec2 screen) {
    float s = CanvasScaleFor(screen);
    // An empty screen, such as a minimised window, yields the reference canvas instead of a
    // zero-sized one that layout might divide by.
    if (screen.x <= 0 || screen.y <= 0) return kReferenceCanvas;
    return screen / s;
}

void SdlPainter::SetScreenSize(Vec2 screen) {
    // A backdrop remembered at the old size says nothing about the new screen, so the next one
    // must be written whole.
    if (screen.x != screenSize_.x || screen.y != screenSize_.y) shown_ = {};
    screenSize_ = screen;
    scale_ = CanvasScaleFor(screen);
    canvasSize_ = CanvasSizeFor(screen);
}

// Resets all per-frame state. The counter moves on before any sprite is drawn, which makes
// MeshSetFor take each sprite's fingerprint again at its first use in the frame.
void SdlPainter::BeginFrame(Vec2 screen, Color clear) {
    clear_ = clear;
    clearPending_ = true;
    textures_->NextFrame();
    ++frames_;
    ForgetIdleTurning();
    verts_.clear();
    indices_.clear();
    SetScreenSize(screen);
    if (opacity_.size() != 1 || !clips_.empty())
        std::fprintf(stderr, "SdlPainter: clip or opacity pushes left over from the last frame\n");
    // Unbalanced pushes are reported and then dropped, so one faulty frame cannot fade or clip the
    // following ones. The bottom 1.0 must stay, since opacity() reads the last element without
    // checking.
    opacity_.assign(1, 1.0f);
    clips_.clear();
    clipEmpty_ = false;
    clipOn_ = false;
    // SDL keeps its clip between frames; lifting it here makes it agree with clipOn_.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    text_->NextFrame();
}

void SdlPainter::Reserve(bool opaque) {
    if (opaque != batchOpaque_) {
        // The flush has to come before the flag changes, because Flush picks the blend mode for
        // the triangles already queued from batchOpaque_.
        Flush();
        batchOpaque_ = opaque;
    }
}

void SdlPainter::ClearIfPending() {
    // While a texture is being made the current target is that texture, so clearing now would wipe
    // it and use up the clear meant for the screen.
    if (!clearPending_ || makingTexture_) return;
    clearPending_ = false;
    const SDL_Color c = ToSdl(clear_);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);  // the whole target, whatever the clip
    // After a clear nothing of the earlier backdrop can be relied on, so the whole surface counts
    // as drawn over.
    if (direct_) drawn_.MarkAll();
}

void SdlPainter::Touch(float x0, float y0, float x1, float y1) {
    if (!direct_ || makingTexture_) return;
    // Rounds outwards so partly covered pixels count: 10.2 to 20.1 marks pixels 10 up to, but not
    // including, 21. Marking too much only costs time, while marking too little would leave old
    // pixels on the screen.
    int ix0 = static_cast<int>(std::floor(x0)), iy0 = static_cast<int>(std::floor(y0));
    int ix1 = static_cast<int>(std::ceil(x1)), iy1 = static_cast<int>(std::ceil(y1));
    if (clipOn_) {
        ix0 = std::max(ix0, clipPx_[0]), iy0 = std::max(iy0, clipPx_[1]);
        ix1 = std::min(ix1, clipPx_[0] + clipPx_[2]), iy1 = std::min(iy1, clipPx_[1] + clipPx_[3]);
    }
    drawn_.Mark(ix0, iy0, ix1, iy1);
}

void SdlPainter::Flush() {
    // Comes before the check for an empty queue, so a frame in which nothing was queued is still
    // cleared.
    ClearIfPending();
    if (indices_.empty()) return;
    // Opaque triangles go without blending: SDL's software rasteriser blends each triangle
    // through a scratch surface, writing directly is many times faster.
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (direct_ && !makingTexture_) {
        // Finds the bounding box of the whole batch and widens it by a pixel each side. One box is
        // cheap, but two small shapes in opposite corners mark everything between them.
        float x0 = verts_[0].position.x, x1 = x0, y0 = verts_[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : verts_) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        Touch(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
        if (ownRaster_) {
            RasterDirect();
            return;
        }
    }
    if (SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0)
        std::fprintf(stderr, "SdlPainter: SDL_RenderGeometry failed: %s\n", SDL_GetError());
    // The queue is emptied even when SDL reported an error, so a failed batch is lost rather than
    // sent again with the next one.
    verts_.clear();
    indices_.clear();
}

void SdlPainter::FillRect(const Rect& r, Color c) {
    if (ClippedAway()) return;
    c.a *= opacity();
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    SDL_Color col = ToSdl(c);
    float x0 = r.x * scale_, y0 = r.y * scale_, x1 = (r.x + r.w) * scale_, y1 = (r.y + r.h) * scale_;
    // The area is in screen pixels, so the same canvas rect may take either path depending on the
    // scale. The limit of 4096 equals a 64x64 square.
    if ((x1 - x0) * (y1 - y0) >= kDirectFillPixels) {
        // A large rect fills faster as a rect than as two triangles (blending most of all); the
        // same pixels, those whose centres it covers.
        Flush();
        // Each edge is rounded on its own and the size is their difference, so rects sharing an
        // edge neither overlap nor leave a gap. Edges at 10.4 and 20.6 become 10 and 21, a width
        // of 11.
        const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
        const SDL_Rect rect{ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
        if (direct_ && col.a != 255) {
            FillDirect(rect, col);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRect(renderer_, &rect);
        Touch(float(rect.x), float(rect.y), float(rect.x + rect.w), float(rect.y + rect.h));
        return;
    }
    // Opacity is judged on the rounded byte, so an alpha of 0.999 becomes 255 and is drawn without
    // blending. Reserve may empty the queue, so `base` has to be read after it.
    Reserve(col.a == 255);
    int base = static_cast<int>(verts_.size());
    verts_.push_back({{x0, y0}, col, {0, 0}});
    verts_.push_back({{x1, y0}, col, {0, 0}});
    verts_.push_back({{x1, y1}, col, {0, 0}});
    verts_.push_back({{x0, y1}, col, {0, 0}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Finds the meshes kept for a sprite's address and starts them afresh when its fingerprint no
// longer matches. A sprite altered after its first use in a frame is therefore noticed only in the
// next frame.
SdlPainter::MeshSet& SdlPainter::MeshSetFor(const Sprite& s) {
    auto it = meshes_.find(&s);
    // A sprite's shapes are read once a frame: every part, its shadow and its pictures share them.
    if (it != meshes_.end() && it->second.checkedFrame == frames_) return it->second;
    uint64_t fp = SpriteMesh::Fingerprint(s);
    if (it == meshes_.end()) {
        // A full table is emptied outright instead of evicting single entries. This invalidates
        // every MeshSet and mesh reference held, so callers must not keep one across the lookup of
        // another sprite.
        if (meshes_.size() >= kMaxMeshes) meshes_.clear();
        it = meshes_.emplace(&s, MeshSet{}).first;
        it->second.fingerprint = fp;
    } else if (it->second.fingerprint != fp) {
        it->second = MeshSet{};  // the sprite changed (or another one took its address)
        it->second.fingerprint = fp;
    }
    it->second.checkedFrame = frames_;
    return it->second;
}

// Builds a detail level the first time it is asked for, and records its reach and triangle count
// for the visibility test and for weighing triangles against a copy.
const SpriteMesh& SdlPainter::MeshFor(const Sprite& s, int detail) {
    MeshSet& set = MeshSetFor(s);
    if (!set.built[detail]) {
        SpriteMesh& mesh = set.levels[detail] = SpriteMesh::Build(s, detail);
        set.built[detail] = true;
        float reach = 0;
        for (Vec2 v : mesh.vertices) reach = std::max(reach, v.Length());
        set.reach[detail] = reach;
        set.triangles[detail] = static_cast<int>(mesh.indices.size() / 3);
    }
    return set.levels[detail];
}

// A silhouette takes the tint as it is, ignoring the part's own alpha. Parts not marked for
// tinting keep their colour and only fade: under a red tint of alpha 0.5, an opaque white part
// stays white at 0.5.
Color SdlPainter::PartColour(const SpriteMesh::Part& part, Color tint, bool silhouette) {
    return silhouette ? tint : part.tint ? part.color * tint : part.color.WithAlpha(part.color.a * tint.a);
}

void SdlPainter::DrawMesh(const Sprite& s, Vec2 origin, Vec2 ex, Vec2 ey, Color tint, bool silhouette) {
    if (ClippedAway()) return;
    float alpha = opacity();
    if (tint.a * alpha <= 0) return;
    // Straight to screen pixels.
    origin = origin * scale_;
    ex = ex * scale_;
    ey = ey * scale_;
    float span = std::max(ex.Length() * s.size.x, ey.Length() * s.size.y);
    const int detail = SpriteMesh::DetailFor(span);
    const SpriteMesh& mesh = MeshFor(s, detail);
    // The longer axis times the reach bounds every vertex because `ex` and `ey` stand at right
    // angles. The test is skipped for a texture being made, whose coordinates have nothing to do
    // with the screen or its clip.
    if (!makingTexture_ && OutOfSight(origin, meshes_[&s].reach[detail] * std::max(ex.Length(), ey.Length()))) return;
    for (const SpriteMesh::Part& part : mesh.parts) {
        if (silhouette && part.outline) continue;
        Color c = PartColour(part, tint, silhouette);
        c.a *= alpha;
        SDL_Color col = ToSdl(c);
        if (col.a == 0) continue;
        Reserve(col.a == 255);
        // Mesh indices count from the start of the mesh, but only this part's vertices are queued.
        // With 100 vertices queued and a part starting at 12, the shift is 88, so index 14 becomes
        // 102. It must follow Reserve, which may empty the queue.
        int shift = static_cast<int>(verts_.size()) - part.firstVertex;
        for (int v = part.firstVertex, end = part.firstVertex + part.vertexCount; v < end; ++v) {
            Vec2 p = mesh.vertices[v];
            Vec2 q = origin + ex * p.x + ey * p.y;
            verts_.push_back({{q.x, q.y}, col, {0, 0}});
        }
        for (int i = part.firstIndex, end = part.firstIndex + part.indexCount; i < end; ++i)
            indices_.push_back(mesh.indices[i] + shift);
    }
}

void SdlPainter::DrawSprite(const Sprite& s, const Rect& dst, Color tint, float rotation) {
    if (s.size.x <= 0 || s.size.y <= 0) return;
    float sx = dst.w / s.size.x, sy = dst.h / s.size.y;
    float rad = rotation * kPi / 180.0f, c = std::cos(rad), sn = std::sin(rad);
    // Sprite space has y pointing up and the screen has it pointing down, hence the minus signs. A
    // positive rotation turns counter-clockwise: at 90 degrees the sprite's x axis points up the
    // screen.
    Vec2 ex{sx * c, -sx * sn}, ey{-sy * sn, -sy * c};
    Vec2 boxCentre = -s.pivot;
    // Places the pivot so that the box centre lands on the centre of `dst` at any turn. With a
    // scale of 2 and pivot.x of 10, the box centre is at -10, so the unturned origin lies 20 to
    // the right of the centre.
    Vec2 origin = dst.center() - ex * boxCentre.x - ey * boxCentre.y;
    if (rotation == 0 && DrawFromTexture(s, origin * scale_, sx * scale_, sy * scale_, tint, nullptr)) return;
    DrawMesh(s, origin, ex, ey, tint, false);
}

void SdlPainter::DrawBackdrop(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint) {
    // Passing the clear colour asks for a picture already laid over it, which can be copied
    // without blending. If none is kept, the sprite is drawn over the real clear as usual.
    if (DrawFromTexture(s, pivot * scale_, scale.x * scale_, scale.y * scale_, tint, &clear_)) return;
    DrawSpriteAt(s, pivot, scale, tint, 0, false);
}

bool SdlPainter::DrawFromTexture(const Sprite& s, Vec2 originPx, float sx, float sy, Color tint,
                                 const Color* backdrop) {
    // Opacity fades each part on its own, exactly as a tint's alpha does: it goes into the tint,
    // so a sprite under a steady group opacity is kept too (one that fades changes key each frame).
    tint.a *= opacity();
    // Returning false when nothing is visible is harmless: the caller falls back to triangles, and
    // DrawMesh stops on the same conditions.
    if (ClippedAway() || tint.a <= 0) return false;
    const float span = std::max(std::fabs(sx) * s.size.x, std::fabs(sy) * s.size.y);
    const int detail = SpriteMesh::DetailFor(span);
    const SpriteMesh& mesh = MeshFor(s, detail);
    const auto key = SpriteTextureCache::MakeKey(s, sx, sy, tint, backdrop);
    const Vec2 ex{sx, 0}, ey{0, -sy};
    const auto* t = textures_->Get(key, meshes_[&s].fingerprint, mesh.vertices, ex, ey,
                                   [&](Vec2 origin, uint8_t* rgba, int w, int h) {
                                       // The tint already carries the group opacity, so
                                       // RenderIntoTexture must not apply it a second time.
                                       RenderIntoTexture(s, origin, ex, ey, tint, false, rgba, w, h);
                                   });
    if (!t) return false;
    if (backdrop && clips_.empty()) {
        // An opaque copy over the whole screen leaves nothing of the clear to see.
        const int x = static_cast<int>(std::lround(originPx.x)) - t->ox;
        const int y = static_cast<int>(std::lround(originPx.y)) - t->oy;
        // For a 1920x1080 screen, a 2000x1100 picture at (-40, -10) reaches 1960 and 1090, so the
        // clear is dropped. This must be decided before the copy, whose Flush would otherwise
        // carry it out.
        if (x <= 0 && y <= 0 && x + t->w >= screenSize_.x && y + t->h >= screenSize_.y) clearPending_ = false;
    }
    if (t->backdrop) {
        CopyBackdrop(*t->backdrop, static_cast<int>(std::lround(originPx.x)) - t->ox,
                     static_cast<int>(std::lround(originPx.y)) - t->oy);
        return true;
    }
    CopyTexture(*t, originPx);
    return true;
}

// Draws a sprite for the cache, either into a memory buffer or through the renderer onto the
// current target. The second way borrows the screen's queue and must hand it back unchanged.
void SdlPainter::RenderIntoTexture(const Sprite& s, Vec2 origin, Vec2 ex, Vec2 ey, Color tint, bool silhouette,
                                   uint8_t* rgba, int w, int h, int detail) {
    if (rgba) {
        // Straight into memory: the same triangles and colours, filled by our own rasteriser.
        const float span = std::max(ex.Length() * s.size.x, ey.Length() * s.size.y);
        const SpriteMesh& mesh = MeshFor(s, detail >= 0 ? detail : SpriteMesh::DetailFor(span));
        for (const SpriteMesh::Part& part : mesh.parts) {
            if (silhouette && part.outline) continue;
            const SDL_Color col = ToSdl(PartColour(part, tint, silhouette));
            const uint8_t colour[4] = {col.r, col.g, col.b, col.a};
            auto at = [&](int i) {
                const Vec2 p = mesh.vertices[mesh.indices[i]];
                return origin + ex * p.x + ey * p.y;
            };
            // Takes indices three at a time; an incomplete group at the end is ignored.
            for (int i = part.firstIndex, end = part.firstIndex + part.indexCount; i + 2 < end; i += 3)
                RasterTriangle(rgba, w, h, at(i), at(i + 1), at(i + 2), colour);
        }
        return;
    }
    // What is queued belongs to the screen: set aside, with the opacity, while the texture is drawn.
    std::vector<float> opacity{1.0f};
    // An opacity of 1 stands in while the texture is drawn, as the group opacity is either in the
    // tint already or applied when copying.
    opacity_.swap(opacity);
    verts_.swap(scratchVerts_);
    indices_.swap(scratchIndices_);
    const bool opaque = batchOpaque_;
    makingTexture_ = true;
    // DrawMesh multiplies by the canvas scale, so these screen-pixel values are divided by it
    // first.
    DrawMesh(s, origin / scale_, ex / scale_, ey / scale_, tint, silhouette);
    // The texture's triangles must go out while makingTexture_ is still set. Later they would
    // trigger the screen's clear, count as drawn on the screen and mix with its queue.
    Flush();
    makingTexture_ = false;
    // The screen's queue comes back with the blend mode it was built for; otherwise the next Flush
    // could draw translucent triangles as opaque.
    batchOpaque_ = opaque;
    verts_.swap(scratchVerts_);
    indices_.swap(scratchIndices_);
    opacity_.swap(opacity);
}

void SdlPainter::CopyTexture(const SpriteTextureCache::Texture& t, Vec2 originPx, uint8_t alpha) {
    Flush();
    ApplyClip();  // the texture's own target had none
    // The origin is rounded before the whole-pixel offset is taken away, so a kept picture lands
    // exactly on the pixel grid and is copied without resampling.
    SDL_Rect dst{static_cast<int>(std::lround(originPx.x)) - t.ox, static_cast<int>(std::lround(originPx.y)) - t.oy,
                 t.w, t.h};
    if (t.picture) {
        BlitDirect(*t.picture, dst.x, dst.y, alpha);
        return;
    }
    if (t.surface) {
        if (alpha != 255) SDL_SetSurfaceAlphaMod(t.surface, alpha);
        BlitDirect(t.surface, dst.x, dst.y);
        // The surface stays in the cache and is shared by later copies, so its fade is undone
        // straight away. The texture path below does the same.
        if (alpha != 255) SDL_SetSurfaceAlphaMod(t.surface, 255);
        return;
    }
    if (alpha != 255) SDL_SetTextureAlphaMod(t.texture, alpha);
    Touch(float(dst.x), float(dst.y), float(dst.x + dst.w), float(dst.y + dst.h));
    if (SDL_RenderCopy(renderer_, t.texture, nullptr, &dst) != 0)
        std::fprintf(stderr, "SdlPainter: SDL_RenderCopy failed: %s\n", SDL_GetError());
    if (alpha != 255) SDL_SetTextureAlphaMod(t.texture, 255);
}

namespace {
// Rounds `v` to the nearest of `steps` even steps per doubling.
float RoundScale(float v, int steps) {
    // Zero has no logarithm, and the sign is put back afterwards so mirrored sprites stay
    // mirrored. With 4 steps, 1.1 gives log2 of about 0.1375, times 4 is 0.55, rounded to 1, so
    // the result is 2^0.25, about 1.19.
    if (v == 0) return 0;
    const float q = std::exp2(std::round(std::log2(std::fabs(v)) * float(steps)) / float(steps));
    return v < 0 ? -q : q;
}
// Steps for an error of at most `tolerance` at `reach` from the centre, a power of two in [lo, hi].
int StepsFor(float span, float tolerance, int lo, int hi) {
    // Doubling from 4 with a span of 10 and a tolerance of 0.6 passes 8 and 16 (16 * 0.6 = 9.6)
    // and stops at 32. At `hi` it stops regardless, so very large spans may stray beyond the
    // tolerance.
    int steps = lo;
    while (steps < hi && float(steps) * tolerance < span) steps *= 2;
    return steps;
}
}  // namespace

// Draws a turned sprite from a kept picture on software targets. True means nothing is left to do,
// false that the caller must draw triangles with the exact turn and size.
bool SdlPainter::DrawTurnedFromTexture(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint, float rotation,
                                       bool silhouette) {
    // A GPU fills triangles for next to nothing, and reading a texture back stalls it.
    if (!software_) return false;
    tint.a *= opacity();
    if (ClippedAway() || tint.a <= 0) return false;
    const float sx0 = scale.x * scale_, sy0 = scale.y * scale_;
    const int detail = SpriteMesh::DetailFor(std::max(std::fabs(sx0) * s.size.x, std::fabs(sy0) * s.size.y));
    const SpriteMesh& mesh = MeshFor(s, detail);
    // The reference stays valid through the call below, because only this same sprite is looked up
    // again, and in the same frame, so the table cannot be emptied meanwhile.
    const MeshSet& set = meshes_[&s];
    const float reachPx = set.reach[detail] * std::max(std::fabs(sx0), std::fabs(sy0));
    if (reachPx <= 0) return false;
    // Returns true although nothing was drawn, which spares the caller from working through the
    // triangles of an unseen sprite.
    if (OutOfSight(pivot * scale_, reachPx)) return true;
    // A turn of 2 pi / steps moves the farthest point by reach * that; a size step of 1/n of a
    // doubling moves it by about reach * ln 2 / n. Half a step either way is the most it strays.
    const int sizes = StepsFor(0.5f * std::log(2.0f) * reachPx, kRoundingPixels, 4, 1024);
    // Nearby sizes share one picture. A reach of 100 pixels gives a span of about 34.7 and so 64
    // sizes per doubling.
    const float sx = RoundScale(sx0, sizes), sy = RoundScale(sy0, sizes);
    // Brings any angle into [0, 1) of a turn: -90 degrees becomes 0.75.
    const float wrapped = rotation / 360.0f - std::floor(rotation / 360.0f);
    // A fading sprite is kept opaque and faded as a whole when copied.
    const bool fade = !silhouette && tint.a < 1;
    // Leaving the alpha out of the key lets one picture serve every stage of a fade. A silhouette
    // keeps its alpha in the key and in its picture.
    const Color keyTint = fade ? tint.WithAlpha(1) : tint;
    auto key = SpriteTextureCache::MakeKey(s, sx, sy, keyTint, nullptr);
    key.silhouette = silhouette;
    Vec2 ex, ey;
    if (direct_ && wrapped != 0) {
        // On the direct target one picture serves every turn: made larger, turned as it is copied,
        // its shapes as finely cut as at the size drawn.
        const float k = SpriteTextureCache::kTurnedOversample;
        ex = {sx * k, 0}, ey = {0, -sy * k};
        key.anyTurn = true;
    } else {
        const int turns = StepsFor(kPi * reachPx, kRoundingPixels, 8, 4096);
        // The remainder catches angles just short of a full turn: with 8 turns, 0.99 rounds to
        // step 8, which is step 0 again.
        const int step = static_cast<int>(std::lround(wrapped * float(turns))) % turns;
        const float rad = 2 * kPi * float(step) / float(turns), c = std::cos(rad), sn = std::sin(rad);
        ex = {sx * c, -sx * sn}, ey = {-sy * sn, -sy * c};
        // SDL's copies blend every pixel of the box, the faded ones slowly: worth it only where
        // the triangles would cost more. Copies onto the direct target pass over clear pixels and
        // fade cheaply.
        if (!direct_) {
            const float side = 2 * reachPx + 3, area = side * side;
            const float copyCost = area * (fade ? kFadedCopyNsPerPixel : kCopyNsPerPixel);
            // A reach of 20 gives a 43 pixel side and 1849 pixels, about 2770 ns to copy, so 3
            // triangles (2550 ns) are drawn and 4 (3400 ns) are copied. Faded, the copy costs
            // about 37000 ns and pays only from 44 triangles.
            if (copyCost > float(set.triangles[detail]) * kTriangleNs) return false;
        }
        // Puts turns from different step counts on one scale of 65536, which each power of two up
        // to 4096 divides exactly. A quarter turn is 16384 whether it is step 2 of 8 or step 256
        // of 1024.
        key.turn = step * (65536 / turns);
        key.faded = fade && !direct_;  // a SpanPicture fades the picture it shares with the steady sprite
    }
    const auto* t = textures_->Get(
        key, set.fingerprint, mesh.vertices, ex, ey,
        [&](Vec2 origin, uint8_t* rgba, int w, int h) {
            RenderIntoTexture(s, origin, ex, ey, keyTint, silhouette, rgba, w, h, detail);
        },
        true);
    if (!t) return false;
    const auto fadeByte = static_cast<uint8_t>(fade ? std::lround(Clamp01(tint.a) * 255) : 255);
    if (t->turned) {
        ApplyClip();  // what is queued goes first
        // The picture is turned by the exact rotation, not a rounded one. The extra pixel of reach
        // allows for a rounded size slightly larger than the one asked for.
        BlitDirect(*t->turned, pivot * scale_, rotation, fadeByte, reachPx + 1);
        return true;
    }
    CopyTexture(*t, pivot * scale_, fadeByte);
    return true;
}

// Tests the circle's bounding square, so it may call a hidden sprite visible near a corner, but
// not the reverse. With a reach of 20, a centre at x = -30 extends to -8 and is out of sight.
bool SdlPainter::OutOfSight(Vec2 at, float reach) const {
    reach += 2;  // a pixel of edge either side
    float x0 = 0, y0 = 0, x1 = screenSize_.x, y1 = screenSize_.y;
    if (clipOn_)
        x0 = float(clipPx_[0]), y0 = float(clipPx_[1]), x1 = x0 + float(clipPx_[2]), y1 = y0 + float(clipPx_[3]);
    return at.x + reach < x0 || at.x - reach > x1 || at.y + reach < y0 || at.y - reach > y1;
}

void SdlPainter::DrawSpriteAt(const Sprite& s, Vec2 pivot, Vec2 scale, Color tint, float rotation, bool silhouette) {
    if (DrawTurnedFromTexture(s, pivot, scale, tint, rotation, silhouette)) return;
    float rad = rotation * kPi / 180.0f, c = std::cos(rad), sn = std::sin(rad);
    Vec2 ex{scale.x * c, -scale.x * sn}, ey{-scale.y * sn, -scale.y * c};
    DrawMesh(s, pivot, ex, ey, tint, silhouette);
}

void SdlPainter::DrawText(std::string_view richText, const Rect& box, const TextStyle& style) {
    if (ClippedAway() || richText.empty()) return;
    float alpha = opacity();
    if (alpha <= 0) return;
    // The layout is made in screen pixels, so box and wrap width are scaled to match. A width of 0
    // stands for no wrapping.
    const TextLayout& layout = text_->Layout(richText, style, scale_, style.wrap ? box.w * scale_ : 0);
    float bx = box.x * scale_, by = box.y * scale_, bw = box.w * scale_, bh = box.h * scale_;
    float top = style.vAlign == VAlign::Top      ? by
                : style.vAlign == VAlign::Bottom ? by + bh - layout.height
                                                 : by + (bh - layout.height) / 2;
    bool outlined = style.outline.a > 0;
    // Outlines first, for the whole label, so no outline covers a neighbouring letter.
    for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
        for (const TextLayout::Item& item : layout.items) {
            float lw = layout.lineWidths[item.line];
            float left = style.hAlign == HAlign::Left    ? bx
                         : style.hAlign == HAlign::Right ? bx + bw - lw
                                                         : bx + (bw - lw) / 2;
            // Whole-pixel positions let the glyph pictures be copied as they are, without
            // blurring.
            float x = std::round(left + item.x), y = std::round(top + item.y);
            if (item.sprite >= 0) {
                // Icons have no outline, and drawing them in both passes would blend them twice.
                if (pass == 0) continue;
                const Sprite* icon =
                    item.sprite < static_cast<int>(inlineSprites_.size()) ? inlineSprites_[item.sprite] : nullptr;
                if (!icon) continue;
                // Icons keep their own colours and take only the label's transparency.
                Rect dst{x / scale_, y / scale_, item.w / scale_, item.h / scale_};
                if (icon->size.x > 0 && icon->size.y > 0) {
                    // Keeps the height and fits the width to the icon's shape, centred in its
                    // slot. In a 30x20 slot, a 2:1 icon becomes 40 wide and starts 5 further left.
                    float aspect = icon->size.x / icon->size.y;
                    float w = dst.h * aspect;
                    dst.x += (dst.w - w) / 2;
                    dst.w = w;
                }
                // Group opacity is left out here because DrawSprite applies it itself; the text
                // below has to multiply it in.
                DrawSprite(*icon, dst, Color::White().WithAlpha(item.color.a));
                continue;
            }
            int outlinePx = pass == 0 ? TextRenderer::OutlinePixels(item.pixelSize) : 0;
            Color c = pass == 0 ? style.outline.WithAlpha(style.outline.a * item.color.a) : item.color;
            SDL_Color col = ToSdl(c.WithAlpha(c.a * alpha));
            if (col.a == 0) continue;
            if (direct_) {
                // Translucent text is its opaque picture faded as it is copied.
                const uint32_t rgb = uint32_t(col.r) << 16 | uint32_t(col.g) << 8 | col.b;
                if (const SpanPicture* picture =
                        text_->RenderPicture(item.text, item.pixelSize, item.bold, outlinePx, rgb, directOrder_)) {
                    // Shapes queued earlier must reach the surface first, or they would end up
                    // covering the text.
                    Flush();
                    BlitDirect(*picture, static_cast<int>(x) - outlinePx, static_cast<int>(y) - outlinePx, col.a);
                }
                continue;
            }
            TextRenderer::Glyphs g = text_->Render(item.text, item.pixelSize, item.bold, outlinePx);
            if (!g.texture) continue;
            Flush();
            // Colour and alpha are set before each copy, since a glyph texture may be used again
            // with other values.
            SDL_SetTextureColorMod(g.texture, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(g.texture, col.a);
            SDL_Rect dst{static_cast<int>(x) - outlinePx, static_cast<int>(y) - outlinePx, g.w, g.h};
            Touch(float(dst.x), float(dst.y), float(dst.x + dst.w), float(dst.y + dst.h));
            SDL_RenderCopy(renderer_, g.texture, nullptr, &dst);
        }
    }
}

Vec2 SdlPainter::MeasureText(std::string_view richText, const TextStyle& style, float wrapWidth) {
    // Empty text still measures one line high (carets, empty fields).
    const TextLayout& layout = text_->Layout(richText, style, scale_, wrapWidth > 0 ? wrapWidth * scale_ : 0);
    // Converts back to canvas units, the inverse of the scaling DrawText applies, so a measured
    // size can be used directly as a box.
    return Vec2{layout.width, layout.height} / scale_;
}

void SdlPainter::ApplyClip() {
    // What is queued was drawn under the previous clip, so it must go out before the clip changes.
    Flush();
    if (clips_.empty()) {
        clipEmpty_ = false;
        clipOn_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& r = clips_.back();
    // Rounds outwards so a partly covered edge pixel stays visible. At a scale of 2/3, a clip from
    // 10 to 20 covers 6.67 to 13.33 and becomes pixels 6 up to 14.
    int x0 = static_cast<int>(std::floor(r.x * scale_)), y0 = static_cast<int>(std::floor(r.y * scale_));
    int x1 = static_cast<int>(std::ceil((r.x + r.w) * scale_)), y1 = static_cast<int>(std::ceil((r.y + r.h) * scale_));
    clipEmpty_ = x1 <= x0 || y1 <= y0;
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // A copy of SDL's clip in screen pixels, which Touch and OutOfSight read; it must change
    // together with the renderer's.
    clipPx_[0] = rect.x, clipPx_[1] = rect.y, clipPx_[2] = rect.w, clipPx_[3] = rect.h;
    clipOn_ = true;
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlPainter::PushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        float x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
        // Stores the overlap with the clip below, so popping needs no recalculation: 80 to 150
        // inside 0 to 100 becomes 80 to 100. Clips that do not meet give a size of zero, which
        // ApplyClip turns into clipEmpty_.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    ApplyClip();
}

void SdlPainter::PopClip() {
    if (clips_.empty()) {
        std::fprintf(stderr, "SdlPainter: PopClip without PushClip\n");
        return;
    }
    clips_.pop_back();
    ApplyClip();
}

// Stores the running product, so two nested pushes of 0.5 give 0.25. No flush is needed, because
// opacity goes into each colour as it is queued.
void SdlPainter::PushOpacity(float alpha) { opacity_.push_back(opacity_.back() * Clamp01(alpha)); }

void SdlPainter::PopOpacity() {
    // The bottom entry is not popped, so opacity() has a value to read even after an unmatched
    // call.
    if (opacity_.size() <= 1) {
        std::fprintf(stderr, "SdlPainter: PopOpacity without PushOpacity\n");
        return;
    }
    opacity_.pop_back();
}

}  // namespace engine
