#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"

namespace engine::ui {

namespace {

// The first enabled behaviour of kind H on `start` or its parents, up to the canvas.
template <class H>
Behaviour* FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent()) {
        for (auto& b : o->behaviours())
            if (b->isActiveAndEnabled() && dynamic_cast<H*>(b.get())) return b.get();
        if (o->GetBehaviour<Canvas>()) break;
    }
    return nullptr;
}

bool TakesPointers(const SceneObject& o) {
    for (auto& b : o.behaviours()) {
        if (!b->enabled()) continue;
        Behaviour* p = b.get();
        if (auto* g = dynamic_cast<Graphic*>(p); g && g->raycastTarget) return true;
        if (dynamic_cast<IPointerDownHandler*>(p) || dynamic_cast<IPointerUpHandler*>(p) ||
            dynamic_cast<IPointerClickHandler*>(p) || dynamic_cast<IBeginDragHandler*>(p) ||
            dynamic_cast<IDragHandler*>(p) || dynamic_cast<IEndDragHandler*>(p))
            return true;
    }
    return false;
}

SceneObject* HitIn(SceneObject& o, Vec2 p, const CanvasFrame& parentFrame) {
    if (!o.activeSelf()) return nullptr;
    if (auto* g = o.GetBehaviour<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return nullptr;
    CanvasFrame frame = RectTransform::ChildFrame(parentFrame, o);
    Rect r = frame.canvasRect();
    bool inside = r.Contains(p);
    if (inside || !Canvas::ClipsChildren(o))
        for (size_t i = o.childCount(); i-- > 0;)  // later siblings are drawn on top
            if (SceneObject* hit = HitIn(*o.child(i), p, frame)) return hit;
    return inside && TakesPointers(o) ? &o : nullptr;
}

bool Holds(const SceneObject& o, const Behaviour* target) {
    for (auto& b : o.behaviours())
        if (b.get() == target) return true;
    for (auto& c : o.children())
        if (Holds(*c, target)) return true;
    return false;
}

}  // namespace

EventSystem::~EventSystem() {
    if (focused_) focused_->focusOwner_ = nullptr;
}

SceneObject* EventSystem::Raycast(Vec2 canvasPoint, const std::vector<Canvas*>& canvases) const {
    std::vector<Canvas*> order = canvases;
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* c = *it;
        if (!c->isActiveAndEnabled()) continue;
        if (SceneObject* hit = HitIn(c->object(), canvasPoint, RectTransform::FrameOf(c->object()))) return hit;
    }
    return nullptr;
}

SceneObject* EventSystem::Raycast(Vec2 canvasPoint) const { return Raycast(canvasPoint, Canvas::ActiveCanvases()); }

bool EventSystem::IsPointerOverUi(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.overUi;
}

bool EventSystem::IsDragging(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.dragging;
}

void EventSystem::Update(float) { Process(input_ ? *input_ : Input::Instance()); }

void EventSystem::Process(Input& input) {
    canvasesFromRegistry_ = true;
    canvases_ = Canvas::ActiveCanvases();
    Run(input);
}

void EventSystem::Process(Input& input, const std::vector<Canvas*>& canvases) {
    canvasesFromRegistry_ = false;
    canvases_ = canvases;
    Run(input);
}

void EventSystem::Run(Input& input) {
    const std::vector<PointerInput> events = input.TakePointerEvents();
    // Hit tests, and code that reads where elements are, see this frame's list positions. Lists
    // only move when their elements change, so with no pointer to hit-test only a canvas whose
    // tree changed is laid out, and while no tree anywhere changed none is looked at.
    const uint64_t generation = SceneObject::layoutGeneration();
    if (!events.empty() || generation != laidOutAt_ || canvases_ != laidOutCanvases_) {
        for (Canvas* c : canvases_) {
            if (events.empty())
                c->UpdateLayoutIfChanged();
            else
                c->UpdateLayout();
        }
        laidOutAt_ = generation;
        laidOutCanvases_ = canvases_;
    }
    for (const PointerInput& in : events) {
        if (in.kind == PointerInput::Kind::Down)
            HandleDown(in);
        else if (in.kind == PointerInput::Kind::Move)
            HandleMove(in);
        else
            HandleUp(in);
    }
    for (const TextInputEvent& ev : input.TakeTextEvents()) HandleText(ev);
}

bool EventSystem::Alive(Behaviour* b) {
    if (!b) return false;
    // Handlers may have destroyed screens (and canvases) since the target was taken.
    if (canvasesFromRegistry_) canvases_ = Canvas::ActiveCanvases();
    for (Canvas* c : canvases_)
        if (Holds(c->object(), b)) return b->isActiveAndEnabled();
    return false;
}

void EventSystem::HandleDown(const PointerInput& in) {
    if (auto it = pointers_.find(in.pointerId); it != pointers_.end())
        HandleUp({PointerInput::Kind::Up, in.pointerId, it->second.lastPosition});  // lost release

    PointerState st;
    st.pressPosition = st.lastPosition = in.position;
    SceneObject* hit = Raycast(in.position, canvases_);
    st.overUi = hit != nullptr;
    pressed.Fire(hit);

    // Focus follows presses: on a field it moves there, anywhere else it leaves.
    TextInput* field = nullptr;
    if (hit && CanvasGroup::AllowsInteraction(*hit))
        if (auto* f = static_cast<TextInput*>(FindHandler<TextInput>(hit)); f && f->interactable) field = f;
    if (field != focused_) {
        ClearFocus();
        if (field) SetFocus(field);
    }

    if (hit && CanvasGroup::AllowsInteraction(*hit)) {
        st.down = FindHandler<IPointerDownHandler>(hit);
        st.up = FindHandler<IPointerUpHandler>(hit);
        st.click = FindHandler<IPointerClickHandler>(hit);
        st.clickable = st.click != nullptr;
        st.drag = FindHandler<IDragHandler>(hit);
        if (!st.drag) st.drag = FindHandler<IBeginDragHandler>(hit);
        if (!st.drag) st.drag = FindHandler<IEndDragHandler>(hit);
    }
    Behaviour* down = st.down;
    pointers_[in.pointerId] = st;
    PointerEvent e{in.pointerId, in.position, {}, in.position};
    if (Alive(down)) dynamic_cast<IPointerDownHandler*>(down)->OnPointerDown(e);
}

void EventSystem::BeginDrag(PointerState& st, const PointerEvent& e) {
    st.dragging = true;
    st.clickable = false;
    // The press is handed over to the drag: a pressed button inside a scroll view lets go.
    if (st.up && st.up != st.drag) {
        Behaviour* up = st.up;
        st.up = nullptr;
        if (Alive(up)) dynamic_cast<IPointerUpHandler*>(up)->OnPointerUp(e);
    }
    if (Alive(st.drag))
        if (auto* h = dynamic_cast<IBeginDragHandler*>(st.drag)) h->OnBeginDrag(e);
}

void EventSystem::HandleMove(const PointerInput& in) {
    auto it = pointers_.find(in.pointerId);
    if (it == pointers_.end()) return;
    int id = in.pointerId;
    PointerState& st = it->second;
    PointerEvent e{id, in.position, in.position - st.lastPosition, st.pressPosition};
    st.lastPosition = in.position;

    if (st.clickable && FindHandler<IPointerClickHandler>(Raycast(in.position, canvases_)) != st.click)
        st.clickable = false;  // left the element: no click on release

    if (!st.drag) return;
    if (!st.dragging) {
        auto* dh = dynamic_cast<IDragHandler*>(st.drag);
        bool useThreshold = !dh || dh->UseDragThreshold();
        if (useThreshold && Distance(in.position, st.pressPosition) < dragThreshold) return;
        // The first drag carries the whole way from the press, so nothing is lost to the threshold.
        e.delta = in.position - st.pressPosition;
        BeginDrag(st, e);
    }
    auto found = pointers_.find(id);  // handlers may have pressed or released pointers
    if (found == pointers_.end() || !found->second.dragging) return;
    Behaviour* drag = found->second.drag;
    if (Alive(drag))
        if (auto* h = dynamic_cast<IDragHandler*>(drag)) h->OnDrag(e);
}

void EventSystem::HandleUp(const PointerInput& in) {
    auto it = pointers_.find(in.pointerId);
    if (it == pointers_.end()) return;
    PointerState st = it->second;
    pointers_.erase(it);
    PointerEvent e{in.pointerId, in.position, in.position - st.lastPosition, st.pressPosition};

    if (Alive(st.up)) dynamic_cast<IPointerUpHandler*>(st.up)->OnPointerUp(e);
    if (st.clickable && Alive(st.click) &&
        FindHandler<IPointerClickHandler>(Raycast(in.position, canvases_)) == st.click)
        dynamic_cast<IPointerClickHandler*>(st.click)->OnPointerClick(e);
    if (st.dragging && Alive(st.drag))
        if (auto* h = dynamic_cast<IEndDragHandler*>(st.drag)) h->OnEndDrag(e);
}

void EventSystem::HandleText(const TextInputEvent& ev) {
    if (!focused_) return;
    if (ev.key == Key::Count)
        focused_->InsertText(ev.text);
    else if (ev.key == Key::Backspace)
        focused_->Backspace();
    else if (ev.key == Key::Enter) {
        TextInput* field = focused_;
        const std::string text = field->text();
        ClearFocus();
        // The edit's end may have thrown the field away (a prompt that closes itself).
        if (Alive(field)) field->onSubmit.Invoke(text);
    } else if (ev.key == Key::Escape)
        ClearFocus();
}

void EventSystem::SetFocus(TextInput* field) {
    if (field == focused_) return;
    ClearFocus();
    if (!field) return;
    // A field has one owner: the one it had forgets it, so it never points at a field gone since.
    if (field->focusOwner_ && field->focusOwner_ != this) field->focusOwner_->ForgetFocus(field);
    focused_ = field;
    field->GainFocus(*this);
}

void EventSystem::ClearFocus() {
    if (!focused_) return;
    TextInput* f = focused_;
    focused_ = nullptr;
    f->LoseFocus();
}

void EventSystem::ForgetFocus(TextInput* field) {
    if (focused_ == field) focused_ = nullptr;
}

}  // namespace engine::ui
