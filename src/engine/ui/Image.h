#pragma once
// A sprite scaled into the element's rect, or a plain rectangle of `color` when there is none.
// fillAmount cuts the image for bars (loading, health): horizontal from the left (or right),
// vertical from the bottom (or top).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class FillMethod { None, Horizontal, Vertical };

class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool fillFromEnd = false;  // horizontal: from the right; vertical: from the top

    // Where the image lands inside `rect` (aspect kept when asked).
    Rect ImageRect(const Rect& rect) const;

protected:
    void OnPaint(Painter& painter, const Rect& rect, Color tint) override;
};

}  // namespace engine::ui
