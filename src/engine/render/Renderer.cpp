/*
 * Sets up an SDL renderer on a window or on a memory surface and hangs one painter on it. Both
 * factories fill a Renderer step by step and end in MakePainter, which needs the window or surface
 * and the renderer already in place. A frame then runs from BeginFrame through drawing on the
 * painter to EndFrame. Drawing can wait in two queues, the painter's and SDL's, so the readback
 * methods empty both before they look at pixels. Whether `surface_` is set tells the headless case
 * from the window one.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace engine {

std::unique_ptr<Renderer> Renderer::OpenWindow(int width, int height, std::string& error) {
    // Returning nullptr from here on destroys this half-made object, and the destructor releases
    // just the parts already set.
    std::unique_ptr<Renderer> r(new Renderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Set only once SDL's video has started, so the destructor does not undo a start that failed.
    r->videoInit_ = true;
    r->window_ = SDL_CreateWindow("Pellet Arena", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (!r->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer, a software one on the same window is tried before giving
    // up.
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        error = std::string("SDL renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!r->MakePainter(error)) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "headless renderer needs a positive size";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    // RGBA32 means bytes in memory in the order R, G, B, A whatever the endianness, which PixelAt
    // relies on.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) {
        error = std::string("SDL surface: ") + SDL_GetError();
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        error = std::string("SDL software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!r->MakePainter(error)) return nullptr;
    return r;
}

bool Renderer::MakePainter(std::string& error) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Sprites kept as textures are made in the target's own format, so copying them converts nothing.
    uint32_t format = surface_ ? surface_->format->format : SDL_GetWindowPixelFormat(window_);
    // Textures need four bytes a pixel here; a 16-bit, 24-bit or unknown window format falls back
    // to ARGB8888.
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) format = SDL_PIXELFORMAT_ARGB8888;
    painter_ = SdlPainter::Create(renderer_, screenSize(), error, format, surface_);
    return painter_ != nullptr;
}

Renderer::~Renderer() {
    painter_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // The software renderer draws into this surface, so it is freed after the renderer.
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Renderer::screenSize() const {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::BeginFrame(Color clear) {
    painter_->BeginFrame(screenSize(), clear);  // it clears before its first drawing
}

void Renderer::EndFrame() {
    painter_->Flush();
    SDL_RenderPresent(renderer_);
}

void Renderer::FlushAll() {
    // The painter goes first, since its flush may hand SDL new commands that SDL then has to carry
    // out.
    painter_->Flush();
    SDL_RenderFlush(renderer_);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    FlushAll();
    Vec2 size = screenSize();
    width = static_cast<int>(size.x);
    height = static_cast<int>(size.y);
    // Rows are packed without padding, matching the pitch of width * 4 passed below: 100 x 50
    // takes 20000 bytes.
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Clip rects also limit reads on some drivers; read the whole target.
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    // SDL reports an empty rect when clipping is off, so the flag is kept as well to restore the
    // right state.
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    if (rc != 0) {
        std::fprintf(stderr, "Renderer: cannot read pixels: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

Color Renderer::PixelAt(int x, int y) {
    FlushAll();
    Vec2 size = screenSize();
    if (x < 0 || y < 0 || x >= size.x || y >= size.y) return Color::Clear();
    uint8_t p[4] = {0, 0, 0, 0};
    if (surface_) {
        // A surface row may be padded, so rows are stepped by pitch and not by width * 4.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
        for (int i = 0; i < 4; ++i) p[i] = row[x * 4 + i];
    } else {
        SDL_Rect rect{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return Color::Clear();
    }
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Renderer::SavePNG(const std::string& path) {
    static bool imageInit = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    (void)imageInit;  // IMG_SavePNG works without the loader; initialised for reading back
    FlushAll();
    int rc = 0;
    if (surface_) {
        rc = IMG_SavePNG(surface_, path.c_str());
    } else {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!ReadPixels(rgba, w, h)) return false;
        // Wraps the pixels without copying them, so `rgba` has to outlive the surface.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            std::fprintf(stderr, "Renderer: %s\n", SDL_GetError());
            return false;
        }
        rc = IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
    }
    if (rc != 0) {
        std::fprintf(stderr, "Renderer: cannot save %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
