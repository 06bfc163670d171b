/*
 * Lets the keyboard drive the interface by moving a focus frame between controls and pressing them
 * with an injected pointer. Arrow keys go through Move, which picks the next control from
 * Candidates, the controls a tap at their centre would really reach. Enter holds the pointer down
 * on the focused control until the key is released, and Escape taps a closing button. Since
 * presses travel as ordinary input, the controls need no keyboard code of their own. OnPaint draws
 * the frame while the focus is shown.
 */
#include "ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "ui/ScreenStyle.h"

using engine::Key;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {
void Gather(SceneObject& o, std::vector<engine::Behaviour*>& out) {
    // An inactive object hides its whole subtree, so its children are not visited.
    if (!o.activeSelf()) return;
    if (auto* b = o.GetBehaviour<ui::Button>(); b && b->enabled() && b->interactable()) out.push_back(b);
    if (auto* t = o.GetBehaviour<ui::Toggle>(); t && t->enabled() && t->interactable) out.push_back(t);
    for (size_t i = 0; i < o.childCount(); ++i) Gather(*o.child(i), out);
}

// The click handler a tap on `hit` reaches, as the event system finds it.
ui::IPointerClickHandler* ClickTarget(SceneObject* hit) {
    // Climbs from the hit object to the nearest active click handler, because a tap may land on a
    // label inside a button. A null hit gives null.
    for (SceneObject* o = hit; o; o = o->parent()) {
        for (auto& b : o->behaviours())
            if (b->isActiveAndEnabled())
                if (auto* h = dynamic_cast<ui::IPointerClickHandler*>(b.get())) return h;
        // Checked after the canvas's own behaviours, so a handler on the canvas object still
        // counts, but nothing above it does.
        if (o->GetBehaviour<ui::Canvas>()) break;
    }
    return nullptr;
}

// Matches the start of the name, with case: the weapon list's "Close" button counts.
bool IsCloser(const SceneObject& o) { return o.name.starts_with("Close") || o.name.starts_with("Continue"); }
}  // namespace

FocusNavigator& FocusNavigator::Build(SceneObject& parent, ui::EventSystem& events, engine::Input* input) {
    SceneObject& o = ScreenStyle::BeginScreen(parent, "FocusNavigator", kSortOrder, "FocusCanvas");
    // Presses it makes are queued before the event system takes this frame's input.
    if (SceneObject* canvas = o.parent(); canvas && canvas->parent() == &parent) canvas->SetSiblingIndex(0);
    return o.AddBehaviour<FocusNavigator>(events, input);
}

// Casts one ray for each control, so it is called on key presses and not every frame.
std::vector<engine::Behaviour*> FocusNavigator::Candidates() const {
    std::vector<engine::Behaviour*> all, out;
    for (ui::Canvas* c : ui::Canvas::ActiveCanvases()) Gather(c->object(), all);
    for (engine::Behaviour* b : all) {
        if (!ui::CanvasGroup::AllowsInteraction(b->object())) continue;
        const Vec2 centre = ui::RectTransform::CanvasRectOf(b->object()).center();
        // A control covered by another screen is dropped, because the tap at its centre reaches
        // some other handler or none.
        if (ClickTarget(events_->Raycast(centre)) == dynamic_cast<ui::IPointerClickHandler*>(b)) out.push_back(b);
    }
    return out;
}

// Scores controls by distance along dir plus 2.5 times the distance to the side; the lowest wins.
// Moving right from {0, 0}, a control at {100, 40} scores 200 and one at {180, 0} scores 180, so
// the second is chosen. Returns null when nothing lies that way.
engine::Behaviour* FocusNavigator::Pick(Vec2 from, Vec2 dir) const {
    engine::Behaviour* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Behaviour* b : Candidates()) {
        if (b == focused_) continue;
        const Vec2 d = ui::RectTransform::CanvasRectOf(b->object()).center() - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Leaves out controls behind the start point or level with it.
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Straight ahead wins over the slightly nearer one off to the side.
        const float score = along + 2.5f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

// Being active is not enough: a focused control that has become covered or disabled also fails
// here.
bool FocusNavigator::Reachable() const {
    if (!focused_ || !focused_->isActiveAndEnabled()) return false;
    const auto candidates = Candidates();
    return std::find(candidates.begin(), candidates.end(), focused_) != candidates.end();
}

void FocusNavigator::FocusNearestMiddle(const std::vector<engine::Behaviour*>& candidates) {
    // Stays null when there are no candidates, so no frame is drawn.
    focused_ = nullptr;
    const Vec2 middle = ui::RectTransform::CanvasRectOf(object()).center();
    float best = std::numeric_limits<float>::max();
    for (engine::Behaviour* b : candidates) {
        const float d = engine::Distance(ui::RectTransform::CanvasRectOf(b->object()).center(), middle);
        if (d < best) {
            best = d;
            focused_ = b;
        }
    }
}

// The edge value is passed to onEdge when no control lies in that direction. Up and down pass 0,
// which never triggers it.
void FocusNavigator::Move(Vec2 dir, int edge) {
    if (!shown_ || !Reachable()) {
        // The first press only shows the focus: on the control nearest the middle of the screen.
        shown_ = true;
        FocusNearestMiddle(Candidates());
        return;
    }
    const Vec2 from = ui::RectTransform::CanvasRectOf(focused_->object()).center();
    if (engine::Behaviour* next = Pick(from, dir))
        focused_ = next;
    else if (edge != 0 && onEdge)
        onEdge(edge);
}

void FocusNavigator::Update(float dt) {
    clock_ += dt;
    // True only during the frame in which Escape pressed something.
    usedEscape_ = false;
    auto& input = input_ ? *input_ : engine::Input::Instance();
    // A pointer in use hides the focus until the keys are used again.
    if (!input.pointersDown().empty() && !input.IsPointerDown(kPointer)) shown_ = false;
    if (input.GetKeyDown(Key::Left)) Move({-1, 0}, -1);
    if (input.GetKeyDown(Key::Right)) Move({1, 0}, 1);
    // Canvas rectangles have y growing downwards, so up is negative.
    if (input.GetKeyDown(Key::Up)) Move({0, -1}, 0);
    if (input.GetKeyDown(Key::Down)) Move({0, 1}, 0);

    // Does not depend on shown_, so a press that has begun is always released. The release uses
    // the pointer's own position, not the focus, which may have moved meanwhile.
    if (pressing_ && !input.GetKey(Key::Enter)) {
        pressing_ = false;
        const Vec2 at = input.PointerPosition(kPointer);
        input.InjectPointerUp(kPointer, at);
    }
    if (shown_ && input.GetKeyDown(Key::Enter) && !pressing_) {
        // The screen may have changed under the focus (a swipe, a screen closed): it moves first.
        if (!Reachable()) {
            // This Enter only moves the focus; another one is needed to press the new control.
            FocusNearestMiddle(Candidates());
        } else {
            pressing_ = true;
            input.InjectPointerDown(kPointer, ui::RectTransform::CanvasRectOf(focused_->object()).center());
        }
    }
    if (handleEscape && input.GetKeyDown(Key::Escape)) {
        for (engine::Behaviour* b : Candidates())
            if (IsCloser(b->object())) {
                const Vec2 at = ui::RectTransform::CanvasRectOf(b->object()).center();
                // Down and up are queued together, making a full tap in one frame. Without a
                // closing button usedEscape_ stays false.
                input.InjectPointerDown(kPointer, at);
                input.InjectPointerUp(kPointer, at);
                usedEscape_ = true;
                break;
            }
    }
}

void FocusNavigator::OnPaint(engine::Painter& painter, const Rect&, engine::Color tint) {
    if (!shown_ || !focused_ || !focused_->isActiveAndEnabled()) return;
    Rect r = ui::RectTransform::CanvasRectOf(focused_->object());
    // The margin swings between 6 and 14 about once a second.
    const float grow = 10 + 4 * std::sin(clock_ * 6);
    r = {r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow};
    const float t = 8;
    const engine::Color ink = ScreenStyle::kOutline * tint, sun = ScreenStyle::kSun * tint;
    // A dark rim under a bright one, so the frame reads over light and dark buttons alike.
    for (int pass = 0; pass < 2; ++pass) {
        // The dark band runs from 3 outside the frame to 11 inside, and the bright one covers 0 to
        // 8, leaving 3 of dark on either side.
        const float w = pass == 0 ? t + 6 : t;
        const float o = pass == 0 ? 3 : 0;
        const engine::Color c = pass == 0 ? ink : sun;
        painter.FillRect({r.x - o, r.y - o, r.w + 2 * o, w}, c);
        painter.FillRect({r.x - o, r.y + r.h - w + o, r.w + 2 * o, w}, c);
        painter.FillRect({r.x - o, r.y - o, w, r.h + 2 * o}, c);
        painter.FillRect({r.x + r.w - w + o, r.y - o, w, r.h + 2 * o}, c);
    }
}
