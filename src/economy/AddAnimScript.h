#pragma once
// One flying currency icon, pooled under the wallet's icon holder: it flies from a source point to
// a counter's icon along a bent path, growing smaller and fading out as it arrives.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
class Image;
}  // namespace ui
}  // namespace engine

class AddAnimScript : public engine::Behaviour {
public:
    using Curve = float (*)(float);

    // Starts one flight from the position of `spawn` toward `goali`.
    void Spawn(engine::SceneObject* spawn, engine::SceneObject* goali);
    void Update(float dt) override;

    engine::SceneObject* start = nullptr;
    engine::SceneObject* goal = nullptr;
    engine::Vec2 startPoint;
    engine::Vec2 randomCurve{100, -100};
    float progress = 0;
    float startDistance = 0;
    std::vector<Curve> curves;  // easing of the path's bend over the flight
    Curve selectedCurve = nullptr;
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::ui::Image* symbol = nullptr;
    float speed = 1;
    float scaleIncrease = 2;
    int spawnCount = 0;
};
