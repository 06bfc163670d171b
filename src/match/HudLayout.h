#pragma once
// Element shorthands of the match interface. Positions follow RectTransform: anchors in the
// parent, y up; Box and Label measure {x, y, w, h} from the parent's top left, y down.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Painter.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

struct HudLayout {
    // A child with a RectTransform left where it is (rows placed by a list).
    static engine::SceneObject& Node(engine::SceneObject& parent, const std::string& name);
    static engine::ui::RectTransform& Rt(engine::SceneObject& o);
    static engine::SceneObject& PlaceNode(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                                          engine::Vec2 size, engine::Vec2 pos, engine::Vec2 pivot = {0.5f, 0.5f});
    static engine::SceneObject& FillNode(engine::SceneObject& parent, const std::string& name);
    static engine::SceneObject& BoxNode(engine::SceneObject& parent, const std::string& name, engine::Rect r);
    // Decoration: lets pointers through to the arena below.
    static engine::ui::Image& AddImage(engine::SceneObject& o, const engine::Sprite* sprite,
                                       engine::Color color = engine::Color::White());
    // Vertically centred.
    static engine::TextStyle Style(float size, bool bold, engine::Color color = engine::Color::White(),
                                   engine::HAlign h = engine::HAlign::Center,
                                   engine::Color outline = engine::Color::Clear());
    static engine::ui::Text& AddText(engine::SceneObject& o, std::string text, const engine::TextStyle& style);
    static engine::ui::Text& Label(engine::SceneObject& parent, const std::string& name, engine::Rect r,
                                   std::string text, const engine::TextStyle& style);
    // A chunky button with its caption, clicking with the click sound.
    static engine::ui::Button& MakeButton(engine::SceneObject& o, engine::Vec2 size, engine::Color face,
                                          const std::string& caption, float fontSize);
    // Fades a group with its animator's opacity.
    static void FadeWith(engine::Animator& anim, engine::ui::CanvasGroup& group);
};
