/*
 * Supplies the shared looks of the economy screens. The two badge sprites are a coloured disc with
 * the same pair of crossed bars, turned by 45 degrees for the cross and 0 for the plus. The
 * remaining helpers wire up a close button and play an opening clip when a redraw makes a screen
 * visible.
 */
#include "economy/EconomyLook.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/ScreenStyle.h"

using S = ScreenStyle;

// Each list holds English first and Finnish second; keep that order.
const std::vector<std::string> EconomyLook::kFree{"FREE", "ILMAINEN"};
const std::vector<std::string> EconomyLook::kWatchAnAd{"Watch an ad", "Katso mainos"};
const std::vector<std::string> EconomyLook::kNextSpin{"Next spin in", "Seuraava pyöritys"};
const std::vector<std::string> EconomyLook::kPrizeWheel{"Prize Wheel", "Onnenpyörä"};

namespace {
// Two white bars over a disc, at `degrees` and its right angle.
void Bars(engine::Sprite& s, float length, float width, float degrees) {
    for (float rot : {degrees, degrees + 90}) {
        engine::Shape bar;
        bar.kind = engine::Shape::Kind::Rect;
        bar.center = {-s.size.x * 0.036f, s.size.x * 0.036f};  // over the disc, clear of its shadow
        bar.size = {length, width};
        // Half the width as corner radius gives the bars fully round ends.
        bar.corner = width / 2;
        bar.rotation = rot;
        bar.fill = S::kWhite;
        s.shapes.push_back(bar);
    }
}
}  // namespace

std::unique_ptr<engine::Sprite> EconomyLook::CloseSprite(std::string name, float size) {
    auto s = S::Disc(std::move(name), size, S::kCoral, 7, 8);
    // At the default size of 110 each bar is about 54 long and 14 wide, lying at 45 and 135
    // degrees.
    Bars(*s, size * 0.49f, size * 0.127f, 45);
    return s;
}

std::unique_ptr<engine::Sprite> EconomyLook::PlusSprite(std::string name, float size) {
    auto s = S::Disc(std::move(name), size, S::kGreen, 5, 4);
    Bars(*s, size * 0.47f, size * 0.14f, 0);
    return s;
}

engine::SceneObject& EconomyLook::CloseButton(engine::SceneObject& parent, const engine::Sprite* sprite,
                                              engine::Vec2 anchor, engine::Vec2 position,
                                              std::function<void()> onClose) {
    engine::SceneObject& close = S::Element(parent, "CloseButton", anchor, {110, 110}, position, anchor);
    auto& image = close.AddBehaviour<engine::ui::Image>();
    // The image keeps a plain pointer, so the caller must own the sprite for as long as the button
    // is drawn.
    image.sprite = sprite;
    auto& button = close.AddBehaviour<engine::ui::Button>();
    button.targetGraphic = &image;
    button.onClick.AddListener(std::move(onClose));
    return close;
}

void EconomyLook::RedrawPoppingIn(engine::SceneObject& screen, engine::Animator* anim, const char* clip,
                                  const std::function<void()>& redraw) {
    // Read before the redraw, which may switch the screen on or off. A redraw of a screen that was
    // already shown does not replay the clip.
    const bool wasShown = screen.activeSelf();
    redraw();
    if (!wasShown && screen.activeSelf() && anim) anim->Play(clip);
}
