/*
 * Builds interface screens from code: placed or stretched elements, labels, and sprites composed
 * of vector shapes instead of image files. Shapes are added back to front, so shadows and hidden
 * ends go in first. The sprite makers hand ownership to the caller, while images keep plain
 * pointers, so whoever builds a screen must keep its sprites alive as long as the screen. The
 * larger helpers assemble these pieces into animated dots and a pop-up panel, and the last two
 * find or create the canvas on which a screen is placed.
 */
#include "ui/ScreenStyle.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::SceneObject;
using engine::Shapes;
using engine::Sprite;
using engine::Vec2;
namespace ui = engine::ui;

SceneObject& ScreenStyle::Element(SceneObject& parent, std::string name, Vec2 anchor, Vec2 size, Vec2 position,
                                  Vec2 pivot) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddBehaviour<ui::RectTransform>().Place(anchor, size, position, pivot);
    return o;
}

SceneObject& ScreenStyle::Stretched(SceneObject& parent, std::string name, float left, float top, float right,
                                    float bottom) {
    SceneObject& o = parent.CreateChild(std::move(name));
    o.AddBehaviour<ui::RectTransform>().Stretch(left, top, right, bottom);
    return o;
}

ui::Text& ScreenStyle::Label(SceneObject& o, std::string text, float size, bool bold, Color color, Color outline,
                             engine::HAlign align) {
    auto& t = o.AddBehaviour<ui::Text>();
    t.text = std::move(text);
    t.style.fontSize = size;
    t.style.bold = bold;
    t.style.color = color;
    t.style.outline = outline;
    t.style.hAlign = align;
    return t;
}

// With no outline width the outline colour is also made clear.
engine::Shape ScreenStyle::Circle(Vec2 centre, float radius, Color fill, float outlineWidth) {
    return Shapes::Circle(centre, radius, fill, outlineWidth > 0 ? kOutline : Color::Clear(), outlineWidth);
}

std::unique_ptr<Sprite> ScreenStyle::Panel(std::string name, Vec2 size, float corner, Color fill, float outlineWidth,
                                           float shadow) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = size;
    // The box must hold the outline on both sides plus the shadow's offset. A 1100 x 130 panel
    // with outline 6 and shadow 10 gets a 1078 x 108 plate, moved 5 units up and left, with its
    // shadow 5 units down and right.
    const Vec2 inner = size - Vec2{2 * outlineWidth + shadow, 2 * outlineWidth + shadow};
    if (shadow > 0)
        s->shapes.push_back(Shapes::Rect({shadow / 2, -shadow / 2}, inner, corner, kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(Shapes::Rect({-shadow / 2, shadow / 2}, inner, corner, fill,
                                     outlineWidth > 0 ? kOutline : Color::Clear(), outlineWidth));
    return s;
}

std::unique_ptr<Sprite> ScreenStyle::Disc(std::string name, float size, Color fill, float outlineWidth, float shadow) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = {size, size};
    // For size 100, outline 6 and shadow 8 the radius is 43: adding half the outline (3) and the
    // shift (4) gives 50, exactly the edge of the box.
    const float radius = (size - shadow) / 2 - outlineWidth / 2;
    if (shadow > 0) s->shapes.push_back(Circle({shadow / 2, -shadow / 2}, radius, kOutline.WithAlpha(0.35f)));
    s->shapes.push_back(Circle({-shadow / 2, shadow / 2}, radius, fill, outlineWidth));
    return s;
}

std::unique_ptr<Sprite> ScreenStyle::Arrow(std::string name, Vec2 size, Color fill) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = size;
    // The 8 units kept free on each side leave room for the outline, which is 7 wide.
    const float w = size.x / 2 - 8, h = size.y / 2 - 8;
    // The arrow points right. Its head starts just past the middle, at 0.1 of the half width, and
    // the shaft is 0.42 as tall as the head. For 100 x 80 the tip is at x = 42 and the head begins
    // at 4.2.
    s->shapes.push_back(Shapes::Polygon({{-w, h * 0.42f},
                                         {w * 0.1f, h * 0.42f},
                                         {w * 0.1f, h},
                                         {w, 0},
                                         {w * 0.1f, -h},
                                         {w * 0.1f, -h * 0.42f},
                                         {-w, -h * 0.42f}},
                                        fill, kOutline, 7));
    return s;
}

std::unique_ptr<Sprite> ScreenStyle::Padlock(std::string name) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = {80, 90};
    engine::Shape shackle;
    shackle.kind = engine::Shape::Kind::Line;
    shackle.width = 9;
    shackle.fill = kOutline;
    // The shackle is one line: up the right leg, over a half circle of radius 20 centred at (0,
    // 8), and down the left leg. Step 12 of 24 is its top, (0, 28).
    shackle.points.push_back({20, -6});
    for (int i = 0; i <= 24; ++i) {
        const float a = engine::kPi * static_cast<float>(i) / 24;
        shackle.points.push_back({20 * std::cos(a), 8 + 20 * std::sin(a)});
    }
    shackle.points.push_back({-20, -6});
    s->shapes.push_back(shackle);
    // The body reaches from y = -39 to 3 and is drawn over the shackle, hiding the leg ends at -6.
    s->shapes.push_back(Shapes::Rect({0, -18}, {56, 42}, 8, kSun, kOutline, 5));
    s->shapes.push_back(Circle({0, -16}, 6, kOutline));
    return s;
}

std::unique_ptr<Sprite> ScreenStyle::Rays(std::string name, float size, Color color) {
    auto s = std::make_unique<Sprite>();
    s->name = std::move(name);
    s->size = {size, size};
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * engine::kPi / 6;
        // Each ray is 10 degrees wide and they start 30 degrees apart, which leaves gaps of 20
        // degrees. The second ray, for example, runs from 30 to 40 degrees.
        const float b = a + engine::kPi / 18;
        s->shapes.push_back(Shapes::Polygon({{0, 0},
                                             {std::cos(a) * size / 2, std::sin(a) * size / 2},
                                             {std::cos(b) * size / 2, std::sin(b) * size / 2}},
                                            color));
    }
    return s;
}

SceneObject& ScreenStyle::BusyDots(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, const Sprite* dot,
                                   float dotSize, float spacing) {
    // Dots sit at -spacing, 0 and +spacing. With spacing 40 and size 20 the box is 120 x 30,
    // enough for the outer dots at their largest scale of 1.1. The `dot` sprite stays the caller's
    // and must outlive the dots.
    SceneObject& loop = Element(parent, std::move(name), anchor, {2 * spacing + 2 * dotSize, 1.5f * dotSize}, position);
    for (int i = 0; i < 3; ++i) {
        SceneObject& d = Element(loop, "Dot" + std::to_string(i), {0.5f, 0.5f}, {dotSize, dotSize},
                                 {spacing * static_cast<float>(i - 1), 0});
        d.AddBehaviour<ui::Image>().sprite = dot;
        auto& pulse = d.AddBehaviour<engine::Animator>();
        engine::AnimationClip c;
        c.name = "Pulse";
        c.duration = 0.35f;
        c.ease = engine::Ease::EaseInOut;
        c.loop = true;
        c.pingPong = true;
        c.scale = engine::Tween<Vec2>{{0.55f, 0.55f}, {1.1f, 1.1f}};
        pulse.AddClip(c);
        pulse.Play("Pulse");
        pulse.Sample(0.2f * static_cast<float>(i));  // a wave running along the dots
    }
    return loop;
}

// Returns the panel, its title and its animator for the caller to finish. The title starts empty,
// and the pop clip is only registered: nothing here plays it.
ScreenStyle::PopUp ScreenStyle::MakePopUp(SceneObject& screen, const PopUpLook& look,
                                          std::vector<std::unique_ptr<Sprite>>& sprites) {
    // The vector holds pointers, so the sprites stay at the same address when it grows and the
    // images can keep what this returns.
    auto keep = [&sprites](std::unique_ptr<Sprite> s) -> const Sprite* {
        sprites.push_back(std::move(s));
        return sprites.back().get();
    };
    PopUp out;
    screen.AddBehaviour<ui::Image>().color = kOutline.WithAlpha(0.7f);
    SceneObject& panel = Element(screen, "Panel", {0.5f, 0.5f}, look.panelSize);
    panel.AddBehaviour<ui::Image>().sprite = keep(Panel(look.name + "Panel", look.panelSize, 44, kWhite, 8, 16));
    auto& group = panel.AddBehaviour<ui::CanvasGroup>();
    auto& anim = panel.AddBehaviour<engine::Animator>();
    engine::AnimationClip pop;
    pop.name = look.clipName;
    pop.duration = look.popSeconds;
    pop.ease = engine::Ease::EaseOut;
    pop.scale = engine::Tween<Vec2>{{look.popFrom, look.popFrom}, {1, 1}};
    pop.opacity = engine::Tween<float>{0, 1};
    anim.AddClip(pop);
    // The reference is to the behaviour on the panel, not to a local, so it remains valid after
    // this function returns.
    anim.onOpacity = [&group](float a) { group.alpha = a; };

    // Anchor and pivot are both top centre, so `ribbonAt` measures from the panel's top edge to
    // the ribbon's top edge.
    SceneObject& ribbon = Element(panel, "Ribbon", {0.5f, 1}, look.ribbonSize, look.ribbonAt, {0.5f, 1});
    ribbon.AddBehaviour<ui::Image>().sprite =
        keep(Panel(look.name + "Ribbon", look.ribbonSize, look.ribbonSize.y * 0.27f, look.ribbonColor, 8, 12));
    // The 12 unit insets equal the ribbon's shadow and centre the title on its coloured face.
    out.title = &Label(Stretched(ribbon, "Title", 0, 0, 12, 12), "", look.titleSize, true, kWhite, kOutline);
    out.panel = &panel;
    out.anim = &anim;
    return out;
}

// Looks from `parent` upwards for a canvas. When there is one, `parent` itself is returned and the
// name and sort order go unused, so a screen built inside another keeps that canvas's order.
SceneObject& ScreenStyle::CanvasFor(SceneObject& parent, std::string canvasName, int sortOrder) {
    for (const SceneObject* p = &parent; p; p = p->parent())
        if (p->GetBehaviour<ui::Canvas>()) return parent;
    SceneObject& canvas = parent.CreateChild(std::move(canvasName));
    canvas.AddBehaviour<ui::Canvas>().sortOrder = sortOrder;
    return canvas;
}

SceneObject& ScreenStyle::BeginScreen(SceneObject& parent, std::string screenName, int sortOrder,
                                      std::string canvasName) {
    return Stretched(CanvasFor(parent, std::move(canvasName), sortOrder), std::move(screenName));
}
