// A backdrop put back only where it changed must leave the screen exactly as a whole copy would:
// after moves of any size and direction, over places drawn on since, frame after frame. And the
// painter must note everything it draws, so a frame over such a backdrop is the frame drawn afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/BackdropPicture.h"
#include "engine/render/DirtyTiles.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A floor: one colour crossed by grid lines with soft edges, and a block with a noisy face.
std::vector<uint32_t> Floor(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xff806040u);
    std::mt19937 noise(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * w + x];
            if (x % 37 == 0 || y % 29 == 0) p = 0xff504030u;
            if (x % 37 == 1 || y % 29 == 1) p = 0xff706050u;
            if (x > 50 && x < 90 && y > 40 && y < 70) p = 0xff000000u | (noise() & 0xffffffu);
        }
    return px;
}

TEST(BackdropPictureTest, UpdatesLeaveWhatAWholeCopyLeaves) {
    constexpr int kPw = 300, kPh = 220, kTw = 160, kTh = 100;
    const std::vector<uint32_t> floor = Floor(kPw, kPh);
    const BackdropPicture picture(floor.data(), kPw, kPh, kPw);
    std::vector<uint32_t> screen(kTw * kTh), expected(kTw * kTh);
    const BackdropPicture::Target target{screen.data(), kTw, kTw, kTh};
    const BackdropPicture::Target whole{expected.data(), kTw, kTw, kTh};
    DirtyTiles drawn;
    drawn.Resize(kTw, kTh);

    std::mt19937 rng(11);
    int x = -40, y = -30;
    picture.Copy(target, x, y, 0, 0, kTw, kTh);
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE(frame);
        // Scribbles where something was drawn, marked; some frames the floor stays put.
        for (int i = 0; i < 3; ++i) {
            const int x0 = int(rng() % kTw), y0 = int(rng() % kTh), x1 = x0 + int(rng() % 40),
                      y1 = y0 + int(rng() % 30);
            for (int py = y0; py < std::min(y1, kTh); ++py)
                for (int px = x0; px < std::min(x1, kTw); ++px) screen[py * kTw + px] = rng();
            drawn.Mark(x0, y0, x1, y1);
        }
        const int oldX = x, oldY = y;
        if (frame % 5 != 0) {
            const int step = frame % 7 == 0 ? 60 : 3;  // now and then a jump farther than a tile
            x = std::clamp(x + int(rng() % (2 * step + 1)) - step, kTw - kPw, 0);
            y = std::clamp(y + int(rng() % (2 * step + 1)) - step, kTh - kPh, 0);
        }
        ASSERT_TRUE(picture.Covers(target, x, y));
        picture.Update(target, x, y, oldX, oldY, drawn);
        drawn.Clear();
        picture.Copy(whole, x, y, 0, 0, kTw, kTh);
        ASSERT_EQ(screen, expected);
    }
}

TEST(BackdropPictureTest, CopyKeepsToItsRectAndThePicture) {
    const std::vector<uint32_t> floor = Floor(40, 30);
    const BackdropPicture picture(floor.data(), 40, 30, 40);
    std::vector<uint32_t> screen(60 * 50, 0x12345678u);
    picture.Copy({screen.data(), 60, 60, 50}, 10, 5, 0, 8, 30, 100);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 8 && y < 35;
            EXPECT_EQ(screen[y * 60 + x], inside ? floor[(y - 5) * 40 + (x - 10)] : 0x12345678u) << x << "," << y;
        }
}

// Two painters, each on its own software surface, given the same drawing frame after frame: one
// puts its backdrop back where it changed, the other is told each frame to copy it whole.
struct Surface {
    Surface() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        std::string error;
        if (sdl) painter = SdlPainter::Create(sdl, {kW, kH}, error, surface->format->format, surface);
        EXPECT_TRUE(painter) << error;
    }
    ~Surface() {
        painter.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    std::vector<uint8_t> Pixels() {
        painter->Flush();
        SDL_RenderFlush(sdl);
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        return {p, p + static_cast<size_t>(surface->pitch) * kH};
    }
    static constexpr int kW = 480, kH = 270;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlPainter> painter;
};

// Where two frames differ, as "count first-x,first-y"; empty when they are the same.
std::string Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = 0, first = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (std::memcmp(&a[i], &b[i], 4) != 0 && count++ == 0) first = i / 4;
    if (count == 0) return "";
    return std::to_string(count) + " pixels from " + std::to_string(first % Surface::kW) + "," +
           std::to_string(first / Surface::kW);
}

Sprite Arena() {
    Sprite s{"arena", {40, 30}, {}, {}};
    Shape slab;
    slab.kind = Shape::Kind::Rect;
    slab.size = {40, 30};
    slab.fill = Color{0.7f, 0.6f, 0.5f, 1};
    s.shapes.push_back(slab);
    for (float x = -19; x < 20; x += 2) {
        Shape line;
        line.kind = Shape::Kind::Line;
        line.points = {{x, -15}, {x, 15}};
        line.width = 0.05f;
        line.fill = Color{0.5f, 0.4f, 0.3f, 1};
        s.shapes.push_back(line);
    }
    Shape block;
    block.kind = Shape::Kind::Rect;
    block.size = {3, 1};
    block.rotation = 30;
    block.fill = Color{0.3f, 0.25f, 0.2f, 1};
    block.outline = Color{0.1f, 0.1f, 0.1f, 1};
    block.outlineWidth = 0.1f;
    s.shapes.push_back(block);
    return s;
}

Sprite Disc(Color fill) {
    Sprite s{"disc", {2, 2}, {}, {}};
    Shape d;
    d.kind = Shape::Kind::Circle;
    d.size = {0.9f, 0.9f};
    d.fill = fill;
    d.outline = Color{0, 0, 0, 1};
    d.outlineWidth = 0.1f;
    s.shapes = {d};
    return s;
}

TEST(BackdropPictureTest, AFrameOverAKeptBackdropIsTheFrameDrawnAfresh) {
    Surface kept, fresh;
    ASSERT_TRUE(kept.painter && fresh.painter);
    const Sprite arena = Arena(), solid = Disc({0.9f, 0.2f, 0.2f, 1}), glass = Disc({0.2f, 0.5f, 0.9f, 0.5f});
    TextStyle translucent;
    translucent.color = Color{1, 1, 1, 0.6f};
    TextStyle outlined;
    outlined.outline = Color{0, 0, 0, 1};
    // Everything a frame draws moves, turns or fades with the frame number, as a match's does.
    auto draw = [&](SdlPainter& p, int f) {
        p.BeginFrame({float(Surface::kW), float(Surface::kH)}, Color{0.1f, 0.1f, 0.2f, 1});
        const Vec2 camera{960 + 300 * std::sin(f * 0.05f), 540 + 200 * std::cos(f * 0.037f)};
        p.DrawBackdrop(arena, camera, {80, 80}, Color::White());
        p.DrawSpriteAt(solid, {400 + f * 7.0f, 500}, {60, 60}, Color::White(), f * 9.0f);
        p.DrawSpriteAt(glass, {1500, 300 + f * 5.0f}, {90, 70}, Color::White().WithAlpha(0.3f + (f % 7) * 0.1f),
                       -f * 4.0f);
        p.DrawSpriteAt(solid, {900, 800}, {70, 70}, Color{0, 0, 0, 0.4f}, f * 3.0f, true);
        if (f % 3 != 0) p.FillRect({100.0f + f * 11 % 900, 100, 500, 200}, Color{0, 0, 0, 0.5f});
        p.FillRect({1200, 900.0f - f * 6 % 400, 30, 20}, Color{1, 1, 0, 1});
        p.PushClip({200, 600, 600, 150});
        p.DrawSprite(glass, {150.0f + f * 13 % 700, 580, 200, 200}, Color::White());
        p.PopClip();
        p.PushOpacity(0.5f + (f % 5) * 0.1f);
        p.DrawText("Gamerx " + std::to_string(f), {200.0f + f * 9 % 800, 850, 600, 120}, translucent);
        p.PopOpacity();
        p.DrawText("STREAK", {1300, 80.0f + f % 60, 400, 100}, outlined);
        p.Flush();
    };
    for (int f = 0; f < 120; ++f) {
        SCOPED_TRACE(f);
        draw(kept.painter.operator*(), f);
        fresh.painter->ForgetScreen();
        draw(fresh.painter.operator*(), f);
        ASSERT_EQ(Differences(kept.Pixels(), fresh.Pixels()), "");
    }
}

}  // namespace
