#pragma once
// A picture of one sprite drawn about its own pivot, optionally mirrored, and optionally as a
// flat silhouette with copies around it (the dark outline of a layered character).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

class PartImage : public engine::ui::Graphic {
public:
    PartImage() { raycastTarget = false; }

    const engine::Sprite* sprite = nullptr;
    bool mirror = false;
    bool silhouette = false;
    // Copies drawn this far around the picture in `outlineColor` (canvas units of the element);
    // 0 draws none.
    float outlineOffset = 0;
    engine::Color outlineColor{0, 0, 0, 1};

protected:
    void OnPaint(engine::Painter& painter, const engine::Rect& rect, engine::Color tint) override;
};
