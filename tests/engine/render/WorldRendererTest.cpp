/*
 * Checks how sprites placed in world units end up as pixels of a headless frame. The first test
 * pins the camera's conversions between world, canvas and screen, which the drawing tests then
 * rely on. One test looks at the list Collect returns without drawing; the last two draw a small
 * scene, map a world point to a pixel with the same camera and compare colours. For that the
 * camera must be given the painter's canvas size and scale before WorldToScreen is asked.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldRenderer.h"

using namespace engine;

namespace {

TEST(RenderCameraTest, WorldAndScreenRoundTrip) {
    Camera cam;
    cam.position = {3, -2};
    cam.orthographicSize = 5;
    // The canvas is 1080 high and the camera shows twice orthographicSize, 10 units, so a unit is
    // 1080 / 10 = 108 canvas pixels. The 0.5 does not enter that figure; it scales canvas
    // positions to screen ones, so the centre (960, 540) becomes (480, 270) below.
    cam.SetViewport({1920, 1080}, 0.5f);
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 108);
    EXPECT_EQ(cam.WorldToCanvas({3, -2}), Vec2(960, 540));
    Vec2 up = cam.WorldToCanvas({3, -1});  // world y up is canvas y down
    EXPECT_FLOAT_EQ(up.y, 540 - 108);
    for (Vec2 w : {Vec2{0, 0}, Vec2{3.5f, 7.25f}, Vec2{-10, 2}}) {
        Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 1e-4f);
        EXPECT_NEAR(back.y, w.y, 1e-4f);
    }
    EXPECT_EQ(cam.WorldToScreen({3, -2}), Vec2(480, 270));
    Rect view = cam.VisibleWorldRect();
    EXPECT_NEAR(view.h, 10, 1e-4f);
    EXPECT_NEAR(view.w, 10 * 1920.0f / 1080.0f, 1e-3f);
}

TEST(RenderWorldTest, CollectsVisibleRenderersBySortingOrderThenTreeOrder) {
    Scene scene;
    Sprite s;
    auto& a = scene.root().CreateChild("a");
    auto& b = scene.root().CreateChild("b");
    auto& hidden = scene.root().CreateChild("hidden");
    auto& a1 = a.CreateChild("a1");
    auto* ra = &a.AddBehaviour<SpriteRenderer>(&s, 1);
    auto* ra1 = &a1.AddBehaviour<SpriteRenderer>(&s, 0);
    auto* rb = &b.AddBehaviour<SpriteRenderer>(&s, 0);
    auto* rb2 = &b.AddBehaviour<SpriteRenderer>(&s, -1);
    hidden.AddBehaviour<SpriteRenderer>(&s, -5);
    hidden.CreateChild("child").AddBehaviour<SpriteRenderer>(&s, -5);
    hidden.SetActive(false);
    b.AddBehaviour<SpriteRenderer>(nullptr, -9);  // no sprite: nothing to draw
    auto* disabled = &a1.AddBehaviour<SpriteRenderer>(&s, 0);
    disabled->SetEnabled(false);

    WorldRenderer world;
    // ra1 and rb tie at order 0, so the tree decides, and a's whole branch comes before its
    // sibling b. A walk level by level would put rb ahead of ra1.
    EXPECT_EQ(world.Collect(scene.root()), (std::vector<SpriteRenderer*>{rb2, ra1, rb, ra}));
    hidden.SetActive(true);
    // The four from before plus hidden's own renderer and its child's; the disabled one and the
    // one without a sprite stay out.
    EXPECT_EQ(world.Collect(scene.root()).size(), 6u);
    a.SetActive(false);
    // Switching a off also drops ra1 on its child a1, so 6 - 2 = 4.
    EXPECT_EQ(world.Collect(scene.root()).size(), 4u);
}

TEST(RenderWorldTest, DrawsThroughTheCameraWithFlipAndOrder) {
    std::string error;
    auto r = Renderer::CreateHeadless(192, 108, error);  // canvas scale 0.1
    ASSERT_TRUE(r) << error;
    Camera cam;
    cam.orthographicSize = 5;  // 108 canvas px per unit
    // A unit square with a red right half and a blue left half.
    Sprite s;
    s.size = {1, 1};
    Shape left, right;
    left.kind = right.kind = Shape::Kind::Rect;
    left.center = {-0.25f, 0};
    right.center = {0.25f, 0};
    left.size = right.size = {0.5f, 1};
    left.fill = Color{0, 0, 1, 1};
    right.fill = Color{1, 0, 0, 1};
    s.shapes = {left, right};
    Sprite green;
    green.size = {1, 1};
    Shape g;
    g.kind = Shape::Kind::Rect;
    g.size = {1, 1};
    g.fill = Color{0, 1, 0, 1};
    green.shapes = {g};

    Scene scene;
    auto& plain = scene.root().CreateChild("plain");
    plain.SetLocalPosition({-3, 2, 0});
    plain.SetLocalScale({2, 2});
    plain.AddBehaviour<SpriteRenderer>(&s);
    auto& flipped = scene.root().CreateChild("flipped");
    flipped.SetLocalPosition({3, 2, 0});
    flipped.SetLocalScale({2, 2});
    flipped.AddBehaviour<SpriteRenderer>(&s).flipX = true;
    // Two overlapping squares: the later one in the tree wins unless sorting says otherwise.
    auto& under = scene.root().CreateChild("under");
    under.SetLocalPosition({0, -2, 0});
    under.SetLocalScale({2, 2});
    under.AddBehaviour<SpriteRenderer>(&green, 1);
    auto& over = scene.root().CreateChild("over");
    over.SetLocalPosition({0, -2, 0});
    over.SetLocalScale({2, 2});
    over.AddBehaviour<SpriteRenderer>(&s, 0);

    r->BeginFrame(Color::Black());
    WorldRenderer world;
    world.Draw(scene.root(), cam, r->painter());
    auto pixel = [&](Vec2 worldPos) {
        // At scale 0.1 a unit is 10.8 screen pixels. World (-3.5, 2) is canvas (960 - 378, 540 -
        // 216) = (582, 324), screen (58.2, 32.4), and the cast reads pixel (58, 32), well inside a
        // half that is 10.8 pixels wide.
        cam.SetViewport(r->painter().canvasSize(), r->painter().CanvasScale());
        Vec2 sp = cam.WorldToScreen(worldPos);
        return r->PixelAt(static_cast<int>(sp.x), static_cast<int>(sp.y));
    };
    EXPECT_EQ(world.drawnLastFrame(), 4);
    EXPECT_EQ(pixel({-3.5f, 2}), (Color{0, 0, 1, 1}));  // left half of the plain sprite
    EXPECT_EQ(pixel({-2.5f, 2}), (Color{1, 0, 0, 1}));
    EXPECT_EQ(pixel({2.5f, 2}), (Color{1, 0, 0, 1}));  // mirrored: red on the left
    EXPECT_EQ(pixel({3.5f, 2}), (Color{0, 0, 1, 1}));
    // By tree order alone this point would show the red right half of the later sibling.
    EXPECT_EQ(pixel({0.5f, -2}), (Color{0, 1, 0, 1}));  // higher sorting order on top
    EXPECT_EQ(pixel({0, 0.5f}), (Color{0, 0, 0, 1}));
}

TEST(RenderWorldTest, ShadowFallsDownRightBehindTheSprite) {
    std::string error;
    auto r = Renderer::CreateHeadless(192, 108, error);
    ASSERT_TRUE(r) << error;
    Camera cam;
    cam.orthographicSize = 5;
    Sprite s;
    s.size = {1, 1};
    Shape sq;
    sq.kind = Shape::Kind::Rect;
    sq.size = {1, 1};
    s.shapes = {sq};
    Scene scene;
    auto& o = scene.root().CreateChild("o");
    o.SetLocalScale({2, 2});
    auto& sr = o.AddBehaviour<SpriteRenderer>(&s);
    sr.shadow = true;
    sr.shadowOffset = {0.5f, -0.5f};
    // The colour is opaque, yet the checks below expect a see-through shade, so the fading has to
    // come from the drawing.
    sr.shadowColor = Color{0, 0, 0, 1};
    r->BeginFrame(Color{1, 1, 1, 1});
    WorldRenderer().Draw(scene.root(), cam, r->painter());
    cam.SetViewport(r->painter().canvasSize(), r->painter().CanvasScale());
    auto pixel = [&](Vec2 w) {
        Vec2 sp = cam.WorldToScreen(w);
        return r->PixelAt(static_cast<int>(sp.x), static_cast<int>(sp.y));
    };
    // Scaled by 2, the sprite ends 1 unit from its centre, so at 1.3 only the shadow can darken
    // the white background.
    Color shade = pixel({1.3f, -1.3f});
    EXPECT_LT(shade.r, 0.6f);                         // darkened below and right
    EXPECT_GT(shade.r, 0.05f);                        // translucent
    EXPECT_EQ(pixel({0, 0}), Color::White());         // the sprite covers its own shadow
    EXPECT_EQ(pixel({-1.3f, 1.3f}), Color::White());  // nothing up-left
}

}  // namespace
