/*
 * Builds the match interface's elements as child objects and fits them with images, texts and
 * buttons. The placing helpers return the new object, so its components can be added in the same
 * expression; PlaceNode and FillNode pass the work to ScreenStyle, and BoxNode turns a box
 * measured from the top left into PlaceNode's terms. Label and MakeButton combine these pieces. No
 * state is kept between calls.
 */
#include "match/HudLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/AudioManager.h"
#include "match/HudSprites.h"
#include "ui/Palette.h"
#include "ui/ScreenStyle.h"

using engine::Color;
using engine::Rect;
using engine::SceneObject;
using engine::Sprite;
using engine::TextStyle;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

SceneObject& HudLayout::Node(SceneObject& parent, const std::string& name) {
    SceneObject& o = parent.CreateChild(name);
    o.AddBehaviour<RectTransform>();
    return o;
}

// There is no null check, so the object must already have its RectTransform, as one from Node
// does.
RectTransform& HudLayout::Rt(SceneObject& o) { return *o.GetBehaviour<RectTransform>(); }

SceneObject& HudLayout::PlaceNode(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos,
                                  Vec2 pivot) {
    return ScreenStyle::Element(parent, name, anchor, size, pos, pivot);
}

SceneObject& HudLayout::FillNode(SceneObject& parent, const std::string& name) {
    return ScreenStyle::Stretched(parent, name);
}

SceneObject& HudLayout::BoxNode(SceneObject& parent, const std::string& name, Rect r) {
    // Anchor and pivot are both the top left corner, and y is negated because it grows upward
    // there: {10, 20, 100, 30} becomes a 100 by 30 element at (10, -20).
    return PlaceNode(parent, name, {0, 1}, {r.w, r.h}, {r.x, -r.y}, {0, 1});
}

Image& HudLayout::AddImage(SceneObject& o, const Sprite* sprite, Color color) {
    Image& img = o.AddBehaviour<Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

TextStyle HudLayout::Style(float size, bool bold, Color color, engine::HAlign h, Color outline) {
    TextStyle st;
    st.fontSize = size;
    st.bold = bold;
    st.color = color;
    st.hAlign = h;
    st.vAlign = engine::VAlign::Middle;
    st.outline = outline;
    return st;
}

Text& HudLayout::AddText(SceneObject& o, std::string text, const TextStyle& style) {
    return o.AddBehaviour<Text>(std::move(text), style);
}

Text& HudLayout::Label(SceneObject& parent, const std::string& name, Rect r, std::string text, const TextStyle& style) {
    return AddText(BoxNode(parent, name, r), std::move(text), style);
}

Button& HudLayout::MakeButton(SceneObject& o, Vec2 size, Color face, const std::string& caption, float fontSize) {
    // Added directly because AddImage would turn raycastTarget off, and the button's face has to
    // receive the pointer.
    Image& img = o.AddBehaviour<Image>();
    img.sprite = &HudSprites::Button(size, face);
    Button& b = o.AddBehaviour<Button>();
    b.onClick.AddListener([] {
        // The instance is looked up at each click, so a button may be built before the audio
        // manager exists; without one the click is silent.
        if (AudioManager::instance) AudioManager::instance->ClickSound();
    });
    SceneObject& label = FillNode(o, "Label");
    Rt(label).anchoredPosition = {0, 4};  // sits on the lit face, above the lip
    AddText(label, caption, Style(fontSize, true, Color::White(), engine::HAlign::Center, Palette::kInk));
    return b;
}

void HudLayout::FadeWith(engine::Animator& anim, CanvasGroup& group) {
    // The callback keeps this plain pointer, so the group must live for as long as the animator
    // may report an opacity.
    CanvasGroup* g = &group;
    anim.onOpacity = [g](float alpha) { g->alpha = alpha; };
}
