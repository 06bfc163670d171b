#pragma once
// Pointer events and the handler interfaces a Behaviour implements to receive them. The
// EventSystem sends each event to the first handler of its kind on the element under the pointer
// or one of its parents.
#include "engine/core/Math.h"

namespace engine::ui {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // canvas pixels, y down
    Vec2 delta;          // since the previous event of this pointer, canvas pixels, y down
    Vec2 pressPosition;  // where this pointer went down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
    // Sticks answer false: they follow the finger from its first move, without the threshold.
    virtual bool UseDragThreshold() const { return true; }
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& e) = 0;
};

}  // namespace engine::ui
