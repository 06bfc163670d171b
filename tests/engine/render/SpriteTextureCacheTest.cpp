// Sprites copied from kept textures must look as they did drawn from triangles, translucent parts
// and group opacity included; sizes that change every frame must not fill the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include <SDL.h>

#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// Overlapping parts, one translucent over another and one translucent over nothing.
Sprite Badge() {
    Sprite s;
    s.name = "badge";
    s.size = {2, 2};
    Shape disc;
    disc.kind = Shape::Kind::Circle;
    disc.size = {0.9f, 0.9f};
    disc.fill = Color{0.9f, 0.3f, 0.2f, 1};
    disc.outline = Color{0.1f, 0.1f, 0.1f, 1};
    disc.outlineWidth = 0.08f;
    Shape glass;
    glass.kind = Shape::Kind::Rect;
    glass.center = {0.3f, 0.3f};
    glass.size = {1.2f, 0.8f};
    glass.corner = 0.2f;
    glass.fill = Color{0.2f, 0.6f, 1.0f, 0.5f};
    s.shapes = {disc, glass};
    return s;
}

// A small screen (the canvas at a quarter scale) drawn frame by frame.
struct Screen {
    Screen() {
        std::string error;
        renderer = Renderer::CreateHeadless(480, 270, error);
        EXPECT_TRUE(renderer) << error;
    }
    // One frame over a two-tone background; returns its pixels.
    std::vector<uint8_t> Frame(const std::function<void(SdlPainter&)>& draw) {
        renderer->BeginFrame(kClear);
        SdlPainter& p = renderer->painter();
        p.FillRect({0, 0, 960, 1080}, Color{0.2f, 0.8f, 0.3f, 1});
        draw(p);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(rgba, w, h));
        renderer->EndFrame();
        return rgba;
    }
    static int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int worst = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        return worst;
    }
    const SpriteTextureCache& cache() { return renderer->painter().textureCache(); }
    static constexpr Color kClear{0.1f, 0.1f, 0.25f, 1};
    std::unique_ptr<Renderer> renderer;
};

TEST(SpriteTextureCacheTest, KeptSpritesLookAsTheirTriangles) {
    Screen screen;
    ASSERT_TRUE(screen.renderer);
    const Sprite badge = Badge();
    struct Case {
        const char* what;
        std::function<void(SdlPainter&)> draw;
    };
    const Case cases[] = {
        {"interface sprite across both backgrounds",
         [&](SdlPainter& p) {
             p.DrawSprite(badge, {800, 400, 320, 320}, Color::White());
         }},
        {"tinted and translucent",
         [&](SdlPainter& p) {
             p.DrawSprite(badge, {200, 100, 240, 240}, Color{1, 0.8f, 0.6f, 0.7f});
         }},
        {"under a steady group opacity",
         [&](SdlPainter& p) {
             p.PushOpacity(0.6f);
             p.DrawSprite(badge, {1200, 600, 400, 400}, Color::White());
             p.PopOpacity();
         }},
        {"a backdrop over the clear colour",
         [&](SdlPainter& p) {
             p.DrawBackdrop(badge, {1500, 300}, {200, 200}, Color::White());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t before = screen.cache().cachedPixels();
        const std::vector<uint8_t> triangles = screen.Frame(c.draw);
        screen.Frame(c.draw);  // the second frame that asks for it makes its texture
        const std::vector<uint8_t> copied = screen.Frame(c.draw);
        EXPECT_GT(screen.cache().cachedPixels(), before) << "drawn from a texture";
        // Edges may land a pixel over; colours must not drift.
        size_t off = 0;
        for (size_t i = 0; i < triangles.size(); i += 4)
            off += Screen::MaxDifference({triangles.begin() + i, triangles.begin() + i + 3},
                                         {copied.begin() + i, copied.begin() + i + 3}) > 3;
        EXPECT_LT(off, triangles.size() / 4 / 200) << "pixels that differ in colour";
    }
}

// A window's surface often has no alpha channel: kept pictures with transparency must keep theirs.
TEST(SpriteTextureCacheTest, TargetWithoutAlphaStillBlendsKeptSprites) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 270, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    std::string error;
    {
        auto painter = SdlPainter::Create(sdl, {480, 270}, error, SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(painter) << error;
        const Sprite badge = Badge();
        const Color background{0.2f, 0.8f, 0.3f, 1};
        for (int frame = 0; frame < 3; ++frame) {
            painter->BeginFrame({480, 270});
            painter->FillRect({0, 0, 1920, 1080}, background);
            painter->DrawSprite(badge, {800, 400, 320, 320}, Color::White());
            painter->Flush();
        }
        EXPECT_GT(painter->textureCache().cachedPixels(), 0);
        // A corner of the sprite's box lies outside its shapes: the background shows there.
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[102 * 480 + 202], surface->format, &r, &g, &b);
        EXPECT_NEAR(g, 204, 3) << "r " << int(r) << " b " << int(b);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(SpriteTextureCacheTest, SizesThatChangeEveryFrameAreNotKept) {
    Screen screen;
    ASSERT_TRUE(screen.renderer);
    const Sprite badge = Badge();
    for (int i = 0; i < 20; ++i)
        screen.Frame([&](SdlPainter& p) {
            p.DrawSprite(badge, {400, 300, 200.0f + 10 * i, 200.0f + 10 * i}, Color::White());
        });
    EXPECT_EQ(screen.cache().cachedPixels(), 0);
}

TEST(SpriteTextureCacheTest, ChangedSpriteIsDrawnAnew) {
    Sprite badge = Badge();
    auto draw = [&](SdlPainter& p) { p.DrawSprite(badge, {800, 400, 320, 320}, Color::White()); };
    Screen kept;
    ASSERT_TRUE(kept.renderer);
    kept.Frame(draw);
    kept.Frame(draw);
    badge.shapes[0].fill = Color{0.1f, 0.2f, 0.9f, 1};  // same address, new look
    const std::vector<uint8_t> afterChange = kept.Frame(draw);
    Screen fresh;
    ASSERT_TRUE(fresh.renderer);
    EXPECT_LE(Screen::MaxDifference(afterChange, fresh.Frame(draw)), 3);
}

// Turned, mirrored and scaled sprites (the world's) are copied from kept pictures made at a rounded
// size: on a target the painter blits onto, one turned as it is copied; on one it copies textures
// to, one at each rounded turn.
class TurnedSpriteTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 270, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        std::string error;
        painter = SdlPainter::Create(sdl, {480, 270}, error, surface->format->format, GetParam() ? surface : nullptr);
        ASSERT_TRUE(painter) << error;
    }
    void TearDown() override {
        painter.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    std::vector<uint8_t> Frame(const std::function<void(SdlPainter&)>& draw) {
        painter->BeginFrame({480, 270}, Screen::kClear);
        painter->FillRect({0, 0, 960, 1080}, Color{0.2f, 0.8f, 0.3f, 1});
        draw(*painter);
        painter->Flush();
        std::vector<uint8_t> rgba(static_cast<size_t>(480) * 270 * 4);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 480 * 4);
        return rgba;
    }
    static size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t off = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            off += Screen::MaxDifference({a.begin() + i, a.begin() + i + 3}, {b.begin() + i, b.begin() + i + 3}) > 3;
        return off;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlPainter> painter;
};

TEST_P(TurnedSpriteTest, KeptTurnedSpritesLookAsTheirTriangles) {
    const Sprite badge = Badge();
    struct Case {
        const char* what;
        std::function<void(SdlPainter&)> draw;
    };
    const Case cases[] = {
        {"turned across both backgrounds",
         [&](SdlPainter& p) {
             p.DrawSpriteAt(badge, {960, 500}, {150, 150}, Color::White(), 33.3f);
         }},
        {"mirrored, stretched and tinted",
         [&](SdlPainter& p) {
             p.DrawSpriteAt(badge, {500, 300}, {-120, 90}, Color{1, 0.7f, 0.5f, 1}, -71);
         }},
        {"a translucent silhouette",
         [&](SdlPainter& p) {
             p.DrawSpriteAt(badge, {1300, 700}, {130, 130}, Color{0, 0, 0.1f, 0.5f}, 200, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t before = painter->textureCache().cachedPixels();
        const std::vector<uint8_t> triangles = Frame(c.draw);
        Frame(c.draw);
        const std::vector<uint8_t> copied = Frame(c.draw);
        EXPECT_GT(painter->textureCache().cachedPixels(), before) << "drawn from a texture";
        // Rounded to within a pixel: only edge pixels may differ (a wrong turn or mirror moves far more).
        const size_t covered = DifferingPixels(triangles, Frame([](SdlPainter&) {}));
        EXPECT_LT(DifferingPixels(triangles, copied), covered / 10) << "of " << covered << " pixels the sprite covers";
    }
}

TEST_P(TurnedSpriteTest, ASpriteTurningEveryFrameMakesNoNewPicture) {
    if (!GetParam()) GTEST_SKIP() << "a renderer the painter does not write keeps a texture per rounded turn";
    // A fighter's part swinging idly, and its drop shadow: once kept, each is one picture for
    // every turn, so the frames that follow make nothing.
    const Sprite badge = Badge();
    auto frame = [&](int i) {
        Frame([&](SdlPainter& p) {
            const float turn = 20 + 3.7f * float(i);
            p.DrawSpriteAt(badge, {963, 540}, {-150, 150}, Color{0, 0, 0.1f, 0.3f}, turn, true);
            p.DrawSpriteAt(badge, {960, 537}, {-150, 150}, Color::White(), turn);
        });
    };
    frame(0);
    frame(1);
    const int64_t made = painter->textureCache().madeCount();
    EXPECT_GT(made, 0);
    for (int i = 2; i < 40; ++i) frame(i);
    EXPECT_EQ(painter->textureCache().madeCount(), made);
}

TEST_P(TurnedSpriteTest, AFadingSpriteFadesAsAWhole) {
    // A disc over its own outline: fading part by part would let the outline show through.
    Sprite disc;
    disc.size = {2, 2};
    Shape s;
    s.kind = Shape::Kind::Circle;
    s.size = {0.9f, 0.9f};
    s.fill = Color{1, 1, 1, 1};
    s.outline = Color{0, 0, 0, 1};
    s.outlineWidth = 0.1f;
    disc.shapes = {s};
    // Small enough that a faded copy is cheaper than its triangles.
    auto draw = [&](SdlPainter& p) { p.DrawSpriteAt(disc, {400, 400}, {24, 24}, Color::White().WithAlpha(0.5f), 10); };
    Frame(draw);
    Frame(draw);
    const std::vector<uint8_t> copied = Frame(draw);
    ASSERT_GT(painter->textureCache().cachedPixels(), 0);
    const size_t centre = (100u * 480 + 100) * 4;  // canvas (400, 400) at a quarter scale
    // Half white over the green background (0.2, 0.8, 0.3).
    EXPECT_NEAR(copied[centre], 153, 4);
    EXPECT_NEAR(copied[centre + 1], 230, 4);
    EXPECT_NEAR(copied[centre + 2], 166, 4);
}

TEST_P(TurnedSpriteTest, TheClearIsLeftOutOnlyUnderABackdropThatCoversTheScreen) {
    Sprite floor;
    floor.size = {4, 4};
    Shape slab;
    slab.kind = Shape::Kind::Rect;
    slab.size = {4, 4};
    slab.fill = Color{0.6f, 0.5f, 0.4f, 1};
    floor.shapes = {slab};
    auto frame = [&](Vec2 at) {
        painter->BeginFrame({480, 270}, Screen::kClear);
        painter->DrawBackdrop(floor, at, {600, 600}, Color::White());
        painter->Flush();
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[2 * 480 + 2], surface->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    for (int i = 0; i < 3; ++i) frame({960, 540});  // covers the screen: its colour everywhere
    EXPECT_EQ(frame({960, 540}), (std::array<int, 3>{153, 128, 102}));
    // Moved off the top left corner: the clear colour is there again, not the last frame.
    for (int i = 0; i < 3; ++i) frame({1700, 900});
    EXPECT_EQ(frame({1700, 900}), (std::array<int, 3>{26, 26, 64}));
}

TEST_P(TurnedSpriteTest, SpritesOutOfSightAreSkippedButOnesReachingInAreDrawn) {
    const Sprite badge = Badge();
    const std::vector<uint8_t> empty = Frame([](SdlPainter&) {});
    for (int i = 0; i < 3; ++i)
        Frame([&](SdlPainter& p) {
            p.DrawSpriteAt(badge, {2400, 540}, {150, 150}, Color::White(), 10.0f * float(i));  // right of the screen
            p.PushClip({0, 0, 600, 600});
            p.DrawSpriteAt(badge, {900, 300}, {100, 100}, Color::White(), 5.0f * float(i));  // right of the clip
            p.PopClip();
        });
    EXPECT_EQ(painter->textureCache().cachedPixels(), 0) << "nothing made for sprites nobody sees";
    // Its centre off the left edge, its right part on the screen.
    const std::vector<uint8_t> edge = Frame([&](SdlPainter& p) {
        p.DrawSpriteAt(badge, {-60, 540}, {150, 150}, Color::White(), 20);
    });
    EXPECT_GT(DifferingPixels(edge, empty), 100u);
}

INSTANTIATE_TEST_SUITE_P(Targets, TurnedSpriteTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Blitted" : "Copied"; });

}  // namespace
