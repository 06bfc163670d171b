#pragma once
// The look shared by the menu screens built in code: element shorthands (colours in ui/Palette,
// shapes in ui/Shapes) and the rounded, outlined panels with a drop shadow that every screen is made of.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/render/Sprite.h"
#include "ui/Palette.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

struct ScreenStyle {
    // The palette under the names the screens use.
    static constexpr engine::Color kOutline = Palette::kInk;
    static constexpr engine::Color kSky = Palette::kSky;
    static constexpr engine::Color kSun = Palette::kSun;
    static constexpr engine::Color kOrange = Palette::kOrange;
    static constexpr engine::Color kCoral = Palette::kCoral;
    static constexpr engine::Color kGreen = Palette::kGreen;
    static constexpr engine::Color kMint = Palette::kMint;
    static constexpr engine::Color kPaper = Palette::kPaper;
    static constexpr engine::Color kWhite = Palette::kWhite;

    // A child with a fixed size at an anchor point of its parent.
    static engine::SceneObject& Element(engine::SceneObject& parent, std::string name, engine::Vec2 anchor,
                                        engine::Vec2 size, engine::Vec2 position = {},
                                        engine::Vec2 pivot = {0.5f, 0.5f});
    // A child filling its parent, less the insets.
    static engine::SceneObject& Stretched(engine::SceneObject& parent, std::string name, float left = 0, float top = 0,
                                          float right = 0, float bottom = 0);
    static engine::ui::Text& Label(engine::SceneObject& o, std::string text, float size, bool bold, engine::Color color,
                                   engine::Color outline = engine::Color::Clear(),
                                   engine::HAlign align = engine::HAlign::Center);

    static engine::Shape Circle(engine::Vec2 centre, float radius, engine::Color fill, float outlineWidth = 0);
    // A rounded box with a dark outline and a drop shadow, sized in canvas pixels so corners stay round.
    static std::unique_ptr<engine::Sprite> Panel(std::string name, engine::Vec2 size, float corner, engine::Color fill,
                                                 float outlineWidth, float shadow = 0);
    // An outlined disc with a drop shadow, `size` pixels across.
    static std::unique_ptr<engine::Sprite> Disc(std::string name, float size, engine::Color fill, float outlineWidth,
                                                float shadow = 0);

    // A fat outlined arrow pointing right, `size` pixels.
    static std::unique_ptr<engine::Sprite> Arrow(std::string name, engine::Vec2 size, engine::Color fill);
    // A yellow padlock with a dark shackle, 80 x 90 pixels (locked slots and cards).
    static std::unique_ptr<engine::Sprite> Padlock(std::string name);
    // Twelve soft rays from the centre, `size` pixels across (behind a prize or a badge).
    static std::unique_ptr<engine::Sprite> Rays(std::string name, float size, engine::Color color);

    // Three dots pulsing in a wave, the busy indicator of every screen: `dotSize` pixels each,
    // `spacing` apart.
    static engine::SceneObject& BusyDots(engine::SceneObject& parent, std::string name, engine::Vec2 anchor,
                                         engine::Vec2 position, const engine::Sprite* dot, float dotSize = 40,
                                         float spacing = 60);

    // A pop-up over a whole screen: a dimmed backdrop that keeps taps off what lies behind, a white
    // panel that pops in (scale from `popFrom`, fading in) with the clip `clipName`, and a coloured
    // ribbon with the title standing out over the panel's top edge. Sprites go into `sprites`.
    struct PopUp {
        engine::SceneObject* panel = nullptr;
        engine::Animator* anim = nullptr;
        engine::ui::Text* title = nullptr;
    };
    struct PopUpLook {
        std::string name;  // prefix of the sprite names
        engine::Vec2 panelSize;
        std::string clipName;
        float popSeconds = 0.4f;
        float popFrom = 0.7f;
        engine::Vec2 ribbonSize;
        engine::Vec2 ribbonAt;  // from the panel's top centre
        engine::Color ribbonColor;
        float titleSize = 80;
    };
    static PopUp MakePopUp(engine::SceneObject& screen, const PopUpLook& look,
                           std::vector<std::unique_ptr<engine::Sprite>>& sprites);

    // The start of every screen: a full-screen object named `screenName` inside `parent` when that
    // already lies in a canvas, else inside a new canvas `canvasName` drawn at `sortOrder`. The screen's
    // behaviour goes on the returned object.
    static engine::SceneObject& BeginScreen(engine::SceneObject& parent, std::string screenName, int sortOrder,
                                            std::string canvasName);

    // `parent` when it already lies inside a canvas, else a new canvas made under it.
    static engine::SceneObject& CanvasFor(engine::SceneObject& parent, std::string canvasName, int sortOrder);
};
