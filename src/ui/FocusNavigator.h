#pragma once
// Keyboard and gamepad on the interface: the arrows (D-pad) move a visible focus between the
// buttons that can be pressed now (those of the screen on top, or of the menu section in front),
// Enter (A) presses the focused one as a finger would, Escape (B) presses the top screen's close
// or continue button. An arrow with no button further that way is offered to `onEdge` (the menu
// swipes there). A button or toggle counts when a tap at its centre would reach it.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Input;
namespace ui {
class Button;
class EventSystem;
}  // namespace ui
}  // namespace engine

class FocusNavigator : public engine::ui::Graphic {
public:
    static constexpr int kPointer = 90;  // the pointer id a focused press uses
    static constexpr int kSortOrder = 95;

    // Builds the navigator on a canvas of its own over every screen.
    // `input` is the one the event system reads (the program's when null).
    static FocusNavigator& Build(engine::SceneObject& parent, engine::ui::EventSystem& events,
                                 engine::Input* input = nullptr);
    FocusNavigator(engine::ui::EventSystem& events, engine::Input* input) : events_(&events), input_(input) {
        raycastTarget = false;
    }

    // Called with -1 (left) or +1 (right) when no button lies further that way.
    std::function<void(int)> onEdge;
    // Off where the game routes Escape (B) itself.
    bool handleEscape = true;
    // Whether the last frame's Escape found something to close.
    bool usedEscape() const { return usedEscape_; }
    // The focused control: a Button or a Toggle.
    engine::Behaviour* focused() const { return focused_; }
    bool shown() const { return shown_; }

    // The buttons that can be pressed now, and the best of them from `from` in direction `dir`
    // (null when none lies that way).
    std::vector<engine::Behaviour*> Candidates() const;
    engine::Behaviour* Pick(engine::Vec2 from, engine::Vec2 dir) const;

    void Update(float dt) override;

protected:
    void OnPaint(engine::Painter& painter, const engine::Rect& rect, engine::Color tint) override;

private:
    void Move(engine::Vec2 dir, int edge);
    bool Reachable() const;
    void FocusNearestMiddle(const std::vector<engine::Behaviour*>& candidates);
    engine::ui::EventSystem* events_;
    engine::Input* input_;
    engine::Behaviour* focused_ = nullptr;
    bool shown_ = false;
    bool pressing_ = false;
    bool usedEscape_ = false;
    float clock_ = 0;
};
