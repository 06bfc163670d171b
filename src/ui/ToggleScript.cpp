/*
 * Builds a switch and keeps its colour and knob in line with its Toggle by polling: shown_ holds
 * the last state drawn, and a differing Toggle causes a redraw. Build draws the starting state
 * itself; Start finds the Toggle that Update polls.
 */
#include "ui/ToggleScript.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "ui/ScreenStyle.h"

engine::ui::Toggle& ToggleScript::Build(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchor,
                                        engine::Vec2 position) {
    // The track is drawn white and takes its colour from the switch's state.
    static const auto track = ScreenStyle::Panel("toggleTrack", kSize, kSize.y / 2, ScreenStyle::kWhite, 5);
    // Static like the track, so all switches share one sprite that outlives the images given its
    // bare pointer.
    static const auto knob = ScreenStyle::Disc("toggleKnob", kSize.y - 12, ScreenStyle::kWhite, 5, 3);
    engine::SceneObject& o = ScreenStyle::Element(parent, name, anchor, kSize, position);
    auto& image = o.AddBehaviour<engine::ui::Image>();
    image.sprite = track.get();
    auto& toggle = o.AddBehaviour<engine::ui::Toggle>();
    auto& look = o.AddBehaviour<ToggleScript>();
    look.backgroundColor = &image;
    engine::SceneObject& k = ScreenStyle::Element(o, "Knob", {0.5f, 0.5f}, {kSize.y - 12, kSize.y - 12}, {-kKnobX, 0});
    auto& knobImage = k.AddBehaviour<engine::ui::Image>();
    knobImage.sprite = knob.get();
    // Keeps the knob from catching presses meant for the Toggle on its parent.
    knobImage.raycastTarget = false;
    look.toMove = k.GetBehaviour<engine::ui::RectTransform>();
    look.UpdateVisuals(toggle.isOn());
    return toggle;
}

void ToggleScript::UpdateVisuals(bool on) {
    if (backgroundColor) backgroundColor->color = on ? onColor : offColor;
    if (toMove) toMove->anchoredPosition.x = on ? kKnobX : -kKnobX;
    shown_ = on ? 1 : 0;
}

void ToggleScript::Start() { toggle_ = object().GetBehaviour<engine::ui::Toggle>(); }

void ToggleScript::Update(float) {
    // The initial -1 equals neither 0 nor 1, so a switch not yet drawn is drawn here.
    if (toggle_ && shown_ != (toggle_->isOn() ? 1 : 0)) UpdateVisuals(toggle_->isOn());
}
