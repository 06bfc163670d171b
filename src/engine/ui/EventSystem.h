#pragma once
// Routes the Input layer's queued pointer events to interface elements: down, up, click,
// begin-drag, drag, end-drag, each to the first handler of its kind on the topmost element under
// the pointer that takes pointers (an enabled raycastTarget graphic, or an enabled handler) or on
// one of its parents. Every pointer id keeps its own pressed and dragged targets, so several
// fingers work at once. Typed text goes to the focused TextInput.
//
// Driving it: call Process() once a frame, or add it to the scene as a Behaviour: its Update
// calls Process(input) with the canvases of Canvas::ActiveCanvases().
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvent.h"

namespace engine::ui {

class Canvas;
class TextInput;

class EventSystem : public Behaviour {
public:
    explicit EventSystem(Input* input = nullptr) : input_(input) {}
    ~EventSystem() override;

    // Every press, before any handler hears of it, with the element it landed on (null: none).
    // What closes on a tap elsewhere listens here (it may hide elements, not destroy them); the
    // press still goes on to its element.
    static inline Event<SceneObject*> pressed;

    // Canvas pixels a pressed pointer must move before a drag begins (and its click is lost).
    float dragThreshold = 10;

    void Process(Input& input);
    void Process(Input& input, const std::vector<Canvas*>& canvases);
    void Update(float dt) override;

    // The element a pointer at this canvas point would hit, or null (canvases searched from the
    // highest sortOrder).
    SceneObject* Raycast(Vec2 canvasPoint, const std::vector<Canvas*>& canvases) const;
    SceneObject* Raycast(Vec2 canvasPoint) const;

    // Whether this pointer went down on an element (so the game leaves it alone).
    bool IsPointerOverUi(int pointerId) const;
    bool IsDragging(int pointerId) const;

    TextInput* focused() const { return focused_; }
    void SetFocus(TextInput* field);
    void ClearFocus();

private:
    friend class TextInput;
    struct PointerState {
        Vec2 pressPosition;
        Vec2 lastPosition;
        bool overUi = false;
        bool dragging = false;
        bool clickable = false;
        Behaviour* down = nullptr;
        Behaviour* up = nullptr;
        Behaviour* click = nullptr;
        Behaviour* drag = nullptr;  // IDragHandler or IBeginDragHandler
    };

    void Run(Input& input);
    void HandleDown(const PointerInput& in);
    void HandleMove(const PointerInput& in);
    void HandleUp(const PointerInput& in);
    void HandleText(const TextInputEvent& ev);
    void BeginDrag(PointerState& st, const PointerEvent& e);
    // A captured target is used only while it still lives in a canvas tree and is active.
    bool Alive(Behaviour* b);
    void ForgetFocus(TextInput* field);

    Input* input_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> laidOutCanvases_;  // looked at when the layout generation was laidOutAt_
    uint64_t laidOutAt_ = ~uint64_t{0};
    bool canvasesFromRegistry_ = false;
    std::map<int, PointerState> pointers_;
    TextInput* focused_ = nullptr;
};

}  // namespace engine::ui
