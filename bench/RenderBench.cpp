/*
 * Times whole frames of a fixed scene on a headless 1280x720 renderer. Each benchmark builds one
 * Frame before its loop, so creating the renderer, sprites and scene is not timed, and then calls
 * Draw once per iteration. The two differ only in whether the label text depends on the frame
 * number. The fighter and coin sprites are handed over by address from inside the Frame, which
 * stays in place for the whole run.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldRenderer.h"

using namespace engine;

namespace {

// A fighter-like sprite: outlined body, head, eyes kept untinted, a concave badge and a line.
Sprite MakeFighter() {
    Sprite s;
    s.name = "Fighter";
    s.size = {1, 1.4f};
    // Takes the shape by value, so the caller's own shape keeps its settings and only the returned
    // copy is outlined.
    auto outlined = [](Shape sh) {
        sh.outline = Color{0.1f, 0.1f, 0.15f, 1};
        sh.outlineWidth = 0.05f;
        return sh;
    };
    Shape body;
    body.kind = Shape::Kind::Rect;
    body.center = {0, -0.25f};
    body.size = {0.8f, 0.7f};
    body.corner = 0.2f;
    s.shapes.push_back(outlined(body));
    Shape head;
    head.kind = Shape::Kind::Circle;
    head.center = {0, 0.35f};
    head.size = {0.32f, 0.32f};
    s.shapes.push_back(outlined(head));
    for (float x : {-0.1f, 0.1f}) {
        Shape eye;
        eye.kind = Shape::Kind::Ellipse;
        eye.center = {x, 0.38f};
        eye.size = {0.05f, 0.08f};
        eye.fill = Color{0.1f, 0.1f, 0.1f, 1};
        eye.tint = false;
        s.shapes.push_back(eye);
    }
    Shape badge;
    badge.kind = Shape::Kind::Polygon;
    // The points alternate between outer tips and inner corners, so a fill that assumed a convex
    // polygon would draw it wrongly.
    badge.points = {{0, -0.1f},  {0.08f, -0.2f},   {0.2f, -0.2f},  {0.1f, -0.3f},  {0.15f, -0.45f},
                    {0, -0.35f}, {-0.15f, -0.45f}, {-0.1f, -0.3f}, {-0.2f, -0.2f}, {-0.08f, -0.2f}};
    badge.fill = Color{1, 0.85f, 0.2f, 1};
    s.shapes.push_back(outlined(badge));
    Shape belt;
    belt.kind = Shape::Kind::Line;
    belt.points = {{-0.4f, -0.5f}, {0, -0.55f}, {0.4f, -0.5f}};
    belt.width = 0.06f;
    belt.fill = Color{0.3f, 0.2f, 0.1f, 1};
    s.shapes.push_back(belt);
    return s;
}

struct Frame {
    std::unique_ptr<Renderer> renderer;
    Scene scene;
    Camera camera;
    WorldRenderer world;
    Sprite fighter = MakeFighter();
    Sprite coin;

    // On failure the reason goes to stderr, renderer stays null and the scene stays empty. Test
    // renderer before calling Draw, which dereferences it unconditionally.
    Frame() {
        std::string error;
        renderer = Renderer::CreateHeadless(1280, 720, error);
        if (!renderer) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        coin.size = {1, 1};
        Shape c;
        c.size = {0.5f, 0.5f};
        c.fill = Color{1, 0.8f, 0.1f, 1};
        coin.shapes = {c};
        renderer->painter().SetInlineSprites({&coin});
        camera.orthographicSize = 10;
        for (int i = 0; i < 50; ++i) {
            auto& o = scene.root().CreateChild("Fighter");
            // Ten columns by five rows: i = 0 sits at (-15, -8) and i = 49 at (13.8, 6.4).
            o.SetLocalPosition({static_cast<float>(i % 10) * 3.2f - 15, static_cast<float>(i / 10) * 3.6f - 8, 0});
            o.SetLocalRotation(static_cast<float>(i * 7 % 360));
            o.SetLocalScale({1.6f, 1.6f});
            auto& sr = o.AddBehaviour<SpriteRenderer>(&fighter, i % 3);
            sr.color = Color{0.4f + 0.01f * i, 0.7f, 1 - 0.01f * i, 1};
            sr.flipX = i % 2 == 1;
            sr.shadow = i % 4 == 0;
        }
    }

    // The frame number reaches the labels only when changingText is set; otherwise each label
    // repeats the same string on every call.
    void Draw(int frame, bool changingText) {
        renderer->BeginFrame(Color{0.15f, 0.17f, 0.2f, 1});
        world.Draw(scene.root(), camera, renderer->painter());
        Painter& p = renderer->painter();
        TextStyle style;
        style.fontSize = 32;
        style.outline = Color{0, 0, 0, 0.8f};
        // The fixed markup takes 49 characters, so even an 11-character number and a two-digit
        // player index fit.
        char buf[96];
        for (int i = 0; i < 20; ++i) {
            if (changingText)
                std::snprintf(buf, sizeof buf, "<b>%d</b> <sprite=0> <color=#ffcc00>Player %d</color>", frame + i, i);
            else
                std::snprintf(buf, sizeof buf, "<b>%d</b> <sprite=0> <color=#ffcc00>Player %d</color>", i * 100, i);
            // Four columns by five rows: label 5 lands at x 500, y 240, and the 440 width leaves a
            // gap of 20 between columns.
            p.DrawText(buf, Rect{40.0f + (i % 4) * 460.0f, 40.0f + (i / 4) * 200.0f, 440, 60}, style);
        }
        renderer->EndFrame();
    }
};

}  // namespace

// 50 outlined vector sprites (a quarter with drop shadows) and 20 rich-text labels, software renderer.
static void BM_RenderFrame(benchmark::State& state) {
    Frame f;
    if (!f.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    int frame = 0;
    for (auto _ : state) f.Draw(frame++, false);
    // Read after the loop, so it reports the textures held once the frames are drawn, not a
    // per-frame figure.
    state.counters["textures"] = static_cast<double>(f.renderer->painter().text().cachedTextures());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The same with every label's number changing each frame (scores, timers): glyph runs re-rendered.
static void BM_RenderFrameChangingText(benchmark::State& state) {
    Frame f;
    if (!f.renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    int frame = 0;
    for (auto _ : state) f.Draw(frame++, true);
    state.counters["textures"] = static_cast<double>(f.renderer->painter().text().cachedTextures());
}
BENCHMARK(BM_RenderFrameChangingText)->Unit(benchmark::kMillisecond);
