#pragma once
// A prize wheel on screen, drawn from a wheel model: the coloured sections with their rewards
// turning with the model's angle (one face that the painter may keep and turn), the amounts
// upright over them, the studded rim, the hub and the flicking pointer. Its children
// are the sections (SpinnerSectionScript), child i showing reward i.
#include <memory>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

class SpinnerScript;
class SpinnerSectionScript;
namespace engine {
class SceneObject;
}

class WheelGraphic : public engine::ui::Graphic {
public:
    explicit WheelGraphic(bool withPointer);

    // Creates the sections once (the first is copied until there are `sectionsAmount`).
    void Build(int sectionsAmount);
    std::vector<SpinnerSectionScript*> sections;
    const SpinnerScript* model = nullptr;
    bool built = false;

protected:
    void OnPaint(engine::Painter& painter, const engine::Rect& rect, engine::Color tint) override;

private:
    bool withPointer_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
    const engine::Sprite* wedge_ = nullptr;
    const engine::Sprite* flash_ = nullptr;
    const engine::Sprite* rim_ = nullptr;
    const engine::Sprite* bulb_ = nullptr;
    const engine::Sprite* hub_ = nullptr;
    const engine::Sprite* pointer_ = nullptr;
    std::vector<engine::TurningPiece> face_;  // the sections and their pictures, turning as one
};
