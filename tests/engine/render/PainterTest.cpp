#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// 480x270 screen: the 1920x1080 canvas at a quarter scale.
class RenderPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer = Renderer::CreateHeadless(480, 270, error);
        ASSERT_TRUE(renderer) << error;
        renderer->BeginFrame(kBackground);
    }
    SdlPainter& painter() { return renderer->painter(); }
    // Pixel under a canvas point.
    Color At(Vec2 canvas) {
        Vec2 s = painter().CanvasToScreen(canvas);
        return renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static constexpr Color kBackground{0, 0, 0, 1};
    std::unique_ptr<Renderer> renderer;
};

void ExpectColor(Color actual, Color expected, const char* where, float tolerance = 0.02f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

Shape Circle(Vec2 c, float r, Color fill) {
    Shape s;
    s.kind = Shape::Kind::Circle;
    s.center = c;
    s.size = {r, r};
    s.fill = fill;
    return s;
}

Shape Square(Vec2 c, float side, Color fill, bool tint = true) {
    Shape s;
    s.kind = Shape::Kind::Rect;
    s.center = c;
    s.size = {side, side};
    s.fill = fill;
    s.tint = tint;
    return s;
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// A red slice of a wheel pointing up from its pivot, outlined in `outline`.
Sprite Slice(Color outline, float outlineWidth) {
    Sprite slice;
    slice.size = {2, 2};
    Shape fan;
    fan.kind = Shape::Kind::Polygon;
    fan.points = {{0, 0}, {-0.6f, 1}, {0.6f, 1}};
    fan.fill = kRed;
    fan.outline = outline;
    fan.outlineWidth = outlineWidth;
    slice.shapes = {fan};
    return slice;
}

// Pixels whose red or blue differs by more than `tolerance` between two frames, and pixels with
// any red or blue in the first.
std::pair<int, int> CompareRedAndBlue(Renderer& first, Renderer& second, int tolerance) {
    std::vector<uint8_t> a, b;
    int w = 0, h = 0;
    if (!first.ReadPixels(a, w, h) || !second.ReadPixels(b, w, h) || a.size() != b.size()) return {-1, 0};
    int differing = 0, lit = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        differing += std::abs(a[i] - b[i]) > tolerance || std::abs(a[i + 2] - b[i + 2]) > tolerance;
        lit += a[i] > 0 || a[i + 2] > 0;
    }
    return {differing, lit};
}

TEST_F(RenderPainterTest, CircleFillsItsCentreAndLeavesTheCornerAlone) {
    Sprite s;
    s.size = {2, 2};
    s.shapes = {Circle({0, 0}, 1, kRed)};
    painter().DrawSprite(s, Rect{800, 400, 400, 400}, Color::White());
    ExpectColor(At({1000, 600}), kRed, "centre");
    ExpectColor(At({1000, 410}), kRed, "near the top edge");
    ExpectColor(At({810, 410}), kBackground, "box corner");
    ExpectColor(At({100, 100}), kBackground, "far away");
}

TEST_F(RenderPainterTest, TintMultipliesShapesExceptThoseThatOptOut) {
    Sprite s;
    s.size = {4, 2};
    s.shapes = {Square({-1, 0}, 1.8f, Color::White()), Square({1, 0}, 1.8f, kBlue, false)};
    painter().DrawSprite(s, Rect{0, 0, 800, 400}, Color{0, 1, 0, 1});
    ExpectColor(At({200, 200}), Color{0, 1, 0, 1}, "tinted shape");
    ExpectColor(At({600, 200}), kBlue, "untinted shape");
}

TEST_F(RenderPainterTest, RotationAndPivotPlaceTheShape) {
    // A bar along +x from the pivot; turned 90 degrees it points up on screen.
    Sprite s;
    s.size = {2, 2};
    Shape bar = Square({0.5f, 0}, 0.4f, kRed);
    bar.size = {1, 0.3f};
    s.shapes = {bar};
    painter().DrawSpriteAt(s, {960, 540}, {200, 200}, Color::White(), 90);
    ExpectColor(At({960, 440}), kRed, "above the pivot");
    ExpectColor(At({1060, 540}), kBackground, "right of the pivot");
}

TEST_F(RenderPainterTest, PivotedDrawMatchesTheBoxFallback) {
    // An off-centre pivot, turned: the painter's own path and the interface's fallback agree.
    Sprite s;
    s.size = {2, 1};
    s.pivot = {-0.5f, -0.5f};
    s.shapes = {Square({0.5f, 0.5f}, 0.8f, kRed), Circle({-0.3f, 0.2f}, 0.2f, kBlue)};
    std::string error;
    auto other = Renderer::CreateHeadless(480, 270, error);
    ASSERT_TRUE(other) << error;
    other->BeginFrame(kBackground);
    painter().DrawSpriteAt(s, {900, 500}, {200, 200}, Color::White(), 30);
    other->painter().Painter::DrawSpriteAt(s, {900, 500}, {200, 200}, Color::White(), 30);
    const auto [differing, lit] = CompareRedAndBlue(*renderer, *other, 0);
    EXPECT_GT(lit, 1000);
    EXPECT_LT(differing, lit / 50) << "edge pixels may round differently, nothing more";
    // The square sits up and to the right of the pivot, turned with it.
    Vec2 centre = Vec2{900, 500} + Vec2{Rotate({0.5f, 0.5f}, 30).x, -Rotate({0.5f, 0.5f}, 30).y} * 200;
    ExpectColor(At(centre), kRed, "square centre");
}

TEST_F(RenderPainterTest, TurningWholeMatchesItsPiecesAndMakesNoPictureAsItTurns) {
    // Two sprites turning as one (a wheel's section and its badge): the kept, turned picture
    // agrees with the pieces drawn turned one by one, but for the blend along edges.
    const Sprite slice = Slice(kBlue, 0.05f);
    Sprite badge;
    badge.shapes = {Circle({0, 0}, 0.5f, kBlue)};
    const TurningPiece pieces[] = {{&slice, {0, 0}, {500, 500}, 0, Color::White()},
                                   {&badge, {0, -250}, {120, 120}, 0, Color::White()},
                                   {&slice, {0, 0}, {500, 500}, 180, Color::White().WithAlpha(0.5f)}};
    std::string error;
    auto other = Renderer::CreateHeadless(480, 270, error);
    ASSERT_TRUE(other) << error;
    // The pieces one by one, filled as triangles (the first frame keeps nothing): each part of the
    // translucent one fades on its own, as in the whole.
    other->BeginFrame(kBackground);
    other->painter().Painter::DrawTurning(pieces, {960, 540}, 37);
    painter().DrawTurning(pieces, {960, 540}, 37);
    const auto [differing, lit] = CompareRedAndBlue(*renderer, *other, 6);
    EXPECT_GT(lit, 2000);
    EXPECT_LT(differing, lit / 6) << "only edge pixels blend differently";
    // The badge, up from the centre unturned, has turned 37 degrees to the left with the rest.
    const Vec2 badgeAt = Vec2{960, 540} + Vec2{-std::sin(37 * kPi / 180), -std::cos(37 * kPi / 180)} * 250;
    ExpectColor(At(badgeAt), kBlue, "badge");
    ExpectColor(At(Vec2{960, 540} + (badgeAt - Vec2{960, 540}) * 1.6f), kRed, "slice beyond the badge");

    // Turning on, frame after frame: the one picture is kept and nothing new is made.
    const int64_t made = painter().textureCache().madeCount();
    for (int frame = 0; frame < 30; ++frame) {
        renderer->EndFrame();
        renderer->BeginFrame(kBackground);
        painter().DrawTurning(pieces, {960, 540}, 37 + 7.3f * float(frame));
    }
    EXPECT_EQ(painter().turningPictures(), 1u);
    EXPECT_EQ(painter().textureCache().madeCount(), made);
}

TEST_F(RenderPainterTest, ConcavePolygonLeavesItsNotchEmpty) {
    Sprite s;
    s.size = {2, 2};
    Shape l;
    l.kind = Shape::Kind::Polygon;
    l.fill = kRed;
    // An L: the upper right quarter is the notch.
    l.points = {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}};
    s.shapes = {l};
    painter().DrawSprite(s, Rect{0, 0, 800, 800}, Color::White());
    ExpectColor(At({200, 200}), kRed, "upper left arm");
    ExpectColor(At({600, 600}), kRed, "lower right arm");
    ExpectColor(At({200, 600}), kRed, "corner");
    ExpectColor(At({600, 200}), kBackground, "notch");
}

TEST_F(RenderPainterTest, OutlineRingsTheFill) {
    Sprite s;
    s.size = {2, 2};
    Shape c = Circle({0, 0}, 0.8f, kRed);
    c.outline = Color{1, 1, 0, 1};
    c.outlineWidth = 0.2f;
    s.shapes = {c};
    painter().DrawSprite(s, Rect{0, 0, 800, 800}, Color::White());
    ExpectColor(At({400, 400}), kRed, "fill");
    ExpectColor(At({400, 36}), Color{1, 1, 0, 1}, "ring");  // 0.9 units up = 360 px
}

TEST_F(RenderPainterTest, OpacityStackMultiplies) {
    painter().PushOpacity(0.5f);
    painter().PushOpacity(0.5f);
    painter().FillRect(Rect{0, 0, 400, 400}, Color::White());
    painter().PopOpacity();
    painter().FillRect(Rect{800, 0, 400, 400}, Color::White());
    painter().PopOpacity();
    painter().FillRect(Rect{1600, 0, 200, 400}, Color::White());
    ExpectColor(At({200, 200}), Color{0.25f, 0.25f, 0.25f, 1}, "two pushes");
    ExpectColor(At({1000, 200}), Color{0.5f, 0.5f, 0.5f, 1}, "one push");
    ExpectColor(At({1700, 200}), Color::White(), "none");
}

TEST_F(RenderPainterTest, ClipsNestAndPopBack) {
    painter().PushClip(Rect{0, 0, 960, 1080});
    painter().PushClip(Rect{480, 0, 960, 1080});  // intersection: 480..960
    painter().FillRect(Rect{0, 0, 1920, 1080}, kRed);
    painter().PopClip();
    painter().FillRect(Rect{0, 800, 1920, 280}, kBlue);
    painter().PopClip();
    ExpectColor(At({700, 200}), kRed, "inside both clips");
    ExpectColor(At({200, 200}), kBackground, "outside the inner clip");
    ExpectColor(At({1200, 200}), kBackground, "outside the outer clip");
    ExpectColor(At({200, 900}), kBlue, "outer clip only");
    ExpectColor(At({1200, 900}), kBackground, "outer clip only, outside");
}

TEST_F(RenderPainterTest, DisjointClipsDrawNothing) {
    TextStyle style;
    style.fontSize = 200;
    painter().PushClip(Rect{0, 0, 400, 400});
    painter().PushClip(Rect{800, 800, 400, 400});
    painter().FillRect(Rect{0, 0, 1920, 1080}, kRed);
    painter().DrawText("\u2588\u2588\u2588\u2588", Rect{0, 0, 1920, 1080}, style);
    painter().PopClip();
    painter().PopClip();
    for (Vec2 p : {Vec2{200, 200}, Vec2{1000, 1000}, Vec2{960, 540}}) ExpectColor(At(p), kBackground, "clipped away");
}

TEST_F(RenderPainterTest, TextTakesItsColourTag) {
    TextStyle style;
    style.fontSize = 200;
    // U+2588 FULL BLOCK fills its cell.
    painter().DrawText("<color=#00ff00>\u2588</color>", Rect{0, 0, 1920, 1080}, style);
    ExpectColor(At({960, 540}), Color{0, 1, 0, 1}, "centre of the block");
    ExpectColor(At({100, 100}), kBackground, "outside the text");
}

TEST_F(RenderPainterTest, PlainTextShowsTagsAsWritten) {
    // A typed name like this must neither recolour itself nor pull in an icon.
    const std::string name = "<color=#00ff00>\u2588</color>";
    TextStyle style;
    style.fontSize = 200;
    style.richText = false;
    painter().DrawText(name, Rect{0, 0, 1920, 1080}, style);
    EXPECT_NE(At({960, 540}), (Color{0, 1, 0, 1}));
    TextStyle rich = style;
    rich.richText = true;
    style.fontSize = rich.fontSize = 32;
    EXPECT_GT(painter().MeasureText(name, style).x, 4 * painter().MeasureText(name, rich).x);
}

TEST_F(RenderPainterTest, InlineSpriteTagDrawsTheIcon) {
    Sprite coin;
    coin.size = {1, 1};
    coin.shapes = {Square({0, 0}, 1, Color{1, 0.8f, 0, 1})};
    painter().SetInlineSprites({&coin});
    TextStyle style;
    style.fontSize = 200;
    style.color = kRed;  // icons keep their own colours
    painter().DrawText("<sprite=0>", Rect{0, 0, 1920, 1080}, style);
    ExpectColor(At({960, 540}), Color{1, 0.8f, 0, 1}, "icon");
    // An index with no icon draws nothing and does not crash.
    painter().DrawText("<sprite=7>", Rect{0, 0, 400, 200}, style);
    ExpectColor(At({200, 100}), kBackground, "missing icon");
}

TEST_F(RenderPainterTest, MeasureTextGrowsWithTextAndWraps) {
    TextStyle style;
    style.fontSize = 32;
    Vec2 one = painter().MeasureText("Arena", style);
    Vec2 two = painter().MeasureText("Arena Arena", style);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_FLOAT_EQ(two.y, one.y);
    style.bold = true;
    EXPECT_GT(painter().MeasureText("Arena", style).x, one.x);
    style.bold = false;
    Vec2 wrapped = painter().MeasureText("Arena Arena", style, one.x * 1.3f);
    EXPECT_LT(wrapped.x, two.x);
    EXPECT_NEAR(wrapped.y, 2 * one.y, 1.0f);
    Vec2 bigger = painter().MeasureText("<size=64>Arena</size>", style);
    EXPECT_GT(bigger.x, one.x * 1.8f);
    EXPECT_GT(bigger.y, one.y * 1.5f);
    EXPECT_NEAR(painter().MeasureText("Arena\nArena", style).y, 2 * one.y, 1.0f);
    Vec2 empty = painter().MeasureText("", style);
    EXPECT_EQ(empty.x, 0);
    EXPECT_FLOAT_EQ(empty.y, one.y);
}

TEST_F(RenderPainterTest, PngIsWrittenAndReadsBack) {
    painter().FillRect(Rect{0, 0, 960, 1080}, kRed);
    auto path = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(renderer->SavePNG(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 480);
    EXPECT_EQ(rgba->h, 270);
    auto px = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    EXPECT_EQ(px(100, 100)[0], 255);  // red half
    EXPECT_EQ(px(100, 100)[2], 0);
    EXPECT_EQ(px(400, 100)[0], 0);  // background half
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer->SavePNG("/nonexistent-dir/x.png"));
}

TEST(RenderCanvasTest, ScaleKeepsTheReferenceCanvasInside) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 canvas;
    } cases[] = {
        {{1920, 1080}, 1.0f, {1920, 1080}},       {{2400, 1080}, 1.0f, {2400, 1080}},  // wider: canvas widens
        {{1080, 1080}, 0.5625f, {1920, 1920}},                                         // narrower: canvas grows taller
        {{1280, 720}, 2.0f / 3.0f, {1920, 1080}}, {{3840, 2160}, 2.0f, {1920, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SdlPainter::CanvasScaleFor(c.screen), c.scale) << c.screen.x << "x" << c.screen.y;
        Vec2 canvas = SdlPainter::CanvasSizeFor(c.screen);
        EXPECT_NEAR(canvas.x, c.canvas.x, 0.01f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas.y, c.canvas.y, 0.01f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(RenderCanvasTest, ScreenPointsMapBackToCanvas) {
    std::string error;
    auto r = Renderer::CreateHeadless(1080, 1080, error);
    ASSERT_TRUE(r) << error;
    r->BeginFrame(Color::Black());
    EXPECT_EQ(r->painter().canvasSize(), Vec2(1920, 1920));
    Vec2 canvas = r->painter().ScreenToCanvas({540, 270});
    EXPECT_NEAR(canvas.x, 960, 1e-3f);
    EXPECT_NEAR(canvas.y, 480, 1e-3f);
    r->EndFrame();
}

// A 480x270 frame drawn by a painter that writes its software surface itself (`direct`) or
// leaves all drawing to SDL's renderer, over two bands of colour.
std::vector<uint8_t> DrawnOnSurface(bool direct, const std::function<void(SdlPainter&)>& draw) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 480, 270, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::string error;
    auto painter = SdlPainter::Create(sdl, {480, 270}, error, surface->format->format, direct ? surface : nullptr);
    EXPECT_TRUE(painter) << error;
    std::vector<uint8_t> rgba(static_cast<size_t>(480) * 270 * 4);
    if (painter) {
        painter->BeginFrame({480, 270}, Color{0.2f, 0.5f, 0.8f, 1});
        painter->FillRect({0, 0, 960, 1080}, Color{0.9f, 0.8f, 0.1f, 1});
        draw(*painter);
        painter->Flush();
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 480 * 4);
    }
    painter.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return rgba;
}

// Large translucent rects filled straight onto the surface give exactly SDL's blend, clipped alike.
TEST(RenderFillTest, TranslucentRectsOnTheSurfaceAreSdlsBlend) {
    auto draw = [](SdlPainter& p) {
        p.FillRect({100, 100, 1500, 300}, Color{0.1f, 0.1f, 0.15f, 0.55f});
        p.FillRect({700, 50, 900, 900}, Color{1, 0.4f, 0.9f, 0.2f});  // over the last one too
        p.PushClip({0, 600, 1000, 200});
        p.FillRect({-50, 500, 1300, 500}, Color{0.3f, 0.9f, 0.6f, 0.8f});
        p.PopClip();
        p.FillRect({1800, 1000, 400, 400}, Color{0, 0, 0, 0.01f});  // off the edge, barely there
    };
    const std::vector<uint8_t> copied = DrawnOnSurface(true, draw), sdl = DrawnOnSurface(false, draw);
    size_t differing = 0;
    for (size_t i = 0; i < copied.size(); ++i) differing += copied[i] != sdl[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(copied, DrawnOnSurface(true, [](SdlPainter&) {})) << "the rects show";
}

// Triangles the painter fills itself on the surface (a sprite's first sight, a size that
// animates) fill the very pixels SDL's renderer fills, blended to the level, and upright
// rectangles among them are still SDL's own.
TEST(RenderFillTest, TrianglesOnTheSurfaceAreSdlsToThePixel) {
    Sprite badge;
    badge.size = {2, 2};
    Shape ring = Circle({0, 0}, 0.9f, Color{0.9f, 0.2f, 0.3f, 0.6f});
    ring.outline = Color{0.1f, 0.1f, 0.2f, 1};
    ring.outlineWidth = 0.1f;
    Shape bar = Square({0.3f, -0.4f}, 0.7f, Color{0.2f, 0.9f, 0.4f, 0.45f});
    bar.outline = Color{0, 0, 0, 0.7f};
    bar.outlineWidth = 0.05f;
    Shape fan;
    fan.kind = Shape::Kind::Polygon;
    fan.points = {{-0.8f, -0.8f}, {0.1f, 0.9f}, {0.9f, -0.2f}, {0.2f, -0.1f}};
    fan.fill = Color{0.3f, 0.3f, 1, 0.8f};
    badge.shapes = {ring, bar, fan};
    auto draw = [&](SdlPainter& p) {
        // Each at a size seen once, so drawn as triangles.
        p.DrawSprite(badge, {300.3f, 200.7f, 700, 700}, Color::White());
        p.DrawSpriteAt(badge, {1300, 600}, {310, 290}, Color{1, 1, 1, 0.7f}, 23);
        p.PushClip({1000, 0, 400, 1080});
        p.DrawSpriteAt(badge, {1100, 300}, {280, 280}, Color::White(), -50);
        p.PopClip();
    };
    const std::vector<uint8_t> own = DrawnOnSurface(true, draw), sdl = DrawnOnSurface(false, draw);
    size_t differing = 0;
    for (size_t i = 0; i < own.size(); ++i) differing += own[i] != sdl[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(own, DrawnOnSurface(true, [](SdlPainter&) {})) << "the sprites show";
}

// On a software renderer the painter does not write itself (a window without a GPU), a turning
// whole is one texture the renderer turns: it lands where its pieces drawn turned do.
TEST(RenderFillTest, TurningWholeOnARendererItDoesNotWriteLandsAsItsPieces) {
    const Sprite slice = Slice(Color::Clear(), 0);
    const TurningPiece pieces[] = {{&slice, {0, 0}, {500, 500}, 0, Color::White()},
                                   {&slice, {0, 0}, {500, 500}, 150, Color{0.3f, 0.3f, 1, 1}}};
    const std::vector<uint8_t> kept = DrawnOnSurface(false, [&](SdlPainter& p) {
        p.DrawTurning(pieces, {960, 540}, 71);
    });
    const std::vector<uint8_t> pieceByPiece = DrawnOnSurface(false, [&](SdlPainter& p) {
        p.Painter::DrawTurning(pieces, {960, 540}, 71);
    });
    const std::vector<uint8_t> none = DrawnOnSurface(false, [](SdlPainter&) {});
    size_t covered = 0, differing = 0;
    for (size_t i = 0; i < kept.size(); i += 4) {
        covered += pieceByPiece[i] != none[i] || pieceByPiece[i + 2] != none[i + 2];
        differing += std::abs(kept[i] - pieceByPiece[i]) > 8 || std::abs(kept[i + 2] - pieceByPiece[i + 2]) > 8;
    }
    EXPECT_GT(covered, 3000u);
    EXPECT_LT(differing, covered / 6) << "only edge pixels blend differently";
}

// Text copied straight onto the software surface (faded pictures) must look as SDL's colour- and
// alpha-modulated copies do, translucent colours and group opacity included.
TEST(RenderTextTest, TranslucentTextOnTheSurfaceLooksAsSdlDrawsIt) {
    TextStyle translucent;
    translucent.fontSize = 120;
    translucent.color = Color{1, 1, 1, 0.6f};
    TextStyle outlined = translucent;
    outlined.color = Color{1, 0.3f, 0.2f, 1};
    outlined.outline = Color{0, 0, 0, 0.8f};
    struct Case {
        const char* what;
        int levels;  // each blend may round a level or so away from SDL's
        std::function<void(SdlPainter&)> draw;
    };
    const Case cases[] = {
        {"a translucent colour", 2,
         [&](SdlPainter& p) {
             p.DrawText("MOVE 42", {400, 300, 1100, 400}, translucent);
         }},
        {"letters over their outline, under a group opacity", 3,
         [&](SdlPainter& p) {
             p.PushOpacity(0.45f);
             p.DrawText("AIM & FIRE", {300, 500, 1300, 400}, outlined);
             p.PopOpacity();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> copied = DrawnOnSurface(true, c.draw), sdl = DrawnOnSurface(false, c.draw);
        const std::vector<uint8_t> none = DrawnOnSurface(true, [](SdlPainter&) {});
        int worst = 0;
        size_t drawn = 0;
        for (size_t i = 0; i < copied.size(); ++i) {
            worst = std::max(worst, std::abs(int(copied[i]) - int(sdl[i])));
            drawn += i % 4 == 0 && sdl[i] != none[i];
        }
        EXPECT_GT(drawn, 1000u) << "the text shows";
        EXPECT_LE(worst, c.levels) << "levels a channel";
    }
}

}  // namespace
