#pragma once
// The frame target: a resizable window ("Pellet Arena") with an SDL renderer, or a headless
// software renderer drawing into an RGBA surface (screenshots, tests; needs no video driver).
// Owns the painter that draws on it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SdlPainter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Renderer {
public:
    // nullptr with `error` set when the window, renderer or fonts cannot be made.
    static std::unique_ptr<Renderer> OpenWindow(int width, int height, std::string& error);
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool headless() const { return window_ == nullptr; }
    // Drawable size in pixels (follows window resizes).
    Vec2 screenSize() const;
    SdlPainter& painter() { return *painter_; }

    // Clears to `clear` and readies the painter for this screen size.
    void BeginFrame(Color clear);
    // Sends queued drawing and shows the frame.
    void EndFrame();

    // The frame drawn so far as a PNG. Headless: any time; window: before EndFrame (the back buffer).
    bool SavePNG(const std::string& path);
    // The frame drawn so far, RGBA bytes row by row (width*height*4).
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    // One pixel of the frame drawn so far (tests, screenshots); Clear when outside.
    Color PixelAt(int x, int y);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }  // headless only

private:
    Renderer() = default;
    bool MakePainter(std::string& error);
    void FlushAll();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool videoInit_ = false;
    std::unique_ptr<SdlPainter> painter_;
};

}  // namespace engine
