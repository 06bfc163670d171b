// SdlPainter's writes straight onto the software surface it holds (headless): triangles filled as
// SDL fills them, kept pictures blitted, translucent rects blended and the backdrop put back.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/BackdropPicture.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/SpanPicture.h"
#include "engine/render/TriangleRaster.h"
#include "engine/render/TurnedPicture.h"

namespace engine {

void SdlPainter::RasterDirect() {
    SDL_RenderFlush(renderer_);  // what the renderer holds goes first
    RasterClip clip{0, 0, direct_->w, direct_->h};
    if (clipOn_)
        clip = {std::max(0, clipPx_[0]), std::max(0, clipPx_[1]), std::min(direct_->w, clipPx_[0] + clipPx_[2]),
                std::min(direct_->h, clipPx_[1] + clipPx_[3])};
    auto* pixels = static_cast<uint8_t*>(direct_->pixels);
    const int* idx = indices_.data();
    const size_t triangles = indices_.size() / 3;
    // SDL fills two triangles in a row that share an edge and make an upright rectangle as one
    // rectangle of its own rounding. Such a pair can only lie in a run of triangles each sharing
    // an edge with the next; a run holding one goes to SDL whole, the rest we fill as it would.
    auto sharesEdge = [idx](size_t a, size_t b) {
        int shared = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) shared += idx[a * 3 + i] == idx[b * 3 + j];
        return shared == 2;
    };
    auto upright = [&](size_t a, size_t b) {  // the corners take two x and two y values at most
        float xs[2], ys[2];
        int nx = 0, ny = 0;
        auto note = [](float v, float* values, int& n) {
            for (int i = 0; i < n; ++i)
                if (values[i] == v) return true;
            if (n == 2) return false;
            values[n++] = v;
            return true;
        };
        for (size_t t : {a, b})
            for (int i = 0; i < 3; ++i) {
                const SDL_FPoint p = verts_[static_cast<size_t>(idx[t * 3 + i])].position;
                if (!note(p.x, xs, nx) || !note(p.y, ys, ny)) return false;
            }
        return true;
    };
    bool queued = false;
    for (size_t t = 0; t < triangles;) {
        size_t end = t + 1;
        bool rectangle = false;
        for (; end < triangles && sharesEdge(end - 1, end); ++end) rectangle = rectangle || upright(end - 1, end);
        if (rectangle) {
            if (SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), idx + t * 3,
                                   static_cast<int>((end - t) * 3)) != 0)
                std::fprintf(stderr, "SdlPainter: SDL_RenderGeometry failed: %s\n", SDL_GetError());
            queued = true;
            t = end;
            continue;
        }
        if (queued) SDL_RenderFlush(renderer_);
        queued = false;
        for (; t < end; ++t) {
            const SDL_Color& c = verts_[static_cast<size_t>(idx[t * 3])].color;  // one colour a part
            const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
            const uint8_t colour[4] = {rgba[directOrder_[0]], rgba[directOrder_[1]], rgba[directOrder_[2]],
                                       rgba[directOrder_[3]]};
            // SDL puts each vertex on the whole pixel toward zero; so do we, to fill the same pixels.
            auto at = [&](int k) {
                const SDL_FPoint p = verts_[static_cast<size_t>(idx[t * 3 + k])].position;
                return Vec2{std::trunc(p.x), std::trunc(p.y)};
            };
            RasterTriangle(pixels, direct_->pitch, clip, at(0), at(1), at(2), colour, true);
        }
    }
    verts_.clear();
    indices_.clear();
}

void SdlPainter::BlitDirect(SDL_Surface* picture, int x, int y) {
    SDL_RenderFlush(renderer_);  // what the renderer holds goes first
    const SDL_Rect clip{clipPx_[0], clipPx_[1], clipPx_[2], clipPx_[3]};
    SDL_SetClipRect(direct_, clips_.empty() ? nullptr : &clip);
    SDL_Rect dst{x, y, picture->w, picture->h};
    Touch(float(x), float(y), float(x + picture->w), float(y + picture->h));
    if (SDL_BlitSurface(picture, nullptr, direct_, &dst) != 0)
        std::fprintf(stderr, "SdlPainter: SDL_BlitSurface failed: %s\n", SDL_GetError());
}

void SdlPainter::BlitDirect(const SpanPicture& picture, int x, int y, uint8_t fade) {
    SDL_RenderFlush(renderer_);  // what the renderer holds goes first
    SpanPicture::Clip clip{0, 0, direct_->w, direct_->h};
    if (!clips_.empty())
        clip = {std::max(0, clipPx_[0]), std::max(0, clipPx_[1]), std::min(direct_->w, clipPx_[0] + clipPx_[2]),
                std::min(direct_->h, clipPx_[1] + clipPx_[3])};
    Touch(float(x), float(y), float(x + picture.width()), float(y + picture.height()));
    picture.Blit(static_cast<uint8_t*>(direct_->pixels), direct_->pitch, x, y, clip, fade);
}

void SdlPainter::BlitDirect(const TurnedPicture& picture, Vec2 at, float degrees, uint8_t fade, float reach) {
    SDL_RenderFlush(renderer_);  // what the renderer holds goes first
    TurnedPicture::Clip clip{0, 0, direct_->w, direct_->h};
    if (clipOn_)
        clip = {std::max(0, clipPx_[0]), std::max(0, clipPx_[1]), std::min(direct_->w, clipPx_[0] + clipPx_[2]),
                std::min(direct_->h, clipPx_[1] + clipPx_[3])};
    Touch(at.x - reach, at.y - reach, at.x + reach, at.y + reach);
    picture.Blit(static_cast<uint8_t*>(direct_->pixels), direct_->pitch, at, degrees, clip, fade);
}

void SdlPainter::FillDirect(const SDL_Rect& rect, SDL_Color colour) {
    SDL_RenderFlush(renderer_);  // what the renderer holds goes first
    SpanPicture::Clip r{std::max(rect.x, 0), std::max(rect.y, 0), std::min(rect.x + rect.w, direct_->w),
                        std::min(rect.y + rect.h, direct_->h)};
    if (clipOn_)
        r = {std::max(r.x0, clipPx_[0]), std::max(r.y0, clipPx_[1]), std::min(r.x1, clipPx_[0] + clipPx_[2]),
             std::min(r.y1, clipPx_[1] + clipPx_[3])};
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    Touch(float(r.x0), float(r.y0), float(r.x1), float(r.y1));
    const uint8_t rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    SpanPicture::FillBlended(static_cast<uint8_t*>(direct_->pixels), direct_->pitch, r, rgba, directOrder_);
}

void SdlPainter::CopyBackdrop(const BackdropPicture& picture, int x, int y) {
    Flush();
    ApplyClip();
    SDL_RenderFlush(renderer_);  // what the renderer holds goes first
    const BackdropPicture::Target target{static_cast<uint32_t*>(direct_->pixels), direct_->pitch / 4, direct_->w,
                                         direct_->h};
    const bool covers = clips_.empty() && picture.Covers(target, x, y);
    if (covers && shown_.serial == picture.serial()) {
        picture.Update(target, x, y, shown_.x, shown_.y, drawn_);
    } else if (clips_.empty()) {
        picture.Copy(target, x, y, 0, 0, target.w, target.h);
    } else {
        picture.Copy(target, x, y, clipPx_[0], clipPx_[1], clipPx_[0] + clipPx_[2], clipPx_[1] + clipPx_[3]);
    }
    if (covers) {
        shown_ = {picture.serial(), x, y};
        drawn_.Clear();
    } else {
        shown_ = {};
    }
}

}  // namespace engine
