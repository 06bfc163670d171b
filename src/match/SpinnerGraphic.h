#pragma once
// A ring of dots with a bright head running round it (the search screen's spinner).
#include "engine/ui/Graphic.h"

class SpinnerGraphic : public engine::ui::Graphic {
public:
    static constexpr int kDots = 10;
    float speed = 1.1f;  // turns per second
    void Update(float dt) override;

protected:
    void OnPaint(engine::Painter& painter, const engine::Rect& rect, engine::Color tint) override;

private:
    float phase_ = 0;
};
