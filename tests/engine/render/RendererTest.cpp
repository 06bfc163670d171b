/*
 * Checks that creating a text renderer with a font path that does not exist fails and names that
 * path in the error, and that a frame drawn in a window can be read back before it ends, both
 * pixel by pixel and as one buffer.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

using namespace engine;

namespace {

TEST(RenderRendererTest, MissingFontIsNamedInTheError) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surf, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    ASSERT_NE(r, nullptr);
    std::string error;
    EXPECT_EQ(TextRenderer::Create(r, error, kRegularFontPath, "/nowhere/DejaVuSans-Bold.ttf"), nullptr);
    EXPECT_NE(error.find("/nowhere/DejaVuSans-Bold.ttf"), std::string::npos) << error;
    error.clear();
    EXPECT_NE(TextRenderer::Create(r, error), nullptr) << error;
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
}

TEST(RenderRendererTest, WindowFrameCanBeReadBack) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::strcmp(driver, "dummy") != 0) GTEST_SKIP() << "window test needs SDL_VIDEODRIVER=dummy";
    std::string error;
    auto r = Renderer::OpenWindow(320, 180, error);
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->headless());
    EXPECT_EQ(r->screenSize(), Vec2(320, 180));
    r->BeginFrame(Color{0, 0, 1, 1});
    // 320 of 1920 canvas units is a scale of 1/6, so the 960-wide red rect ends at pixel 160: x =
    // 10 is red and x = 300 keeps the blue background.
    EXPECT_FLOAT_EQ(r->painter().CanvasScale(), 320.0f / 1920.0f);
    r->painter().FillRect(Rect{0, 0, 960, 1080}, Color{1, 0, 0, 1});
    EXPECT_EQ(r->PixelAt(10, 10), (Color{1, 0, 0, 1}));
    EXPECT_EQ(r->PixelAt(300, 10), (Color{0, 0, 1, 1}));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(rgba, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    EXPECT_EQ(rgba[0], 255);
    // Rows are 320 pixels of four bytes: row 10, column 300 starts at byte 14000, and + 2 picks
    // blue.
    EXPECT_EQ(rgba[(10 * 320 + 300) * 4 + 2], 255);
    r->EndFrame();
}

}  // namespace
