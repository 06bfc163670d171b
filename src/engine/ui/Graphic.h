#pragma once
// Base of everything an interface element draws (Image, Text, TextInput). The Canvas asks each
// enabled graphic of an active object to paint into the object's rect, in attach order.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Painter.h"

namespace engine::ui {

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Stops pointers here: the element and what lies under it get nothing unless it handles them.
    bool raycastTarget = true;
    // Set by a Button or Toggle for its pressed and disabled looks; multiplied into `color`.
    Color stateTint = Color::White();

    void Paint(Painter& painter, const Rect& rect) { OnPaint(painter, rect, color * stateTint); }

protected:
    virtual void OnPaint(Painter& painter, const Rect& rect, Color tint) = 0;
};

}  // namespace engine::ui
